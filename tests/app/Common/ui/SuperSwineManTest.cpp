// The relax game: layout, the round's start, the speed table (injected clock), the first obstacle's place,
// scoring when an obstacle leaves at -width, the hit rule (3 wide or 5 high is no hit), a round ended by a
// hit, the high score stored at each point, Space and the 500 ms guard of the result, the hidden game that
// stands still, and both sounds played into a private PulseAudio null sink.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "Common/GlobalConfig.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Common/media/MediaPlayer.h"
#include "Common/ui/SuperSwineMan.h"
#include "Common/ui/SuperSwineManResult.h"
#include "PulseAudioSink.h"
#include "RuvLogLines.h"
#include "TempHome.h"
#include "TestWait.h"
#include "ToneAnalysis.h"
#include "UiTestSupport.h"

using Lyn::GlobalConfig;
using Lyn::SuperSwineMan;
using Lyn::SuperSwineManResult;
using SkyvaneTest::waitUntil;

namespace {

// A home of its own for the settings store, the program's texts and skin, and a sound server whose null
// sink the game's sounds play into.
class GameEnvironment : public ::testing::Environment {
public:
    // The object is made on the heap and not deleted here, since GoogleTest takes ownership of a
    // registered environment and deletes it itself. Tests come through this method too, to reach
    // the one sound server.
    static GameEnvironment* instance() {
        static GameEnvironment* const env = new GameEnvironment;
        return env;
    }
    // Runs once, ahead of the first test. The home comes first so that whatever follows writes
    // into it. A sink that does not start is a fatal failure: SetUp returns there, without skin or
    // credential store, and GoogleTest then runs no test at all.
    void SetUp() override {
        m_home = std::make_unique<SkyvaneTest::TempHome>();
        QString error;
        ASSERT_TRUE(m_sink.start(&error)) << error.toStdString();
        UiTest::setUpProgramSkin();
        GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
    }
    void TearDown() override { m_sink.stop(); }
    SkyvaneTest::PulseAudioSink& sink() { return m_sink; }

private:
    // Filled in SetUp and not in the constructor, because the environment itself is constructed
    // during static initialisation, before main.
    std::unique_ptr<SkyvaneTest::TempHome> m_home;
    // Declared after the home, so it is destroyed before it.
    SkyvaneTest::PulseAudioSink m_sink;
};

// The initialiser does the work: it registers the environment before main can start the tests.
// Nothing reads the variable afterwards, hence the attribute.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(GameEnvironment::instance());

// The event goes straight to the widget, so neither focus nor the keyboard grab decides who gets
// it. It is handled before the call returns, and a test may check its effect on the next line.
// With repeat set it looks like a key held down.
void pressKey(QWidget* w, int key, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString(),
                    repeat);
    QApplication::sendEvent(w, &press);
}

// The text is a space whatever the key, so this helper fits the Space key, the one its callers
// pass.
void releaseKey(QWidget* w, int key) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &release);
}

class SuperSwineManTest : public ::testing::Test {
protected:
    // The settings store is shared by all tests of the process, so the score a former test left is
    // wiped first. Zero also decides the layout: with it the game builds its reminder, with a
    // higher score it has none.
    void SetUp() override {
        GlobalConfig::GetInstance().SetHighestSuperSwine(0);
        host.resize(1632, 918);
    }
    // A game whose round runs on the test's clock; shown, so its round starts.
    SuperSwineMan* startGame() {
        // The host is the parent and would delete a game that a failed ASSERT leaves behind. Tests
        // that reach their end delete the game themselves, while the host still lives.
        auto* game = new SuperSwineMan(&host);
        // Set before the game is shown, because showing starts the round and the round's time is
        // counted from that moment.
        game->setClock([this] { return now; });
        host.show();
        // A child made before its parent is first shown appears with it, but one added to a
        // visible parent stays hidden until it is shown itself. The test that starts fifty games
        // on one host needs this call from its second game on.
        game->show();
        return game;
    }
    QWidget host;
    // Milliseconds, moved by hand. It drives the elapsed time and the speed; the Qt timers and the
    // jump animation still run on real time.
    qint64 now = 0;
};

}  // namespace

