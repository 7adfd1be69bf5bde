// The class window's replay against the loopback service and a scripted replayer: the recording
// fetched into the replays folder (progress, failure and reload, a wrong size, an unsafe id, a file the
// replayer cannot read), then the replayer's reports, seeks, pause, resume and speed, the resume position
// and the play-record reports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarSlider.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "Base/Locale.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"
#include "Common/Camera/CameraView.h"
#include "FakeZoneFrame.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "ReplayTestSupport.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"
#include "ReplayerFrame.h"
#include "model/user/PUserManager.h"
#include "parlo/IWBZoneEvent.h"
// The replay reader's C headers name a member "slots", a word Qt takes for itself.
#pragma push_macro("slots")
#undef slots
#include "../../../parlo/replay/ReplayClock.h"
#pragma pop_macro("slots")

using Lyn::ClassroomWindow;
using Lyn::MMMaskLayer;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

class ReplayNetTest : public ReplayTest::ReplayFixture {
protected:
    void SetUp() override {
        service().clearHandlers();
        service().clearRequests();
        ReplayTest::ReplayFixture::SetUp();
        ASSERT_TRUE(recDir.isValid());
        rec = ReplayTest::recordShortClass(recDir.path(), 180000);
        ASSERT_FALSE(rec.bytes.isEmpty());
        service().on("POST", "/course/play_record_id", [](const ServedRequest&) {
            return ServedReply::envelope(0, QStringLiteral("ok"), {{QStringLiteral("play_record_id"), 5}});
        });
        service().on("POST", "/course/play_record_time",
                     [](const ServedRequest&) { return ServedReply::envelope(0, QStringLiteral("ok")); });
    }
    void TearDown() override {
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        ReplayTest::ReplayFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SkyvaneServers::LoopbackHttpsServer& service() { return SkyvaneNetTest::NetTestEnvironment::instance()->service(); }
    void serveRecording(const QByteArray& path, std::function<ServedReply(int)> reply) {
        service().on("GET", path, [this, reply](const ServedRequest&) { return reply(++gets); });
    }
    QString urlOf(const QByteArray& path) { return service().url(QString::fromLatin1(path)); }
    void putRecording(const QString& id, const QByteArray& bytes) {
        QFile file(replayPath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    size_t replayEntries() const { return fake()->callsNamed("enter_room_replay").size(); }
    QList<ServedRequest> posts(const QByteArray& path) {
        waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        return service().requestsTo(path);
    }
    // The window entered on the recording and the read report delivered.
    ClassroomWindow* openAndRead(const QString& id) {
        putRecording(id, rec.bytes);
        ClassroomWindow* wnd = open(replayCourse(id, rec));
        if (!wnd) return nullptr;
        const int duration = static_cast<int>(rec.durationMs);
        const long long start = rec.startMs / 1000;
        report([duration, start](Parlo::IWBZoneEvent* e) { e->on_rep_read_notify(duration, start); });
        return wnd;
    }
    void playing(uint32_t ms) {
        report([ms](Parlo::IWBZoneEvent* e) { e->on_rep_playing(static_cast<int>(ms)); });
    }

    QTemporaryDir recDir;
    ReplayTest::RecordedClass rec;
    std::atomic<int> gets{0};
};

}  // namespace

TEST_F(ReplayNetTest, MissingRecordingIsFetchedTo100PercentAndReplayed) {
    serveRecording("/rec/a1.rec", [this](int) { return ServedReply::raw(200, rec.bytes).throttled(700, 5); });
    ClassroomWindow* wnd = open(replayCourse(QStringLiteral("a1"), rec, urlOf("/rec/a1.rec")));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(wnd->replayDownloadPanel());
    EXPECT_TRUE(wnd->replayDownloadPanel()->isVisibleTo(wnd));
    EXPECT_EQ(wnd->replayDownloadPanel()->geometry(),
              QRect(0, wnd->getTitleBarSize().height(), wnd->width(), wnd->height() - wnd->getTitleBarSize().height()));
    ASSERT_TRUE(waitUntil([&] { return replayEntries() == 1; }));
    EXPECT_EQ(wnd->replayDownloadPanel()->progressLabel()->text(), QStringLiteral("100%"));
    EXPECT_FALSE(wnd->replayDownloadPanel()->isVisibleTo(wnd));
    const auto call = fake()->callsNamed("enter_room_replay").front();
    EXPECT_EQ(call.args.at(0), 88888888);
    EXPECT_EQ(call.args.at(2), 257);
    EXPECT_EQ(QString::fromStdString(call.data), replayPath(QStringLiteral("a1")));
    QFile file(replayPath(QStringLiteral("a1")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), rec.bytes);

    // The reading report reuses the hidden panel; the read report removes it and shows the overlay.
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_reading(555); });
    EXPECT_EQ(wnd->replayDownloadPanel()->progressLabel()->text(), QStringLiteral("55%"));
    EXPECT_EQ(wnd->replayDownloadPanel()->tipLabel()->text(), QStringLiteral("正在加载中"));
    const int duration = static_cast<int>(rec.durationMs);
    const long long start = rec.startMs / 1000;
    report([duration, start](Parlo::IWBZoneEvent* e) { e->on_rep_read_notify(duration, start); });
    EXPECT_EQ(wnd->replayDownloadPanel(), nullptr);
    EXPECT_TRUE(wnd->replayMaskLayer()->isVisibleTo(wnd));
}

