// The replay's seek to the end of a one-hour class the recording tap wrote: from a slider move until the
// overlay plays again with the board redrawn (every object of the class back on it), beside libParlo's
// replay object (what the facade's enter_room_replay hands out) seeking to the same time until its seek
// report, in one run. The class: the teacher with an open microphone (50 voice datagrams a second), the main
// board and one board object every ten seconds, 3600 s long, stamped by the tap's recorder on its clock.
// The window is the real one over the recording fake facade, its replayer libParlo's. A seek that ends
// with fewer objects than the class drew fails the run rather than report a figure of less work.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Locale.h"
#include "ClassRecorder.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Shape/BoardShape.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/CWTotalStateSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "EventLines.h"
#include "FakeZoneFrame.h"
#include "Http/Course/CourseInfo.h"
#include "PLogin/PLoginManager.h"
#include "ReplayerFrame.h"

extern "C" {
#include "wb_stream.h"
#include "wb_zone_msg.h"
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRoom = 42;
constexpr uint32_t kTeacher = 777;
constexpr uint32_t kClassMs = 3600u * 1000u;
constexpr uint32_t kVoiceEveryMs = 20;
constexpr uint32_t kObjectEveryMs = 10000;
constexpr int kObjects = static_cast<int>(kClassMs / kObjectEveryMs) - 1;
constexpr int kSeekToSec = 3590;
constexpr qint16 kBoardId = 1;
// The keys the canvas and the boards write: courseware records, the total state, board objects by id.
constexpr unsigned int kMetaKey = 0x01000000u + kBoardId;
constexpr unsigned int kTotalKey = 0x02000000u;
constexpr unsigned int kObjectKeyBase = 0x64000000u;
constexpr qint64 kSeekTimeoutMs = 60000;
const QString kCourseId = QStringLiteral("bench-replay");

Bytes datagram(uint16_t msgId, uint8_t channel, uint32_t from, void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    zone_header_t h{};
    h.sid = 1;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = channel;
    h.msgId = msgId;
    h.uid = from;
    h.zid = kRoom;
    zone_encode_msg(&s, &h, body);
    Bytes out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

// A store change as the room fans it out: the value compressed, as every client sends it.
Bytes kvSet(unsigned int key, const QByteArray& json) {
    static zone_kv_op_t kv;
    kv = zone_kv_op_t{};
    kv.op = 1;
    kv.key = key;
    const size_t n = ZSTD_compress(kv.value.data, sizeof kv.value.data, json.constData(), size_t(json.size()), 3);
    kv.value.len = ZSTD_isError(n) ? 0 : static_cast<uint16_t>(n);
    return datagram(ZONE_KV_OP, ZONE_CHANNEL_ORDERED, kTeacher, &kv);
}

Bytes teacherEnters() {
    static zone_user_notify_t n;
    n = zone_user_notify_t{};
    n.enter = 1;
    n.count = 1;
    n.members[0].uid = kTeacher;
    n.members[0].identity = 9;
    n.members[0].state = 0x01;  // the microphone open
    const char nick[] = "teacher";
    n.members[0].nick.len = sizeof nick - 1;
    std::copy(nick, nick + sizeof nick - 1, n.members[0].nick.data);
    return datagram(ZONE_USER_NOTIFY, ZONE_CHANNEL_ORDERED, 0, &n);
}

Bytes voice(uint32_t seq) {
    static zone_audio_t a;
    a = zone_audio_t{};
    a.frame.len = 80;
    for (uint16_t i = 0; i < a.frame.len; ++i) a.frame.data[i] = static_cast<uint8_t>(seq + i);
    Bytes out = datagram(ZONE_AUDIO, ZONE_CHANNEL_FREE, kTeacher, &a);
    return out;
}

QByteArray boardMeta() {
    Lyn::CWMetaSyncCmd meta;
    meta.cw_id = kBoardId;
    meta.cw_zorder = 1;
    meta.cw_type = Lyn::CW_BOARD;
    meta.cw_flags = Lyn::kCWFlagMainBoard;
    meta.cw_name = QStringLiteral("board");
    meta.uid = kTeacher;
    return Lyn::ConvertSyncCmdToJson(&meta);
}

QByteArray boardObject(int i) {
    Lyn::BoardShapeSyncEvent shape;
    shape.cw_id = kBoardId;
    shape.cw_zorder = 1;
    shape.object_id = static_cast<qint16>(i + 1);
    shape.creator_id = kTeacher;
    shape.z = i + 1;
    shape.type = Lyn::BoardShapeRectangle;
    shape.width = 20;
    shape.color = i % 8;
    const qint32 x = 200 + (i % 50) * 360;
    const qint32 y = 200 + (i / 50) * 600;
    shape.points = {{0, x, y}, {0, x + 300, y + 400}};
    return Lyn::ConvertSyncCmdToJson(&shape);
}

// The hour as the tap records it: each datagram stamped by the recorder at its time.
QString recordHour(const QString& dir) {
    int64_t now = 1767000000000;
    const int64_t start = now;
    ClassRecorder recorder(dir.toStdString(), [&now] { return now; });
    auto at = [&](uint32_t ms, const Bytes& d) {
        now = start + ms;
        recorder.onZone(kRoom, d.data(), d.size());
    };
    at(0, teacherEnters());
    at(500, kvSet(kMetaKey, boardMeta()));
    Lyn::CWTotalStateSyncCmd total;
    total.max_id = kBoardId;
    at(500, kvSet(kTotalKey, Lyn::ConvertSyncCmdToJson(&total)));
    int object = 0;
    for (uint32_t ms = kVoiceEveryMs; ms <= kClassMs; ms += kVoiceEveryMs) {
        at(ms, voice(ms / kVoiceEveryMs));
        if (ms % kObjectEveryMs == 0 && object < kObjects) {
            at(ms, kvSet(kObjectKeyBase | static_cast<unsigned int>(object + 1), boardObject(object)));
            ++object;
        }
    }
    const auto closed = recorder.closeRoom(kRoom);
    return closed ? QString::fromStdString(closed->path) : QString();
}

QString& recording() {
    static QString path;
    return path;
}

// The replay object's own reports: the read and each seek's end (the event lines the facade driver prints).
struct SeekReports {
    std::atomic<int> reads{0};
    std::atomic<int> seeks{0};
    zoneframe_test::EventLines lines{[this](std::string line) {
        if (line.rfind("CB on_rep_read_notify ", 0) == 0) ++reads;
        if (line == "CB on_rep_seek_notify 0") ++seeks;
    }};
};

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kSeekTimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_ReplayerSeekToTheEnd(benchmark::State& state) {
    SeekReports reports;
    Parlo::ReplayerFrame replay(&reports.lines);
    Parlo::ConnectRoomInfo info;
    info.uid = 88888888u;
    info.room_id = kRoom;
    info.replay_path = QFile::encodeName(recording()).toStdString();
    if (replay.start(info) != 0 || !waitFor([&] { return reports.reads.load() > 0; })) {
        state.SkipWithError("the replay object did not read the recording");
        return;
    }
    for (auto _ : state) {
        const int before = reports.seeks.load();
        if (replay.seek(static_cast<uint32_t>(kSeekToSec) * 1000u) != 0 ||
            !waitFor([&] { return reports.seeks.load() > before; })) {
            state.SkipWithError("the seek did not end");
            break;
        }
    }
    replay.stop();
}

Lyn::BoardView* boardOf(Lyn::ClassroomWindow* w) {
    Lyn::CoursewareBaseWidget* view = w->canvasView() ? w->canvasView()->cwWidget(static_cast<quint16>(kBoardId)) : nullptr;
    return view ? view->GetBoardView() : nullptr;
}

int objectsOnBoard(Lyn::ClassroomWindow* w) {
    Lyn::BoardView* board = boardOf(w);
    return board && board->getEventHandler() ? board->getEventHandler()->getObjectCount() : -1;
}

void BM_SliderToTheEndUntilPlayingWithTheBoard(benchmark::State& state) {
    std::unique_ptr<Parlo::ReplayerFrame> library;
    SkyvaneTest::FakeZoneFrame::current()->setReplayStarter([&library](const Parlo::ConnectRoomInfo& info) -> Parlo::IReplayer* {
        library = std::make_unique<Parlo::ReplayerFrame>(SkyvaneTest::FakeZoneFrame::current()->event());
        return library->start(info) == 0 ? library.get() : nullptr;
    });
    const QString file = PPathManager::getInstance()->getUserReplayPath(kCourseId + QStringLiteral(".rec"));
    QFile::remove(file);
    QFile::copy(recording(), file);
    Lyn::CourseInfo course;
    course.course_id = kCourseId;
    course.course_name = QStringLiteral("Physics");
    course.room_id = kRoom;
    course.record_file_size = QFile(file).size();
    if (!Lyn::ClassroomWindow::EnterRoom(course, QString(), true)) {
        state.SkipWithError("the replay did not open");
        return;
    }
    Lyn::ClassroomWindow* w = Lyn::ClassroomWindow::GetCurrentClassroom();
    Lyn::MMMaskLayer* mask = w->replayMaskLayer();
    if (!waitFor([&] { return mask->isVisible() && mask->GetState() == Lyn::MMMaskLayer::Playing; })) {
        state.SkipWithError("the replay did not play");
    } else {
        for (auto _ : state) {
            // As the slider's release hands its value on.
            emit mask->signal_posChanged(kSeekToSec);
            const bool back = waitFor([&] {
                return !w->isReplaySeeking() && mask->GetState() == Lyn::MMMaskLayer::Playing &&
                       objectsOnBoard(w) == kObjects;
            });
            if (!back) {
                state.SkipWithError(qPrintable(QStringLiteral("after the seek: state %1, %2 of %3 objects")
                                                   .arg(static_cast<int>(mask->GetState()))
                                                   .arg(objectsOnBoard(w))
                                                   .arg(kObjects)));
                break;
            }
        }
    }
    state.counters["objects"] = kObjects;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    library.reset();
    SkyvaneTest::FakeZoneFrame::current()->setReplayStarter(nullptr);
}

}  // namespace

// The reader allows one replay per process: the replay object's own run first, the window's after it.
BENCHMARK(BM_ReplayerSeekToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SliderToTheEndUntilPlayingWithTheBoard)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);
    {
        // The play-record calls of the replay go to a closed local port, never out of the machine.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 closed = probe.serverPort();
        probe.close();
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(appData);
        QFile config(appData + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly)) return 1;
        config.write(QStringLiteral("ENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\n").arg(closed).toUtf8());
    }
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
    Lyn::ClassroomWindow::InstallHooks();
    if (!Lyn::ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/pen-logs"))) return 1;
    Lyn::SetLocalViewSize(1920, 1080);
    QTemporaryDir recordings;
    recording() = recordHour(recordings.path());
    if (recording().isEmpty()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    return 0;
}
