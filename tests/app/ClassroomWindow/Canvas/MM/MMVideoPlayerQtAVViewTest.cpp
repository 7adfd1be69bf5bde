// The media courseware view over clips the tests make (numbered pictures, a tone): playing with the number
// on screen, the records the teacher publishes and the ones members apply, a late member's landing, the
// end with and without loop, the replay's control, and bad files and records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "Common/SyncTypeConvert/MediaSyncCommand.h"
#include "MediaFixtures.h"
#include "MediaTestSupport.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::MediaFixtures;
using SkyvaneTest::waitUntil;

namespace {

constexpr int kId = 21;
constexpr int kFps = 25;

class MMVideoPlayerQtAVViewTest : public CanvasTest::CanvasFixture {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        QString error;
        MediaFixtures::Clip clip;
        clip.size = QSize(640, 360);
        clip.fps = kFps;
        clip.frames = 4 * kFps;
        ASSERT_TRUE(MediaFixtures::writeClip(path("clip.mp4"), clip, &error)) << error.toStdString();
        // Without a sound stream the player always runs on its wall clock, whatever sound server the
        // machine has: the clip for the cases on the test's clock.
        clip.audio = false;
        ASSERT_TRUE(MediaFixtures::writeClip(path("silent.mp4"), clip, &error)) << error.toStdString();
        clip.audio = true;
        clip.frames = kFps + kFps / 5;
        ASSERT_TRUE(MediaFixtures::writeClip(path("short.mp4"), clip, &error)) << error.toStdString();
        MediaFixtures::Tone tone;
        ASSERT_TRUE(MediaFixtures::writeTone(path("tone.m4a"), tone, &error)) << error.toStdString();
        QFile broken(path("broken.mp4"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) >> 3);
        broken.write(junk);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const char* name) { return s_dir->filePath(QLatin1String(name)); }