TEST_F(ReplayNetTest, ResetMidwayShowsTheFailPanelAndReloadStartsFromZero) {
    serveRecording("/rec/b2.rec", [this](int n) {
        // The first transfer breaks off after a part of the file.
        if (n == 1) return ServedReply::raw(200, rec.bytes).stallAfter(rec.bytes.size() / 3, 50);
        return ServedReply::raw(200, rec.bytes);
    });
    ClassroomWindow* wnd = open(replayCourse(QStringLiteral("b2"), rec, urlOf("/rec/b2.rec")));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(
        waitUntil([&] { return wnd->replayDownloadFailPanel() && wnd->replayDownloadFailPanel()->isVisibleTo(wnd); }));
    EXPECT_FALSE(wnd->replayDownloadPanel()->isVisibleTo(wnd));
    EXPECT_EQ(replayEntries(), 0u);
    EXPECT_FALSE(QFileInfo::exists(replayPath(QStringLiteral("b2")))) << "no partial file is taken as the recording";

    QTest::mouseClick(wnd->replayDownloadFailPanel()->reloadButton(), Qt::LeftButton);
    EXPECT_EQ(wnd->replayDownloadPanel()->progressLabel()->text(), QStringLiteral("0%"));
    EXPECT_TRUE(wnd->replayDownloadPanel()->isVisibleTo(wnd));
    EXPECT_FALSE(wnd->replayDownloadFailPanel()->isVisibleTo(wnd));
    ASSERT_TRUE(waitUntil([&] { return replayEntries() == 1; }));
    EXPECT_EQ(gets.load(), 2);
    EXPECT_EQ(QFileInfo(replayPath(QStringLiteral("b2"))).size(), rec.bytes.size());
}

TEST_F(ReplayNetTest, RecordingOfAnotherSizeIsFetchedAgainAndOneOfTheRightSizeIsNot) {
    serveRecording("/rec/c3.rec", [this](int) { return ServedReply::raw(200, rec.bytes); });
    putRecording(QStringLiteral("c3"), rec.bytes.left(rec.bytes.size() / 2));
    ClassroomWindow* wnd = open(replayCourse(QStringLiteral("c3"), rec, urlOf("/rec/c3.rec")));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(waitUntil([&] { return replayEntries() == 1; }));
    EXPECT_EQ(gets.load(), 1);
    EXPECT_EQ(QFileInfo(replayPath(QStringLiteral("c3"))).size(), rec.bytes.size());
    closeWindow();

    ASSERT_TRUE(open(replayCourse(QStringLiteral("c3"), rec, urlOf("/rec/c3.rec"))));
    EXPECT_EQ(replayEntries(), 2u) << "entered at once";
    EXPECT_EQ(gets.load(), 1);
}