// The numbers hang together: 1632 / 2 - 500 is 316 and 918 / 2 - 350 is 109 for the game's corner.
// The runner's feet are at 504 + 72 = 576, the ground line. The reminder's middle is 395 + 210 / 2
// = 500, half the game's width.
TEST_F(SuperSwineManTest, LayoutCentredInItsParent) {
    auto* game = new SuperSwineMan(&host);
    EXPECT_EQ(game->objectName(), QStringLiteral("SuperSwineMan"));
    EXPECT_EQ(game->size(), QSize(1000, 700));
    EXPECT_EQ(game->pos(), QPoint(1632 / 2 - 500, 918 / 2 - 350));
    EXPECT_TRUE(game->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(game->runner()->geometry(), QRect(56, 504, 90, 72));
    EXPECT_TRUE(game->runner()->hasScaledContents());
    EXPECT_EQ(game->currentScoreLabel()->pos(), QPoint(797, 64));
    EXPECT_EQ(game->currentScoreLabel()->minimumWidth(), 200);
    EXPECT_EQ(game->highestScoreLabel()->pos(), QPoint(799, 114));
    EXPECT_EQ(game->closeButton()->geometry(), QRect(940, 20, 40, 40));
    EXPECT_EQ(game->closeButton()->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_NE(game->reminder(), nullptr);
    EXPECT_EQ(game->reminder()->geometry(), QRect(395, 616, 210, 34));
    EXPECT_EQ(game->currentScoreLabel()->text(), QStringLiteral("得分 0"));
    EXPECT_EQ(game->highestScoreLabel()->text(), QStringLiteral("最高得分     0"));
    EXPECT_FALSE(game->frameTimer()->isActive());  // no round before it is shown
    delete game;

    // The stored score is read while the game is built, so it has to be set before the constructor
    // runs. Any test that needs the reminder depends on the zero from SetUp.
    GlobalConfig::GetInstance().SetHighestSuperSwine(5);
    auto* seasoned = new SuperSwineMan(&host);
    EXPECT_EQ(seasoned->reminder(), nullptr);
    EXPECT_EQ(seasoned->highestScore(), 5);
    delete seasoned;
}

// No event loop runs between the start and the checks, so no timer has fired yet: the obstacle
// list is still empty, while the four sky elements are there from the start.
TEST_F(SuperSwineManTest, ShowingStartsARound) {
    SuperSwineMan* game = startGame();
    EXPECT_FALSE(game->isRoundOver());
    EXPECT_EQ(game->currentScore(), 0);
    EXPECT_EQ(game->runner()->pos(), QPoint(56, 504));
    EXPECT_EQ(game->currentSpeed(), 14);
    EXPECT_TRUE(game->frameTimer()->isActive());
    EXPECT_EQ(game->frameTimer()->interval(), 20);
    EXPECT_EQ(game->repaintTimer()->interval(), 10);
    EXPECT_EQ(game->runningTimer()->interval(), 50);
    EXPECT_EQ(QWidget::keyboardGrabber(), game);
    EXPECT_EQ(game->skyElements().size(), 4);
    EXPECT_TRUE(game->obstacles().isEmpty());
    delete game;
}

// The rows fit 14 + ms / 4000 in whole numbers: 3999 / 4000 is 0 and gives 14, 4000 gives 15, and
// both 40000 and 41000 give 10 steps and so 24.
TEST_F(SuperSwineManTest, SpeedGrowsByOneEveryFourSeconds) {
    SuperSwineMan* game = startGame();
    const struct {
        qint64 ms;
        int speed;
    } table[] = {{0, 14}, {3999, 14}, {4000, 15}, {7999, 15}, {8000, 16}, {40000, 24}, {41000, 24}};
    for (const auto& row : table) {
        // The speed is worked out from the clock at each call, so moving the clock is enough and
        // no tick is needed.
        now = row.ms;
        EXPECT_EQ(game->currentSpeed(), row.speed) << row.ms;
    }
    delete game;
}

// The first place differs from round to round within 700 possible values, so fifty rounds are
// tried instead of trusting a single draw. The clock stays at 0 throughout.
TEST_F(SuperSwineManTest, FirstObstacleComesAtTheFirstTickBeyondTheRight) {
    for (int round = 0; round < 50; ++round) {
        SuperSwineMan* game = startGame();
        game->changeBafflesPos();
        ASSERT_EQ(game->obstacles().size(), 1);
        const SuperSwineMan::Element& first = game->obstacles().first();
        EXPECT_GE(first.position.x(), 1600);
        EXPECT_LE(first.position.x(), 2299);
        EXPECT_EQ(first.position.y() + first.pixmap.height(), 576);  // standing on the ground line
        // One obstacle is there after the first tick and each of the next four ticks adds one,
        // which makes five. The sixth tick adds none: five is the most that wait at a time. None
        // can leave meanwhile, as six ticks of 14 pixels are far less than 1600.
        for (int i = 0; i < 4; ++i) game->changeBafflesPos();
        EXPECT_EQ(game->obstacles().size(), 5);
        game->changeBafflesPos();
        EXPECT_EQ(game->obstacles().size(), 5);
        delete game;
    }
}

// The clock stays at 0, so each tick moves the obstacle by 14. With a width of 60, a tick from -45
// to -59 scores nothing yet, and one from -46 to -60 scores the point.
TEST_F(SuperSwineManTest, ObstacleScoresWhenItLeavesAtMinusItsWidth) {
    SuperSwineMan* game = startGame();
    game->changeBafflesPos();
    const int width = game->obstacles().first().pixmap.width();
    int ticks = 0;
    // The bound ends the loop should no point ever come. From 2299, the farthest start, an
    // obstacle 60 wide needs 169 ticks to leave.
    while (game->currentScore() == 0 && ticks < 1000) {
        // Taken before the tick, because after the scoring tick the first entry need not be the
        // same obstacle any more. For the same reason the width is read before the loop.
        const int x = game->obstacles().first().position.x();
        game->changeBafflesPos();
        ++ticks;
        if (x - 14 > -width) {
            EXPECT_EQ(game->currentScore(), 0) << "scored at x=" << x - 14;
        } else {
            EXPECT_EQ(game->currentScore(), 1);
        }
    }
    EXPECT_EQ(game->currentScore(), 1);
    delete game;
}

// Each border row varies one axis and leaves ample overlap on the other. "3 wide" starts at 143
// and shares columns 143 to 145 with the runner over 58 rows; "5 high" starts at 571 and shares
// rows 571 to 575 over 46 columns. Both limits must be reached for a hit, and "touching" at 146
// shares no column at all.
TEST_F(SuperSwineManTest, HitRuleNeedsFourBySixPixelsOfOverlap) {
    // The runner at rest, the same rectangle the layout test expects.
    const QRect runner(56, 504, 90, 72);
    const struct {
        const char* name;
        QRect obstacle;
        bool hit;
    } table[] = {
        {"3 wide", QRect(56 + 90 - 3, 518, 60, 58), false},
        {"4 wide", QRect(56 + 90 - 4, 518, 60, 58), true},
        {"5 high", QRect(100, 504 + 72 - 5, 60, 58), false},
        {"6 high", QRect(100, 504 + 72 - 6, 60, 58), true},
        {"touching", QRect(146, 518, 60, 58), false},
        {"apart", QRect(400, 518, 60, 58), false},
        {"inside", QRect(80, 520, 20, 20), true},
    };
    for (const auto& row : table) EXPECT_EQ(SuperSwineMan::isHit(row.obstacle, runner), row.hit) << row.name;
}

// Ticks and paints come from direct calls, not from the timers, so the run does not depend on the
// machine's speed. The runner stays at rest, so sooner or later an obstacle meets it.
TEST_F(SuperSwineManTest, RunningIntoAnObstacleEndsTheRoundWithTheResult) {
    SuperSwineMan* game = startGame();
    QImage canvas(game->size(), QImage::Format_ARGB32);
    for (int tick = 0; tick < 2000 && !game->isRoundOver(); ++tick) {
        game->changeBafflesPos();
        game->render(&canvas);
    }
    ASSERT_TRUE(game->isRoundOver());
    EXPECT_FALSE(game->frameTimer()->isActive());
    EXPECT_FALSE(game->repaintTimer()->isActive());
    EXPECT_FALSE(game->runningTimer()->isActive());
    EXPECT_NE(QWidget::keyboardGrabber(), game);
    auto* result = game->findChild<SuperSwineManResult*>();
    ASSERT_NE(result, nullptr);
    // The dialog is centred in the game: (1000 - 350) / 2 is 325 and (700 - 420) / 2 is 140.
    EXPECT_EQ(result->pos(), QPoint(325, 140));
    EXPECT_EQ(result->size(), QSize(350, 420));
    EXPECT_EQ(result->findChild<QLabel*>(QStringLiteral("SuperSwineManScore"))->text(),
              QStringLiteral("本局得分   %1").arg(game->currentScore()));
    // Ran into its front: dizzy.
    EXPECT_EQ(game->runner()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
              QPixmap(QStringLiteral(":/Image/OurNimbo/pig_giddiness.png"))
                  .scaled(90, 72)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32));
    // Space no longer jumps.
    pressKey(game, Qt::Key_Space);
    // The round is over, so the key press must leave the animation alone even though it reaches
    // the game directly, past the dialog.
    EXPECT_NE(game->jumpAnimation()->state(), QAbstractAnimation::Running);
    delete game;
}

// With 2 stored, points one and two leave it as it is; the third raises it to 3 and the fourth to
// 4. The store is checked inside the loop because the score has to be there without waiting for
// the round's end.
TEST_F(SuperSwineManTest, HighScoreIsStoredAtEachPoint) {
    GlobalConfig::GetInstance().SetHighestSuperSwine(2);
    SuperSwineMan* game = startGame();
    const int expected[] = {2, 2, 3, 4};
    for (int point = 0; point < 4; ++point) {
        game->onOneBaffleGoAway();
        EXPECT_EQ(game->currentScore(), point + 1);
        EXPECT_EQ(GlobalConfig::GetInstance().GetHighestSuperSwine(), expected[point]);
        EXPECT_EQ(game->highestScoreLabel()->text(), QStringLiteral("最高得分     %1").arg(expected[point]));
    }
    // Closing mid-round keeps what was stored.
    game->close();
    // Closing deletes the game through a deferred event, since it has the delete-on-close
    // attribute. Delivering that event here makes the deletion happen now; the pointer is dead
    // afterwards, so no delete follows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GlobalConfig::GetInstance().GetHighestSuperSwine(), 4);
}

TEST_F(SuperSwineManTest, SpaceJumpsOnceAtATimeAndHidesTheReminder) {
    SuperSwineMan* game = startGame();
    ASSERT_NE(game->reminder(), nullptr);
    pressKey(game, Qt::Key_A);
    EXPECT_NE(game->jumpAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(game->reminder()->isHidden());
    pressKey(game, Qt::Key_Space);
    EXPECT_EQ(game->jumpAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(game->jumpAnimation()->duration(), 500);
    // Halfway the runner is 504 - 314 = 190 pixels above its rest.
    EXPECT_EQ(game->jumpAnimation()->keyValueAt(0.5).toPoint(), QPoint(56, 314));
    EXPECT_TRUE(game->reminder()->isHidden());
    // This wait runs the event loop, so the game's own timers tick as well. An obstacle starts at
    // 1600 or farther and needs about 104 ticks of 20 ms to reach the runner's edge at 146,
    // roughly two seconds, by which time a jump of 500 ms has ended.
    ASSERT_TRUE(waitUntil([&] { return game->runner()->y() < 400; }));
    // A jump begun anew would count from 0 again, so a time that has not gone back shows that the
    // held key did not restart it.
    const int currentTime = game->jumpAnimation()->currentTime();
    pressKey(game, Qt::Key_Space, true);  // held: the running jump goes on
    EXPECT_GE(game->jumpAnimation()->currentTime(), currentTime);
    ASSERT_TRUE(waitUntil([&] { return game->jumpAnimation()->state() != QAbstractAnimation::Running; }));
    EXPECT_EQ(game->runner()->pos(), QPoint(56, 504));
    delete game;
}

// Hidden time is left out of the round. It is hidden at 6000 and shown at 60000, yet the elapsed
// time stays 6000 and becomes 7000 at clock 61000. Speed follows the elapsed time, not the clock:
// 6000 gives 15, where 60000 would have given far more.
TEST_F(SuperSwineManTest, HiddenGameStandsStillAndGoesOnWhenShown) {
    SuperSwineMan* game = startGame();
    for (int i = 0; i < 3; ++i) game->changeBafflesPos();
    now = 6000;
    const qint64 elapsed = game->elapsedMs();
    const int obstacles = game->obstacles().size();
    const int firstX = game->obstacles().first().position.x();
    game->hide();
    EXPECT_FALSE(game->frameTimer()->isActive());
    EXPECT_FALSE(game->repaintTimer()->isActive());
    EXPECT_NE(QWidget::keyboardGrabber(), game);
    now = 60000;  // a minute hidden
    // With its timers stopped nothing moves the game: what was posted before is all that can come.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(game->elapsedMs(), elapsed);
    EXPECT_EQ(game->currentSpeed(), 15);
    EXPECT_EQ(game->obstacles().size(), obstacles);
    EXPECT_EQ(game->obstacles().first().position.x(), firstX);
    EXPECT_EQ(game->currentScore(), 0);

    game->show();
    EXPECT_TRUE(game->frameTimer()->isActive());
    EXPECT_NE(QWidget::keyboardGrabber(), game);                // not taken again
    EXPECT_EQ(game->obstacles().first().position.x(), firstX);  // no new round
    now = 61000;
    EXPECT_EQ(game->elapsedMs(), elapsed + 1000);
    delete game;
}

// Both ways out of the dialog are covered: a released Space that starts the next round, and the
// close button that takes the game with it.
TEST_F(SuperSwineManTest, ResultSpaceGuardNextRoundAndClose) {
    SuperSwineMan* game = startGame();
    game->gameOver();
    // A QPointer turns null when its object is deleted, which lets the test see the deletion
    // without touching a dead dialog.
    QPointer<SuperSwineManResult> result = game->findChild<SuperSwineManResult*>();
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(QWidget::keyboardGrabber(), result.data());
    QSignalSpy next(result.data(), &SuperSwineManResult::nextRound);
    releaseKey(result, Qt::Key_Space);  // the Space that ended the round
    EXPECT_EQ(next.count(), 0);
    // The guard runs on real time, not on the test's clock, so the test has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return result->isReady(); }));
    releaseKey(result, Qt::Key_Space);
    EXPECT_EQ(next.count(), 1);
    // Delivers the old dialog's deletion now. It must be gone before the next gameOver, or
    // findChild could return it in place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(game->isRoundOver());
    EXPECT_TRUE(game->frameTimer()->isActive());
    EXPECT_EQ(game->currentScore(), 0);

    game->gameOver();
    result = game->findChild<SuperSwineManResult*>();
    ASSERT_FALSE(result.isNull());
    QPointer<SuperSwineMan> alive(game);
    result->findChild<QPushButton*>(QStringLiteral("SuperSwineManClose"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());  // the dialog's close button closes the whole game
}

// The checks follow the click directly: round, score, runner and keyboard are all back in place
// when the click returns, without an event loop in between.
TEST_F(SuperSwineManTest, NextRoundButtonStartsAgain) {
    SuperSwineMan* game = startGame();
    for (int i = 0; i < 3; ++i) game->onOneBaffleGoAway();
    game->gameOver();
    auto* result = game->findChild<SuperSwineManResult*>();
    ASSERT_NE(result, nullptr);
    result->findChild<QPushButton*>(QStringLiteral("SuperSwineManNext"))->click();
    EXPECT_FALSE(game->isRoundOver());
    EXPECT_EQ(game->currentScore(), 0);
    EXPECT_EQ(game->runner()->pos(), QPoint(56, 504));
    EXPECT_EQ(QWidget::keyboardGrabber(), game);
    delete game;
}

// The sounds are measured on the sink's monitor, so the test covers the whole way from the game to
// the sound server. Music and jump are measured one after the other, since a mixture could not be
// told apart.
TEST_F(SuperSwineManTest, JumpSoundAndMusicPlayIntoTheNullSink) {
    SkyvaneTest::PulseAudioSink& sink = GameEnvironment::instance()->sink();
    ASSERT_TRUE(sink.startRecording());
    SuperSwineMan* game = startGame();
    ASSERT_NE(game->musicPlayer(), nullptr);
    ASSERT_NE(game->jumpPlayer(), nullptr);
    EXPECT_EQ(game->musicPlayer()->repeat(), -1);

    ASSERT_TRUE(waitUntil([&] { return game->musicPlayer()->state() == Lyn::MediaPlayer::State::Playing; }));
    // The sink's monitor, taken in turns, until a good part of a second of music is on it.
    QByteArray music;
    // Each turn takes what was recorded, starts a new recording and measures all that has come in
    // so far. Pieces shorter than 300 ms thus add up until the length is enough.
    EXPECT_TRUE(waitUntil([&] {
        music += sink.stopRecording(0);
        sink.startRecording();
        return MediaTest::measureTone(music, SkyvaneTest::PulseAudioSink::kRecordRate, 0.02).lengthMs > 300;
    }));
    // The last turn left a recording running; it is ended and its bytes are dropped.
    sink.stopRecording(0);
    const MediaTest::ToneMeasure heard = MediaTest::measureTone(music, SkyvaneTest::PulseAudioSink::kRecordRate, 0.02);
    EXPECT_TRUE(heard.found) << "no music on the sink";
    EXPECT_GT(heard.lengthMs, 300);

    // The jump sound on its own: the music stops first.
    game->musicPlayer()->stop();
    // Stopping is not finished when stop() returns, so the player is waited for before the sink is
    // listened to.
    ASSERT_TRUE(waitUntil([&] { return !game->musicPlayer()->isRunning(); }));
    // Its last sound leaves the sink first: a tenth of a second of the monitor without it.
    ASSERT_TRUE(sink.startRecording());
    QByteArray tail;
    ASSERT_TRUE(waitUntil([&] {
        tail += sink.stopRecording(0);
        sink.startRecording();
        // Samples times two bytes: a rate of 8000 would give 800 samples and 1600 bytes. The size
        // check below is needed because right() returns a shorter tail whole, and a few quiet
        // bytes would then pass for 100 ms of silence.
        const int window = SkyvaneTest::PulseAudioSink::kRecordRate / 10 * 2;  // 100 ms of 16-bit samples
        return tail.size() >= window &&
               !MediaTest::measureTone(tail.right(window), SkyvaneTest::PulseAudioSink::kRecordRate, 0.02).found;
    }));
    ASSERT_TRUE(sink.startRecording());
    pressKey(game, Qt::Key_Space);
    ASSERT_TRUE(
        waitUntil([&] { return game->jumpPlayer()->mediaStatus() == Lyn::MediaPlayer::MediaStatus::End; }));
    const QByteArray jump = sink.stopRecording();
    const MediaTest::ToneMeasure boing = MediaTest::measureTone(jump, SkyvaneTest::PulseAudioSink::kRecordRate, 0.02);
    ASSERT_TRUE(boing.found) << "no jump sound on the sink";
    // 280 ms that fade away: audible for a good half of it.
    EXPECT_GT(boing.lengthMs, 100);
    EXPECT_LT(boing.lengthMs, 320);
    // A sweep from 320 to 960 Hz: its middle lies between.
    EXPECT_GT(boing.frequencyHz, 350);
    EXPECT_LT(boing.frequencyHz, 950);
    delete game;
}

// A sound file that is not there costs that one player and nothing else: the music player is null,
// the jump player exists, and the round runs.
TEST_F(SuperSwineManTest, MissingMusicLeavesTheGameSilentWithOneLogLine) {
    // The music is moved aside for this test only (no other test of this binary runs meanwhile).
    const QString music =
        PPathManager::getInstance()->getResourceDir() + QString::fromLatin1(SuperSwineMan::kMusicFile);
    const QString aside = music + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(music, aside));
    // The destructor puts the file back however the test ends, a failed ASSERT included, which
    // returns early. It is made after the rename has succeeded, so there is a file to bring back.
    struct Restore {
        QString from, to;
        ~Restore() { QFile::rename(from, to); }
    } restore{aside, music};
    QStringList lines;
    SuperSwineMan* game = nullptr;
    {
        // The game has to start while this object lives, as the line is logged during the start.
        // The lines are copied out before the block ends.
        const SkyvaneTest::RuvLogLines log;
        game = startGame();
        lines = log.lines();
    }
    EXPECT_EQ(game->musicPlayer(), nullptr);
    EXPECT_NE(game->jumpPlayer(), nullptr);
    EXPECT_EQ(lines.filter(QStringLiteral("sound missing")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("sound missing")).first().contains(QStringLiteral("background.mp3")));
    EXPECT_FALSE(game->isRoundOver());  // the round runs all the same
    EXPECT_TRUE(game->frameTimer()->isActive());
    delete game;
}