    static CoursewareInfo record(bool operable = true, CoursewareType type = CW_VIDEO) {
        CoursewareInfo info;
        info.id = kId;
        info.zorder = 4;
        info.type = type;
        info.file_name = QStringLiteral("clip.mp4");
        info.operable = operable;
        return info;
    }
    std::unique_ptr<MMVideoPlayerQtAVView> makeView(ClassMode mode = ClassModeLive, bool operable = true,
                                                    CoursewareType type = CW_VIDEO) {
        auto view = std::make_unique<MMVideoPlayerQtAVView>(mode, record(operable, type), nullptr);
        view->resize(640, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
    // On the test's clock, the view's pictures move only as plays() moves it.
    std::unique_ptr<MMVideoPlayerQtAVView> openView(const char* file, ClassMode mode = ClassModeLive,
                                                    bool testClock = false) {
        auto view = makeView(mode);
        if (testClock) onTestClock(view.get());
        view->OpenFileOnDownloadSucceed(path(file));
        EXPECT_TRUE(waitUntil([&] { return view->isStarted(); }));
        return view;
    }
    static std::shared_ptr<MediaSyncCommand> media(int flag, int posMs, bool necessary = true) {
        auto cmd = std::make_shared<MediaSyncCommand>();
        cmd->cw_id = kId;
        cmd->cw_zorder = 4;
        cmd->flag = flag;
        cmd->pos = posMs;
        cmd->necessary = necessary;
        return cmd;
    }
    QVector<std::shared_ptr<MediaSyncCommand>> published(bool necessaryOnly = false) const {
        QVector<std::shared_ptr<MediaSyncCommand>> out;
        for (const auto& [key, cmd] : kvSets()) {
            if (key != static_cast<unsigned>(kId)) continue;
            auto m = std::dynamic_pointer_cast<MediaSyncCommand>(cmd);
            if (m && (!necessaryOnly || m->necessary)) out.append(m);
        }
        return out;
    }
    static int shownNumber(MMVideoPlayerQtAVView* view) {
        return MediaFixtures::readFrameNumber(view->videoOutput()->currentFrame());
    }
    // The player's wall clock from its next start on is the test's; it paces the pictures of silent.mp4.
    void onTestClock(MMVideoPlayerQtAVView* view) {
        view->player()->mediaPlayer()->setClockSource(m_clock.source());
        m_onTestClock = true;
    }
    // Plays until done holds. On the test's clock: moves it a frame at a time, each step once the picture
    // of the one before has come, so the player is never more than two frames behind its clock however
    // slowly it decodes; called once the player reports playing (a clock that starts or resumes later
    // takes its time from there). Otherwise it plays in real time.
    bool plays(MMVideoPlayerQtAVView* view, const std::function<bool()>& done) {
        if (!m_onTestClock) return waitUntil(done);
        int shownAtStep = shownNumber(view);
        m_clock.advanceMs(1000 / kFps);
        return waitUntil([&] {
            if (done()) return true;
            const int shown = shownNumber(view);
            if (shown != shownAtStep) {
                shownAtStep = shown;
                m_clock.advanceMs(1000 / kFps);
            }
            return false;
        });
    }
    bool playsAround(MMVideoPlayerQtAVView* view, int fromFrame) {
        return plays(view, [&] { return shownNumber(view) >= fromFrame; });
    }
    // Waits until the player's own clock has passed the next whole second from now: whatever the view
    // does at a second's turn (a teacher's position record) has been done by then.
    static bool playsIntoTheNextSecond(MMVideoPlayerQtAVView* view) {
        const qint64 next = (view->player()->position() / 1000 + 1) * 1000;
        return waitUntil([&] { return view->player()->position() > next; });
    }

    static QTemporaryDir* s_dir;
    MediaTest::ManualClock m_clock;
    bool m_onTestClock = false;
};

QTemporaryDir* MMVideoPlayerQtAVViewTest::s_dir = nullptr;

TEST_F(MMVideoPlayerQtAVViewTest, TeacherPlaysPublishesActionsAndAPositionRecordEachSecond) {
    auto view = openView("silent.mp4", ClassModeLive, true);
    MMMaskLayer* mask = view->maskLayer();
    EXPECT_EQ(mask->toolbar()->totalTimeLabel()->text(), QStringLiteral("00:00:04"));
    EXPECT_EQ(mask->geometry(), view->rect());
    // The picture on screen is the player's: its number follows the clock.
    ASSERT_TRUE(playsAround(view.get(), 10));
    int number = 0;
    qint64 position = 0;
    EXPECT_TRUE(waitUntil([&] {
        number = shownNumber(view.get());
        position = view->player()->position();
        return qAbs(number * 1000 / kFps - position) < 400;
    })) << number << " at " << position;

    ASSERT_TRUE(plays(view.get(), [&] { return published().size() >= 2; }));
    auto records = published();
    EXPECT_TRUE(published(true).isEmpty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i]->flag, 1);
        EXPECT_FALSE(records[i]->necessary);
        EXPECT_EQ(records[i]->pos, (i + 1) * 1000);
        EXPECT_EQ(records[i]->cw_id, kId);
        EXPECT_EQ(records[i]->cw_zorder, 4);
        EXPECT_EQ(records[i]->ver, 1);
        EXPECT_EQ(records[i]->to_uid, 0u);
    }