TEST_F(ReplayNetTest, UnsafeCourseIdsNameNoFileAndClose) {
    serveRecording("/rec/x.rec", [this](int) { return ServedReply::raw(200, rec.bytes); });
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a b"), QStringLiteral("a/b"), QString(65, QLatin1Char('a')),
                              QStringLiteral("c\u00e9")}) {
        ClassroomWindow* wnd = open(replayCourse(id, rec, urlOf("/rec/x.rec")));
        ASSERT_TRUE(wnd) << id.toStdString();
        EXPECT_TRUE(wnd->IsClosingLatched()) << id.toStdString();
        EXPECT_EQ(wnd->replayDownloadPanel(), nullptr);
        closeWindow();
    }
    EXPECT_EQ(gets.load(), 0);
    EXPECT_EQ(replayEntries(), 0u);
    // 64 characters of the safe set still name a file. Its download and entry come after anything the
    // closed windows had asked for, so they are the only ones.
    ClassroomWindow* wnd = open(replayCourse(QString(64, QLatin1Char('a')), rec, urlOf("/rec/x.rec")));
    ASSERT_TRUE(wnd);
    EXPECT_FALSE(wnd->IsClosingLatched());
    ASSERT_TRUE(waitUntil([&] { return replayEntries() >= 1; }));
    EXPECT_EQ(replayEntries(), 1u);
    EXPECT_EQ(gets.load(), 1);
}

TEST_F(ReplayNetTest, ReadReportGivesTimesAndAStoredPositionSeeksOnce) {
    storePosition(QStringLiteral("d4"), 120);
    ClassroomWindow* wnd = openAndRead(QStringLiteral("d4"));
    ASSERT_TRUE(wnd);
    MMMaskLayer* mask = wnd->replayMaskLayer();
    EXPECT_EQ(mask->toolbar()->slider()->maximum(), 180);
    EXPECT_EQ(mask->toolbar()->keyTime(), 30);
    ASSERT_EQ(replayer.seeks, std::vector<uint32_t>{120000});
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Loading);
    EXPECT_TRUE(wnd->isReplaySeeking());
    const auto ids = posts("/course/play_record_id");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.at(0).json().value(QStringLiteral("play_progress")).toInt(), 120);
    EXPECT_EQ(wnd->playRecordId(), 5);
    // The viewer's watermark drifts over the window and lets the controls under it take the clicks.
    QWidget* mark = wnd->waterMark();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisibleTo(wnd));
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(wnd->rect().contains(mark->geometry()));

    // While the seek is outstanding: a second move is dropped, playing reports change nothing.
    emit mask->signal_posChanged(10);
    playing(3000);
    EXPECT_EQ(replayer.seeks.size(), 1u);
    EXPECT_EQ(wnd->replayPos(), 0);
    const QPointer<Lyn::CameraView> stripBefore = wnd->cameraView();
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_seek_notify(0); });
    EXPECT_FALSE(wnd->isReplaySeeking());
    // The strip is made anew for the members the replay brings back from the seek's time.
    EXPECT_TRUE(stripBefore.isNull());
    EXPECT_NE(wnd->cameraView(), nullptr);
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Playing);
    EXPECT_TRUE(mask->IsControllable());
    playing(121900);
    EXPECT_EQ(wnd->replayPos(), 121);
    EXPECT_EQ(mask->GetCurrTime(), 121);
}

TEST_F(ReplayNetTest, RefusedSeeksRecoverTheOverlay) {
    ClassroomWindow* wnd = openAndRead(QStringLiteral("e5"));
    ASSERT_TRUE(wnd);
    MMMaskLayer* mask = wnd->replayMaskLayer();
    EXPECT_TRUE(replayer.seeks.empty()) << "no stored position, no seek";
    EXPECT_EQ(posts("/course/play_record_id").at(0).json().value(QStringLiteral("play_progress")).toInt(), 0);
    mask->SetState(MMMaskLayer::Paused);

    // Refused by its return value.
    replayer.seekResult = -1;
    emit mask->signal_posChanged(50);
    EXPECT_FALSE(wnd->isReplaySeeking());
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Paused);
    EXPECT_TRUE(mask->IsControllable());
    // Failed in its result.
    replayer.seekResult = 0;
    emit mask->signal_posChanged(60);
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Loading);
    EXPECT_FALSE(mask->IsControllable());
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_seek_notify(3); });
    EXPECT_FALSE(wnd->isReplaySeeking());
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Paused);
    EXPECT_TRUE(mask->IsControllable());
    playing(7000);
    EXPECT_EQ(wnd->replayPos(), 7) << "positions count again";
}

