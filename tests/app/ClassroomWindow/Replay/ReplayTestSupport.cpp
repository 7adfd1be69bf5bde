/*
 * Supplies what the replay tests share: a scripted replayer that logs its calls, short recordings
 * made by a real ClassRecorder, and a fixture that connects both to the classroom window. The
 * recordings run on a simulated clock, so their offsets are exact and nothing waits. SetUp
 * installs the replayer and the clock, a test then opens the window with a course and feeds it
 * events through report, and TearDown closes the window before taking the hooks away.
 */
#include "ReplayTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include "ClassRecorder.h"
#include "DemoRecording.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Replay/ReplayRecord.h"
#include "Common/core/PPathManager.h"
#include "FakeZoneFrame.h"
#include "RecordedClassReader.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"

namespace ReplayTest {

// Logs the request and returns the scripted result without touching state, so a test can make a
// seek fail by setting seekResult first.
int ScriptedReplayer::seek(uint32_t position_ms) {
    seeks.push_back(position_ms);
    return seekResult;
}
int ScriptedReplayer::pause() {
    ++pauses;
    state = 4;
    return 0;
}
int ScriptedReplayer::resume() {
    ++resumes;
    state = 2;
    return 0;
}
int ScriptedReplayer::set_speed(float speed) {
    speeds.push_back(speed);
    return 0;
}

namespace {
// Closes room 42, the room both recording functions feed, and reads the finished file back. If
// closing fails the result stays default-constructed, so callers can tell by the empty path.
RecordedClass closedClass(ClassRecorder& recorder) {
    const auto closed = recorder.closeRoom(42);
    RecordedClass out;
    if (!closed) return out;
    out.path = QString::fromStdString(closed->path);
    out.durationMs = closed->duration_ms;
    RecordedClassReader reader;
    if (reader.open(closed->path)) out.startMs = reader.startMs();
    QFile file(out.path);
    if (file.open(QIODevice::ReadOnly)) out.bytes = file.readAll();
    return out;
}
}  // namespace

RecordedClass recordShortClass(const QString& dir, uint32_t durationMs) {
    int64_t now = 1767000000000;
    // The lambda holds now by reference, so now has to be set before each onZone call for that
    // entry to get the intended time.
    ClassRecorder recorder(dir.toStdString(), [&now] { return now; });
    const uint8_t datagram[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    // For 10000 ms the entries fall at 0, 1500, 5000 and 10000. Below 3000 ms the half would come
    // before 1500 and the clock would run backwards.
    for (uint32_t at : {0u, 1500u, durationMs / 2, durationMs}) {
        now = 1767000000000 + at;
        recorder.onZone(42, datagram, sizeof datagram);
    }
    return closedClass(recorder);
}

// Works in two passes: the demo is written to one file, then its entries are fed through a
// ClassRecorder into a separate directory. The returned file is thus the recorder's own output,
// with the demo's timing.
RecordedClass recordDemoClass(const QString& dir, uint32_t durationMs) {
    QDir().mkpath(dir);
    const int64_t start = 1767000000000;
    const std::string written = QDir(dir).filePath(QStringLiteral("written.rec")).toStdString();
    if (!writeDemoRecording(written, 42, start, durationMs)) return {};
    const QString tapped = QDir(dir).filePath(QStringLiteral("tapped"));
    QDir().mkpath(tapped);
    int64_t now = start;
    ClassRecorder recorder(tapped.toStdString(), [&now] { return now; });
    for (const RecordedClassReader::Entry& e : RecordedClassReader::readAll(written)) {
        now = start + e.offset_ms;
        recorder.onZone(42, e.data.data(), e.data.size());
    }
    return closedClass(recorder);
}

void ReplayFixture::SetUp() {
    CanvasTest::CanvasFixture::SetUp();
    // The room's members follow this test's bridge (the board fixture makes one per test).
    PUserManager::getInstance()->init();
    CanvasTest::loadStrings();
    Lyn::ClassroomWindow::InstallHooks();
    fake()->setReplayer(&replayer);
    // The same instant as the recordings' start, in seconds instead of milliseconds.
    clock = QDateTime::fromSecsSinceEpoch(1767000000);
    Lyn::ClassroomWindow::SetReplayClock([this] { return clock; });
}

// The window goes first, while the replayer and clock it may use still exist. Both belong to this
// fixture, so the hooks are cleared before the base class tears down.
void ReplayFixture::TearDown() {
    closeWindow();
    Lyn::ClassroomWindow::SetReplayClock(nullptr);
    if (fake()) {
        fake()->setReplayStarter(nullptr);
        fake()->setReplayer(nullptr);
    }
    CanvasTest::CanvasFixture::TearDown();
}

Lyn::CourseInfo ReplayFixture::replayCourse(const QString& id, const RecordedClass& rec, const QString& url) const {
    Lyn::CourseInfo info;
    info.course_id = id;
    info.course_name = QStringLiteral("Physics");
    info.room_id = 42;
    // Milliseconds become seconds, and the course begins 30 s after the recording: a start of
    // 1767000000000 gives 1767000030.
    info.course_time = rec.startMs / 1000 + 30;
    info.recordurl = url;
    info.record_file_size = rec.bytes.size();
    return info;
}

Lyn::ClassroomWindow* ReplayFixture::open(const Lyn::CourseInfo& course) {
    if (!Lyn::ClassroomWindow::EnterRoom(course, QString(), true)) return nullptr;
    return Lyn::ClassroomWindow::GetCurrentClassroom();
}

void ReplayFixture::closeWindow() {
    if (Lyn::ClassroomWindow* open = Lyn::ClassroomWindow::GetCurrentClassroom()) {
        open->close();
        QTest::qWait(0);
        // Ordinary event processing may leave deleteLater requests pending, so they are flushed
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ReplayFixture::report(std::function<void(Parlo::IWBZoneEvent*)> callback) {
    fake()->post(std::move(callback));
    // Waiting first ensures the callback has run and queued its events; processing earlier could
    // miss them.
    fake()->waitIdle();
    // Queued across threads: delivered by the next pass of the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

QString ReplayFixture::replayPath(const QString& id) const {
    return PPathManager::getInstance()->getUserReplayPath(id + QStringLiteral(".rec"));
}

void ReplayFixture::storePosition(const QString& id, int pos) {
    Lyn::ReplayRecord store;
    // A failed ASSERT leaves only this helper, and the calling test continues.
    ASSERT_TRUE(store.Init());
    ASSERT_TRUE(store.AddOrUpdateRecord({id, pos}));
}

// Returns -1 if the store cannot be read, and then found is not written. For an unknown id found
// is false, which tells it apart from a saved 0.
int ReplayFixture::storedPosition(const QString& id, bool* found) {
    Lyn::ReplayRecord store;
    QHash<QString, Lyn::ReplayRecord::Record> records;
    if (!store.Init() || !store.GetRecords(records)) return -1;
    if (found) *found = records.contains(id);
    return records.value(id).pos;
}

// The lambda set in SetUp reads this member at each call, so a new time applies at once.
void ReplayFixture::setClock(const QDateTime& at) { clock = at; }

}  // namespace ReplayTest