    // Pause on the bar: a necessary record at the second shown, the pause icon, a still picture.
    QTest::mouseClick(mask->toolbar()->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return mask->GetState() == MMMaskLayer::Paused; }));
    EXPECT_TRUE(mask->pauseIcon()->isVisible());
    auto actions = published(true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->flag, 2);
    EXPECT_EQ(actions[0]->pos, mask->GetCurrTime() * 1000);
    // A second on the player's clock while paused does not count: played on for a frame's time, its
    // position and picture go on from where they stood (at most the two frames plays() may leave open,
    // and the one step), not from a second later.
    const int still = shownNumber(view.get());
    const qint64 stoodAt = view->player()->position();
    m_clock.advanceMs(1000);
    QTest::mouseClick(mask->toolbar()->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return mask->GetState() == MMMaskLayer::Playing; }));
    m_clock.advanceMs(1000 / kFps);
    ASSERT_TRUE(waitUntil([&] { return view->player()->position() > stoodAt; }));
    EXPECT_LE(view->player()->position(), (still + 3) * 1000 / kFps);
    EXPECT_LE(shownNumber(view.get()), still + 3);
    QTest::mouseClick(mask->toolbar()->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return mask->GetState() == MMMaskLayer::Paused; }));

    // The slider while paused: play and seek.
    clearCalls();
    view->OnSliderPositionChanged(3);
    actions = published(true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->flag, 9);
    EXPECT_EQ(actions[0]->pos, 3000);
    ASSERT_TRUE(playsAround(view.get(), 3 * kFps));
    EXPECT_EQ(mask->GetState(), MMMaskLayer::Playing);

    // Loop on: published at once, the bit in every record from then on.
    clearCalls();
    QTest::mouseClick(mask->toolbar()->notLoopButton(), Qt::LeftButton);
    EXPECT_TRUE(view->isLoop());
    EXPECT_FALSE(mask->toolbar()->loopButton()->isHidden());
    actions = published(true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->flag, 1 | 16);
    QTest::mouseClick(mask->toolbar()->loopButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isLoop());
    ASSERT_EQ(published(true).size(), 2);
    EXPECT_EQ(published(true)[1]->flag, 1);
}