TEST_F(ReplayNetTest, ResumeSeekRefusedWhileReadingIsAskedAtTheFirstPlayingReport) {
    storePosition(QStringLiteral("f6"), 90);
    replayer.state = 1;
    replayer.seekResult = -1;
    ClassroomWindow* wnd = openAndRead(QStringLiteral("f6"));
    ASSERT_TRUE(wnd);
    ASSERT_EQ(replayer.seeks.size(), 1u);
    EXPECT_EQ(wnd->replayMaskLayer()->GetState(), MMMaskLayer::Loading);
    replayer.state = 2;
    replayer.seekResult = 0;
    playing(1000);
    EXPECT_EQ(replayer.seeks, (std::vector<uint32_t>{90000, 90000}));
    EXPECT_TRUE(wnd->isReplaySeeking());
    EXPECT_EQ(wnd->replayPos(), 0);
}

TEST_F(ReplayNetTest, PauseResumeAndSpeedReachTheReplayer) {
    ClassroomWindow* wnd = openAndRead(QStringLiteral("g7"));
    ASSERT_TRUE(wnd);
    MMMaskLayer* mask = wnd->replayMaskLayer();
    emit mask->signal_pause();
    EXPECT_EQ(replayer.pauses, 1);
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Paused);
    // A speed chosen while paused applies at once and again at the resume.
    emit mask->sigSpeedChanged(1.5f);
    EXPECT_EQ(replayer.speeds, std::vector<float>{1.5f});
    EXPECT_FLOAT_EQ(PCourseManager::getInstance()->getCurrentReplaySpeed(), 1.5f);
    emit mask->signal_play();
    EXPECT_EQ(replayer.resumes, 1);
    EXPECT_EQ(replayer.speeds, (std::vector<float>{1.5f, 1.5f}));
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Playing);
    // The Space key toggles too; in the ended state nothing happens.
    QTest::keyClick(wnd, Qt::Key_Space);
    EXPECT_EQ(replayer.pauses, 2);
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_finished_notify(); });
    replayer.state = 5;
    emit mask->signal_play();
    EXPECT_EQ(replayer.resumes, 1);
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Ended);
}

TEST_F(ReplayNetTest, PlayRecordReportsAtMostEvery300SecondsAndOnClose) {
    ClassroomWindow* wnd = openAndRead(QStringLiteral("h8"));
    ASSERT_TRUE(wnd);
    ASSERT_EQ(posts("/course/play_record_id").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return wnd->playRecordId() == 5; }));
    const QDateTime t0 = clock;
    for (int secs : {10, 299}) {
        setClock(t0.addSecs(secs));
        playing(static_cast<uint32_t>(secs) * 1000);
    }
    EXPECT_EQ(posts("/course/play_record_time").size(), 0);
    setClock(t0.addSecs(301));
    playing(301000);
    setClock(t0.addSecs(350));
    playing(350000);
    auto times = posts("/course/play_record_time");
    ASSERT_EQ(times.size(), 1);
    EXPECT_EQ(times.at(0).json().value(QStringLiteral("play_progress")).toInt(), 301);
    EXPECT_EQ(times.at(0).json().value(QStringLiteral("play_record_id")).toInt(), 5);
    closeWindow();
    times = posts("/course/play_record_time");
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times.at(1).json().value(QStringLiteral("play_progress")).toInt(), 350);
    EXPECT_EQ(storedPosition(QStringLiteral("h8")), 350) << "closing before the end stores the position";
}

TEST_F(ReplayNetTest, ClosingAfterTheEndDeletesThePositionAndASeekAfterItKeepsIt) {
    storePosition(QStringLiteral("i9"), 40);
    ClassroomWindow* wnd = openAndRead(QStringLiteral("i9"));
    ASSERT_TRUE(wnd);
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_seek_notify(0); });
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_finished_notify(); });
    EXPECT_TRUE(wnd->isReplayFinished());
    closeWindow();
    bool found = true;
    storedPosition(QStringLiteral("i9"), &found);
    EXPECT_FALSE(found);

    wnd = openAndRead(QStringLiteral("i9"));
    ASSERT_TRUE(wnd);
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_finished_notify(); });
    emit wnd->replayMaskLayer()->signal_posChanged(20);
    report([](Parlo::IWBZoneEvent* e) { e->on_rep_seek_notify(0); });
    EXPECT_FALSE(wnd->isReplayFinished());
    playing(21000);
    closeWindow();
    EXPECT_EQ(storedPosition(QStringLiteral("i9"), &found), 21);
    EXPECT_TRUE(found);
}

// "Watch replay" from the main window while a class window is open, through the launcher and the real
// window: a live class is never left for a replay, a replay window of another course is replaced.
TEST_F(ReplayNetTest, AReplayLaunchedOverAnOpenClassWindowKeepsALiveClassAndReplacesAReplay) {
    const QString url = urlOf("/rec/n2.rec");
    service().on("POST", "/course/record_info", [url](const ServedRequest&) {
        return ServedReply::envelope(
            0, QStringLiteral("ok"),
            {{QStringLiteral("info"),
              QJsonObject{{QStringLiteral("course_info"),
                           QJsonObject{{QStringLiteral("isrecord"), 1}, {QStringLiteral("recordurl"), url}}}}}});
    });
    Lyn::ClassroomLauncher launcher;
    QSignalSpy rejected(&launcher, &Lyn::ClassroomLauncher::enterReplayRejected);

    // In a live class: refused with the "leave the class first" text, the class goes on.
    Lyn::CourseInfo live;
    live.course_id = QStringLiteral("700123");
    live.course_name = QStringLiteral("Physics");
    live.room_id = 4242;
    ASSERT_TRUE(ClassroomWindow::EnterRoom(live, QStringLiteral("cGFyYW1z"), false));
    QPointer<ClassroomWindow> liveWnd = ClassroomWindow::GetCurrentClassroom();
    ASSERT_TRUE(liveWnd);
    ASSERT_EQ(liveWnd->GetClassMode(), Lyn::ClassModeLive);
    EXPECT_EQ(launcher.launchReplay(replayCourse(QStringLiteral("n2"), rec)), Lyn::ClassroomLauncher::Started);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(rejected));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rejected.at(0).at(0).toString(), Lyn::Locale::Text("IDS_PLEASE_LEAVE_CLASS"));
    ASSERT_TRUE(liveWnd);
    EXPECT_EQ(ClassroomWindow::GetCurrentClassroom(), liveWnd.data());
    EXPECT_TRUE(liveWnd->isVisible());
    EXPECT_FALSE(liveWnd->IsClosingLatched());
    EXPECT_TRUE(fake()->callsNamed("leave_room").empty());
    EXPECT_EQ(replayEntries(), 0u);
    closeWindow();
    ASSERT_FALSE(liveWnd);

    // In another course's replay: that window goes, and the new replay opens in its place.
    rejected.clear();
    QPointer<ClassroomWindow> oldReplay = openAndRead(QStringLiteral("n1"));
    ASSERT_TRUE(oldReplay);
    putRecording(QStringLiteral("n2"), rec.bytes);
    EXPECT_EQ(launcher.launchReplay(replayCourse(QStringLiteral("n2"), rec)), Lyn::ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return replayEntries() == 2; }));
    EXPECT_FALSE(oldReplay);
    ClassroomWindow* newReplay = ClassroomWindow::GetCurrentClassroom();
    ASSERT_TRUE(newReplay);
    EXPECT_EQ(newReplay->GetClassMode(), Lyn::ClassModeReplay);
    EXPECT_EQ(newReplay->GetCourseInfo().course_id, QStringLiteral("n2"));
    EXPECT_EQ(newReplay->GetCourseInfo().recordurl, url);
    EXPECT_TRUE(rejected.isEmpty());
}