TEST_F(MMVideoPlayerQtAVViewTest, MemberFollowsActionsIgnoresPositionRecordsAndPublishesNothing) {
    becomes(CanvasTest::Role::Student);
    auto view = openView("clip.mp4");
    ASSERT_TRUE(playsAround(view.get(), 1));
    const qint64 before = view->player()->position();
    view->HandleSyncCmd(media(1, 3000, false));
    EXPECT_EQ(view->lastSyncCmd().flag, 0);
    // A seek asked for by the record would have reached the player before it plays on by 200 ms.
    ASSERT_TRUE(waitUntil([&] { return view->player()->position() >= before + 200; }));
    EXPECT_LT(view->player()->position(), 2500);

    view->HandleSyncCmd(media(2, 1000));
    ASSERT_TRUE(waitUntil([&] { return view->maskLayer()->GetState() == MMMaskLayer::Paused; }));
    view->HandleSyncCmd(media(9, 3000));
    ASSERT_TRUE(playsAround(view.get(), 3 * kFps));
    EXPECT_EQ(view->maskLayer()->GetState(), MMMaskLayer::Playing);
    view->HandleSyncCmd(media(1 | 16, 3000));
    EXPECT_TRUE(view->isLoop());
    EXPECT_FALSE(view->maskLayer()->toolbar()->loopButton()->isHidden());
    ASSERT_TRUE(playsIntoTheNextSecond(view.get()));  // when a teacher's position record would go out
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(MMVideoPlayerQtAVViewTest, LateMemberLandsOnTheRoomsRecord) {
    becomes(CanvasTest::Role::Student);
    const struct {
        int flag, pos;
        bool necessary;
        MMMaskLayer::PlayStatus state;
    } cases[] = {{1, 3000, false, MMMaskLayer::Playing}, {2, 2000, true, MMMaskLayer::Paused}};
    for (const auto& c : cases) {
        auto view = makeView();
        onTestClock(view.get());
        // Two records before the player started: the newer one counts.
        view->HandleInitSyncCmd(media(2, 200));
        view->HandleInitSyncCmd(media(c.flag, c.pos, c.necessary));
        EXPECT_TRUE(view->hasPendingSyncCmd());
        view->OpenFileOnDownloadSucceed(path("silent.mp4"));
        ASSERT_TRUE(waitUntil([&] { return view->isStarted(); }));
        EXPECT_FALSE(view->hasPendingSyncCmd());
        ASSERT_TRUE(plays(view.get(), [&] {
            return view->maskLayer()->GetState() == c.state && shownNumber(view.get()) >= c.pos * kFps / 1000;
        })) << c.flag;
        if (c.state == MMMaskLayer::Paused) {
            // It stays there: a second on the player's clock while paused, then the room's play and a
            // frame's time, and the position and the picture go on from the record's.
            m_clock.advanceMs(1000);
            view->HandleSyncCmd(media(1, c.pos));
            ASSERT_TRUE(waitUntil([&] { return view->maskLayer()->GetState() == MMMaskLayer::Playing; }));
            m_clock.advanceMs(1000 / kFps);
            ASSERT_TRUE(waitUntil([&] { return view->player()->position() > c.pos; }));
            EXPECT_LE(view->player()->position(), c.pos + 2 * 1000 / kFps);
            EXPECT_LE(shownNumber(view.get()), c.pos * kFps / 1000 + 2);
        }
    }
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(MMVideoPlayerQtAVViewTest, ALiveRecordBeforeThePlayerStartedIsTheOneItStartsFrom) {
    becomes(CanvasTest::Role::Student);
    auto view = makeView();
    onTestClock(view.get());
    // The room's record at join says playing at 3 s; while this player still loads the teacher pauses at 2 s.
    view->HandleInitSyncCmd(media(1, 3000, false));
    view->HandleSyncCmd(media(2, 2000));
    EXPECT_TRUE(view->hasPendingSyncCmd());
    view->OpenFileOnDownloadSucceed(path("silent.mp4"));
    ASSERT_TRUE(waitUntil([&] { return view->isStarted(); }));
    EXPECT_FALSE(view->hasPendingSyncCmd());
    ASSERT_TRUE(plays(view.get(), [&] {
        return view->maskLayer()->GetState() == MMMaskLayer::Paused && shownNumber(view.get()) >= 2 * kFps;
    }));
    EXPECT_LE(view->player()->position(), 2000 + 2 * 1000 / kFps);
    EXPECT_LT(shownNumber(view.get()), 3 * kFps) << "the older record's position";
    EXPECT_TRUE(published().isEmpty());
}

TEST_F(MMVideoPlayerQtAVViewTest, EndStopsAndPublishesUnlessLooping) {
    auto view = openView("short.mp4");
    MMMaskLayer* mask = view->maskLayer();
    ASSERT_TRUE(waitUntil([&] { return mask->GetState() == MMMaskLayer::Ended; }));
    EXPECT_TRUE(mask->endToast()->isVisible());
    EXPECT_EQ(mask->GetCurrTime(), 0);
    auto actions = published(true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->flag, 4);
    EXPECT_EQ(actions[0]->pos, 0);

    // The slider while stopped starts from the beginning.
    clearCalls();
    view->OnSliderPositionChanged(1);
    actions = published(true);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->flag, 9);
    EXPECT_EQ(actions[0]->pos, 0);
    ASSERT_TRUE(waitUntil([&] { return mask->GetState() == MMMaskLayer::Playing; }));

    // Looping: the end restarts locally, and nobody is told of a stop. The restart comes from the
    // handling of the end, so once it is seen the end has been handled.
    view->SetLoopMode(true);
    clearCalls();
    QSignalSpy restarted(view->player(), &MMAVPlayer::started);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(restarted));
    for (const auto& r : published(true)) EXPECT_NE(r->flag & 4, 4) << r->flag;
    EXPECT_NE(mask->GetState(), MMMaskLayer::Ended);
    EXPECT_TRUE(view->player()->mediaPlayer()->isRunning());
}

TEST_F(MMVideoPlayerQtAVViewTest, ReplayHidesTheOverlayFollowsSpeedAndResumesOnlyPlayingMedia) {
    auto view = openView("clip.mp4", ClassModeReplay);
    EXPECT_TRUE(view->maskLayer()->isHidden());
    view->SetSpeed(2.0f);
    EXPECT_DOUBLE_EQ(view->player()->speed(), 2.0);
    view->HandleSyncCmd(media(2, 1000));
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PausedState; }));
    view->Pause();
    view->Resume();
    // The player is asked to go on at once or not at all.
    EXPECT_TRUE(view->player()->mediaPlayer()->isPaused());
    EXPECT_EQ(view->playerState(), MMAVPlayer::PausedState);
    view->HandleSyncCmd(media(1, 1000));
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PlayingState; }));
    view->Pause();
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PausedState; }));
    view->Resume();
    EXPECT_FALSE(view->player()->mediaPlayer()->isPaused());
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PlayingState; }));
}

TEST_F(MMVideoPlayerQtAVViewTest, AudioPlaysWithAnEmptyPicture) {
    auto view = makeView(ClassModeLive, true, CW_AUDIO);
    view->OpenFileOnDownloadSucceed(path("tone.m4a"));
    ASSERT_TRUE(waitUntil([&] { return view->isStarted(); }));
    EXPECT_EQ(view->maskLayer()->toolbar()->totalTimeLabel()->text(), QStringLiteral("00:00:01"));
    ASSERT_TRUE(waitUntil([&] { return view->player()->position() > 300; }));
    EXPECT_TRUE(view->videoOutput()->currentFrame().isNull());
    ASSERT_TRUE(waitUntil([&] { return view->maskLayer()->GetState() == MMMaskLayer::Ended; }));
}

TEST_F(MMVideoPlayerQtAVViewTest, BadFilesAddressesAndRecordsAreSurvived) {
    // A file that is no medium, in loop mode: one warning, no end told to the room, no endless restarts.
    for (const char* file : {"broken.mp4", "missing.mp4"}) {
        clearCalls();
        auto view = makeView();
        view->SetLoopMode(true);
        QSignalSpy failed(view->player(), &MMAVPlayer::error);
        QSignalSpy stopped(view->player()->mediaPlayer(), &MediaPlayer::stopped);
        view->OpenFileOnDownloadSucceed(path(file));
        // The failure, then the stop that the view handles before the player reports it as done.
        ASSERT_TRUE(SkyvaneTest::waitForSignal(failed)) << file;
        ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped)) << file;
        EXPECT_EQ(failed.size(), 1) << file;
        EXPECT_FALSE(view->isStarted()) << file;
        EXPECT_FALSE(view->player()->mediaPlayer()->isRunning()) << file;
        EXPECT_TRUE(published().isEmpty()) << file;
        EXPECT_EQ(view->maskLayer()->GetState(), MMMaskLayer::Playing) << file;
        view->HandleSyncCmd(media(1 | 8, 1000));
        view->PlayOrPause();
    }
    // Addresses that are not the service's are never opened; an empty one leaves the view idle.
    for (const char* url : {"http://elsewhere.example/v.mp4", "file:///etc/passwd", "rtmp://host/live", ""}) {
        CoursewareInfo info = record();
        info.original_file_url = QLatin1String(url);
        MMVideoPlayerQtAVView view(ClassModeLive, info, nullptr);
        view.OnCacheMiss();
        EXPECT_TRUE(view.player()->file().isEmpty()) << url;
    }

    // Outside positions are kept within the medium, unknown bits are ignored.
    auto view = openView("clip.mp4");
    // Far beyond the end: the medium's end (its last picture at most a frame late), not a wild seek.
    view->HandleSyncCmd(media(8, 1 << 30));
    ASSERT_TRUE(waitUntil([&] { return view->maskLayer()->GetState() == MMMaskLayer::Ended; }));
    EXPECT_LE(view->player()->position(), view->player()->duration() + 1000 / kFps);
    view->HandleSyncCmd(media(8 | 1, -5000));
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PlayingState; }));
    EXPECT_LT(view->player()->position(), 1500);
    view->HandleSyncCmd(media(static_cast<int>(0x7FFFFFE0u) | 2, 1000));
    ASSERT_TRUE(waitUntil([&] { return view->playerState() == MMAVPlayer::PausedState; }));
    EXPECT_TRUE(view->player()->mediaPlayer()->isRunning());
    view->HandleSyncCmd(CanvasTest::pdfState(kId, 4));
    view->HandleSyncCmd(nullptr);
    view->HandleInitSyncCmd(nullptr);
    EXPECT_EQ(view->playerState(), MMAVPlayer::PausedState);
}

}  // namespace