// A recording the replayer cannot read (a negative read report: the file is not there or its header is
// cut off) fails the entry, also when the course record gives no size to check the file by: the fail
// panel shows it instead of a dead overlay, the replay is left and the file goes, so a later entry and
// the panel's Reload both fetch the recording again. Once with the scripted replayer's report, once with
// libParlo's own reader over the cut-off files.
TEST_F(ReplayNetTest, AnUnreadableRecordingShowsTheFailPanelIsDroppedAndIsFetchedAgain) {
    const QByteArray cutOff = rec.bytes.left(10);
    for (const bool libraryReader : {false, true}) {
        SCOPED_TRACE(libraryReader ? "libParlo's reader" : "scripted report");
        const QString id = libraryReader ? QStringLiteral("u2") : QStringLiteral("u1");
        const QByteArray path = "/rec/" + id.toLatin1() + ".rec";
        std::unique_ptr<Parlo::ReplayerFrame> library;
        if (libraryReader) {
            fake()->setReplayStarter([&library](const Parlo::ConnectRoomInfo& info) -> Parlo::IReplayer* {
                library = std::make_unique<Parlo::ReplayerFrame>(SkyvaneTest::FakeZoneFrame::current()->event());
                return library->start(info) == 0 ? library.get() : nullptr;
            });
        }
        // The round before ends in a replay that started: its play record may still be on its way, and
        // would be counted in this round's log.
        ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
        clearCalls();
        service().clearRequests();
        gets = 0;
        // The service first hands out a cut-off file too, then the recording.
        serveRecording(path, [this, cutOff](int n) { return ServedReply::raw(200, n == 1 ? cutOff : rec.bytes); });
        Lyn::CourseInfo course = replayCourse(id, rec, urlOf(path));
        course.record_file_size = 0;
        putRecording(id, cutOff);
        // The read reports of the entry the window made last (the scripted replayer reports only when told).
        auto readFails = [&] {
            if (!libraryReader) report([](Parlo::IWBZoneEvent* e) { e->on_rep_read_notify(-2, 0); });
        };
        auto failShown = [](ClassroomWindow* w) {
            return w->replayDownloadFailPanel() && w->replayDownloadFailPanel()->isVisibleTo(w);
        };

        // The cut-off file on disk is entered at once, and its read fails.
        ClassroomWindow* wnd = open(course);
        ASSERT_TRUE(wnd);
        EXPECT_EQ(replayEntries(), 1u);
        readFails();
        ASSERT_TRUE(waitUntil([&] { return failShown(wnd); })) << "the failure is shown";
        EXPECT_FALSE(wnd->replayMaskLayer()->isVisibleTo(wnd)) << "no overlay of a replay that never started";
        EXPECT_TRUE(wnd->replayDownloadPanel() == nullptr || !wnd->replayDownloadPanel()->isVisibleTo(wnd));
        EXPECT_EQ(fake()->callsNamed("leave_room").size(), 1u) << "the failed replay is left";
        EXPECT_FALSE(QFileInfo::exists(replayPath(id))) << "the unreadable file is dropped";
        EXPECT_TRUE(posts("/course/play_record_id").isEmpty()) << "no play record of a replay that never started";
        EXPECT_EQ(gets.load(), 0);
        closeWindow();

        // A later entry fetches the recording again; the service's cut-off copy fails the same way.
        wnd = open(course);
        ASSERT_TRUE(wnd);
        ASSERT_TRUE(waitUntil([&] { return replayEntries() == 2; }));
        EXPECT_EQ(gets.load(), 1);
        readFails();
        ASSERT_TRUE(waitUntil([&] { return failShown(wnd); }));
        EXPECT_FALSE(QFileInfo::exists(replayPath(id)));

        // The panel's Reload fetches it once more: the recording this time, read and replayed.
        QTest::mouseClick(wnd->replayDownloadFailPanel()->reloadButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return replayEntries() == 3; }));
        EXPECT_EQ(gets.load(), 2);
        EXPECT_EQ(QFileInfo(replayPath(id)).size(), rec.bytes.size());
        if (!libraryReader) {
            const int duration = static_cast<int>(rec.durationMs);
            const long long start = rec.startMs / 1000;
            report([duration, start](Parlo::IWBZoneEvent* e) { e->on_rep_read_notify(duration, start); });
        }
        EXPECT_TRUE(waitUntil([&] { return wnd->replayMaskLayer()->isVisibleTo(wnd); })) << "the replay starts";
        EXPECT_EQ(wnd->replayMaskLayer()->toolbar()->slider()->maximum(), static_cast<int>(rec.durationMs / 1000));
        EXPECT_FALSE(failShown(wnd));
        closeWindow();
        fake()->setReplayStarter(nullptr);
        library.reset();
    }
}

// One run on libParlo's own replayer (the facade stays the recording fake): a class the tap recorded
// comes back with the library's read report, its members and the library's playing reports on the
// overlay; a slider move seeks the library's reader, which rebuilds the room at that time and plays on
// from there; the end of the recording ends the replay and drops its position. (The reader skips silent
// stretches: the class plays in real time only while a student's microphone is open, 10 to 20 s in.)
TEST_F(ReplayNetTest, TheLibrarysReplayerPlaysAClassTheTapRecorded) {
    const ReplayTest::RecordedClass demo = ReplayTest::recordDemoClass(recDir.filePath(QStringLiteral("demo")), 60000);
    ASSERT_FALSE(demo.bytes.isEmpty());
    // The reader plays by a clock of the test's, running with the monotonic clock until the test stands it.
    replaytest::ReplayClock clock(true);
    clock.install();
    std::unique_ptr<Parlo::ReplayerFrame> library;
    fake()->setReplayStarter([&library](const Parlo::ConnectRoomInfo& info) -> Parlo::IReplayer* {
        library = std::make_unique<Parlo::ReplayerFrame>(SkyvaneTest::FakeZoneFrame::current()->event());
        return library->start(info) == 0 ? library.get() : nullptr;
    });
    const QString id = QStringLiteral("lib1");
    putRecording(id, demo.bytes);
    ClassroomWindow* wnd = open(replayCourse(id, demo));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(library);
    MMMaskLayer* mask = wnd->replayMaskLayer();
    ASSERT_TRUE(waitUntil([&] { return mask->isVisibleTo(wnd) && mask->toolbar()->slider()->maximum() == 60; }))
        << "the library's read report gives the recording's length";
    auto present = [](uint uid) { return !PUserManager::getInstance()->getUser(uid).isNull(); };
    auto everyone = [&] { return present(10001) && present(10002) && present(10003); };
    ASSERT_TRUE(waitUntil([&] { return everyone() && wnd->replayPos() >= 13; }))
        << "members and playing reports from the library; at " << wnd->replayPos();
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Playing);

    // Back with the slider: the library's reader seeks, the room is rebuilt at that time and plays on. The
    // reader's clock stands meanwhile; a second of it then plays the class on from 11 s to 12 s.
    clock.hold();
    emit mask->signal_posChanged(11);
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Loading);
    ASSERT_TRUE(waitUntil([&] { return !wnd->isReplaySeeking() && mask->GetState() == MMMaskLayer::Playing; }));
    EXPECT_TRUE(waitUntil(everyone)) << "the members at the seek's time";
    // (The overlay still shows the time before the seek, 13 s or more, until the reader's next report.)
    ASSERT_TRUE(clock.advance(1000));
    EXPECT_TRUE(waitUntil([&] { return mask->GetCurrTime() == 12; }))
        << "played on from the seek's time; at " << mask->GetCurrTime();

    // Played to its end on the running clock: the overlay ends, and closing drops the position.
    clock.run();
    ASSERT_TRUE(waitUntil([&] { return wnd->isReplayFinished(); }));
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Ended);
    closeWindow();
    library.reset();
    bool found = true;
    storedPosition(id, &found);
    EXPECT_FALSE(found);
}
