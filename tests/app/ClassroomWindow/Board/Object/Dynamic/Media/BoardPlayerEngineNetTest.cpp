// The board's media engine against the loopback HTTPS service: an audio URL streams while its copy
// downloads and switches to the copy mid-play (no finished()), a paused switch only changes the source,
// a cached "MP3" URL plays again without the server, setPos before play, two engines and the playing id,
// bounded stall reloads with growing delays, the copy's size limit, and the covers of both clip shapes.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <memory>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"
#include "Common/core/PPathManager.h"
#include "MediaTestSupport.h"
#include "NetTestEnvironment.h"
#include "StaticFileEndpoint.h"
#include "TempHome.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"

using Lyn::BoardPlayerCapture;
using Lyn::BoardPlayerEngine;
using Lyn::MediaPlayer;
using MediaTest::Fixtures;
using SkyvaneServers::MediaFixtures;
using SkyvaneServers::StaticFileEndpoint;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

namespace {

QList<int> intsOf(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& args : spy) values << args.at(0).toInt();
    return values;
}

// Short reload delays and capture time-out, so those cases run in a moment; reads keep the program's
// interrupt time, which a throttled stream on a loaded machine never comes near.
BoardPlayerEngine::Settings quickSettings() {
    BoardPlayerEngine::Settings settings;
    settings.reloadDelaysMs = {50, 100, 200, 300, 400};
    settings.captureTimeoutMs = 500;
    return settings;
}

QString cachePathOf(const QString& url, const QString& suffix) {
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(url.toLocal8Bit(), QCryptographicHash::Md5).toHex());
    return PPathManager::getInstance()->joinUserCachePath(QStringLiteral("media"), digest + QLatin1Char('.') + suffix);
}

// The program's copy of a sound (its own requests carry its "lyn-version" header) comes in pieces that
// would take some 48 s, until the test lets the rest go (releaseThrottled); the player's stream (FFmpeg's
// requests) comes at once.
void throttleTheCopyOnly(StaticFileEndpoint& file) {
    file.setThrottle(256, 100);
    file.setReplyHook([](const SkyvaneServers::ServedRequest& request, SkyvaneServers::ServedReply& reply) {
        if (request.header("lyn-version").isEmpty()) reply.chunkBytes = 0;
    });
}

}  // namespace

class BoardPlayerEngineNetTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PPathManager::getInstance()->setUserId(QStringLiteral("engine_tester"));
        PCourseManager::getInstance()->uninitialize();
    }
    void TearDown() override {
        PCourseManager::getInstance()->uninitialize();
        NetTest::TearDown();
    }
};

TEST_F(BoardPlayerEngineNetTest, AudioStreamsWhileItsCopyDownloadsThenPlaysOnFromTheCopy) {
    StaticFileEndpoint file(service(), "/media/switch/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    // The copy comes in slow pieces until the stream has played a second and the test lets the rest go.
    throttleTheCopyOnly(file);
    BoardPlayerEngine engine;
    engine.setSettings(quickSettings());
    QSignalSpy positions(&engine, &BoardPlayerEngine::posChanged);
    QSignalSpy finished(&engine, &BoardPlayerEngine::finished);
    engine.setFile(file.url());
    const QString copy = cachePathOf(file.url(), QStringLiteral("mp3"));
    EXPECT_EQ(engine.filePath(), copy);
    EXPECT_EQ(engine.player()->file(), file.url());  // streams at once
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return engine.pos() >= 1; }));
    EXPECT_EQ(engine.player()->file(), file.url());  // still the stream: the copy is on its way
    file.releaseThrottled();
    ASSERT_TRUE(waitUntil([&] { return engine.player()->file() == copy; }));
    const int atSwitch = engine.pos();
    EXPECT_GE(atSwitch, 1);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".tmp")));
    // The copy plays on from where the stream was: no finished(), no position back at the start.
    const int before = positions.count();
    ASSERT_TRUE(waitUntil([&] { return engine.pos() >= atSwitch + 1 && positions.count() > before + 5; }));
    EXPECT_EQ(finished.count(), 0);
    const QList<int> later = intsOf(positions).mid(before);
    for (int p : later) EXPECT_GE(p, atSwitch - 1);
    EXPECT_TRUE(engine.isPlaying());
    QFile::remove(copy);
}

TEST_F(BoardPlayerEngineNetTest, CopyFinishingWhilePausedOnlyChangesTheSource) {
    StaticFileEndpoint file(service(), "/media/paused/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    // The copy comes in slow pieces until the player is paused, then the rest goes.
    throttleTheCopyOnly(file);
    BoardPlayerEngine engine;
    engine.setSettings(quickSettings());
    QSignalSpy states(engine.player(), &MediaPlayer::stateChanged);
    engine.setFile(file.url());
    const QString copy = cachePathOf(file.url(), QStringLiteral("mp3"));
    engine.play();
    ASSERT_TRUE(waitForSignal(states));
    engine.pause();
    ASSERT_TRUE(waitUntil([&] { return engine.player()->state() == MediaPlayer::State::Paused; }));
    EXPECT_EQ(engine.player()->file(), file.url());
    file.releaseThrottled();
    ASSERT_TRUE(waitUntil([&] { return engine.player()->file() == copy; }));
    const int statesAtSwitch = states.count();
    EXPECT_TRUE(engine.isRunning());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.player()->state(), MediaPlayer::State::Paused);
    // The player takes its commands in order: a start or stop of the switch would come before the answer
    // to this resume. So the resume's Playing is the one state since the switch: not started, not stopped.
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return states.count() > statesAtSwitch; }));
    ASSERT_EQ(states.count(), statesAtSwitch + 1);
    EXPECT_EQ(states.last().at(0).value<MediaPlayer::State>(), MediaPlayer::State::Playing);
    QFile::remove(copy);
}

TEST_F(BoardPlayerEngineNetTest, CachedMp3InCapitalsPlaysAgainWithoutTheServer) {
    StaticFileEndpoint file(service(), "/media/cached/TONE.MP3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->mp3()));
    const QString copy = cachePathOf(file.url(), QStringLiteral("mp3"));
    QFile::remove(copy);
    {
        BoardPlayerEngine first;
        first.setFile(file.url());
        EXPECT_TRUE(first.filePath().endsWith(QStringLiteral(".mp3")));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(copy); }));
    }
    // The server is gone for this file; the copy plays, and the URL is neither asked for nor logged.
    file.setGetStatus(503);
    file.resetCounts();
    SkyvaneNetTest::LogCapture log;
    BoardPlayerEngine second;
    QSignalSpy finished(&second, &BoardPlayerEngine::finished);
    QSignalSpy times(&second, &BoardPlayerEngine::timeChanged);
    second.setFile(file.url());
    EXPECT_EQ(second.player()->file(), copy);
    second.play();
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(intsOf(times), QList<int>{1});
    EXPECT_EQ(file.getCount(), 0);
    EXPECT_EQ(file.headCount(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("file=")));
    QFile::remove(copy);
}

TEST_F(BoardPlayerEngineNetTest, VideoUrlStreamsAndIsNeverCopied) {
    StaticFileEndpoint file(service(), "/media/video/short.mp4");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->shortClip()));
    BoardPlayerEngine engine;
    engine.setFile(file.url());
    EXPECT_TRUE(engine.filePath().isEmpty());
    EXPECT_EQ(engine.player()->file(), file.url());
    QSignalSpy finished(&engine, &BoardPlayerEngine::finished);
    engine.play();
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(engine.pos(), 0);  // a stop that was no stall resets the position
    EXPECT_EQ(file.getCount(), 1);
}

TEST_F(BoardPlayerEngineNetTest, StalledStreamIsReloadedFiveTimesWithGrowingDelaysThenStaysStopped) {
    StaticFileEndpoint file(service(), "/media/stall/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    file.setStall(20000, 2000);  // half a second of sound, then nothing
    // The player asks with a range; the copy's download (which stalls as well) without one.
    const auto playerLoads = [&file] {
        int loads = 0;
        for (const StaticFileEndpoint::RangeRequest& request : file.rangeRequests()) loads += !request.range.isEmpty();
        return loads;
    };
    // The program's settings: a stall is two seconds without data, which an open on the loopback never
    // comes near. The waits before the reloads are the test's: it is told each delay and ends the wait.
    BoardPlayerEngine engine;
    const BoardPlayerEngine::Settings settings;
    QVector<int> waits;
    QVector<bool> waitedAfterAStall;
    engine.setReloadWait([&](int delayMs) {
        waits << delayMs;
        waitedAfterAStall << (engine.player()->mediaStatus() == MediaPlayer::MediaStatus::Stalled &&
                              !engine.player()->isRunning());
    });
    QSignalSpy finished(&engine, &BoardPlayerEngine::finished);
    engine.setFile(Fixtures::instance()->longMp3());  // a local file first: setFile again switches
    engine.setFile(file.url() + QStringLiteral("?v=1"));
    engine.play();
    for (int reload = 1; reload <= settings.reloadDelaysMs.size(); ++reload) {
        SCOPED_TRACE(reload);
        ASSERT_TRUE(waitUntil([&] { return waits.size() == reload; }));
        // The wait holds the reload back: the stream was asked for once per load so far.
        EXPECT_EQ(playerLoads(), reload);
        EXPECT_EQ(finished.count(), 0);
        engine.reloadNow();
    }
    // The first load and five reloads stalled; after the sixth stall no wait starts, it stays stopped and
    // shows as ended.
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(waits, settings.reloadDelaysMs);
    EXPECT_EQ(waitedAfterAStall, QVector<bool>(waits.size(), true));
    EXPECT_EQ(playerLoads(), 6);
    EXPECT_FALSE(engine.isRunning());
    // Played anew, it loads once more (the seventh request, so none came on its own after the stop) and
    // counts its reloads from the first delay again.
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return waits.size() == settings.reloadDelaysMs.size() + 1; }));
    EXPECT_EQ(playerLoads(), 7);
    EXPECT_EQ(waits.last(), settings.reloadDelaysMs.first());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(BoardPlayerEngineNetTest, CopyOverTheLimitIsDroppedAndPlaybackStaysOnTheStream) {
    StaticFileEndpoint file(service(), "/media/big/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    file.setThrottle(8192, 20);
    BoardPlayerEngine engine;
    BoardPlayerEngine::Settings settings = quickSettings();
    settings.maxCacheBytes = 32 * 1024;
    engine.setSettings(settings);
    QSignalSpy finished(&engine, &BoardPlayerEngine::finished);
    engine.setFile(file.url());
    const QString copy = cachePathOf(file.url(), QStringLiteral("mp3"));
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return engine.pos() >= 3; }));
    EXPECT_EQ(engine.player()->file(), file.url());
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".tmp")));
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(BoardPlayerEngineNetTest, ReplaySpeedAppliesWhenTheEngineStarts) {
    PCourseManager::getInstance()->setCurrentCourseEnterType(false);
    PCourseManager::getInstance()->setCurrentReplaySpeed(2.0f);
    BoardPlayerEngine engine;
    engine.setFile(Fixtures::instance()->wav());
    QSignalSpy finished(&engine, &BoardPlayerEngine::finished);
    engine.play();
    EXPECT_DOUBLE_EQ(engine.player()->speed(), 2.0);
    // The same tone at its own speed, started once the engine's sound is under way: the engine's half as
    // long a play ends first, however slow the machine is to start either of them.
    ASSERT_TRUE(waitUntil([&] { return engine.player()->position() > 0; }));
    MediaPlayer ownSpeed;
    QSignalSpy ownSpeedStopped(&ownSpeed, &MediaPlayer::stopped);
    ownSpeed.setSource(Fixtures::instance()->wav());
    ownSpeed.play();
    ASSERT_TRUE(waitForSignal(finished));
    EXPECT_EQ(ownSpeedStopped.count(), 0);
    EXPECT_TRUE(ownSpeed.isRunning());
    EXPECT_DOUBLE_EQ(engine.player()->speed(), 2.0);
}

TEST_F(BoardPlayerEngineNetTest, LiveCourseKeepsItsOwnSpeedAndAResumeKeepsTheReplaySpeedAlone) {
    PCourseManager::getInstance()->setCurrentReplaySpeed(2.0f);  // a live course: not applied
    BoardPlayerEngine engine;
    engine.setFile(Fixtures::instance()->longMp3());
    QSignalSpy states(engine.player(), &Lyn::MediaPlayer::stateChanged);
    engine.play();
    EXPECT_DOUBLE_EQ(engine.player()->speed(), 1.0);
    ASSERT_TRUE(waitForSignal(states));
    engine.pause();
    PCourseManager::getInstance()->setCurrentCourseEnterType(false);
    engine.play();  // resumes only
    EXPECT_DOUBLE_EQ(engine.player()->speed(), 1.0);
}

TEST_F(BoardPlayerEngineNetTest, SetPosBeforePlayIsWhereTheFirstPlayStarts) {
    for (int start : {25, 0}) {
        SCOPED_TRACE(start);
        BoardPlayerEngine engine;
        QSignalSpy positions(&engine, &BoardPlayerEngine::posChanged);
        engine.setFile(Fixtures::instance()->longMp3());
        engine.setPos(start);
        EXPECT_EQ(engine.pos(), start);
        engine.play();
        ASSERT_TRUE(waitUntil([&] { return positions.count() >= 4; }));
        const QList<int> reported = intsOf(positions);
        EXPECT_GE(reported.last(), start);
        EXPECT_LE(reported.last(), start + 1);
        EXPECT_GE(engine.player()->position(), start * 1000);
    }
}

TEST_F(BoardPlayerEngineNetTest, OnlyTheEngineOfThePlayingIdKeepsPlaying) {
    BoardPlayerEngine seven;
    BoardPlayerEngine other;
    seven.setId(7);
    other.setId(8);
    for (BoardPlayerEngine* e : {&seven, &other}) {
        e->setPlayingId(7);
        e->setFile(Fixtures::instance()->longMp3());
        e->play();
    }
    QSignalSpy otherPositions(&other, &BoardPlayerEngine::posChanged);
    ASSERT_TRUE(waitForSignal(otherPositions));
    ASSERT_TRUE(waitUntil([&] { return other.player()->state() == MediaPlayer::State::Paused; }));
    EXPECT_FALSE(other.isPlaying());
    EXPECT_TRUE(other.isRunning());
    const int sevenAt = seven.pos();
    ASSERT_TRUE(waitUntil([&] { return seven.pos() > sevenAt; }));
    EXPECT_TRUE(seven.isPlaying());
}

struct CoverCase {
    const char* name;
    QSize size;
};

// The clip's file name in gtest's listings and messages (instead of the struct's bytes).
void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }

class BoardPlayerCaptureNetTest : public BoardPlayerEngineNetTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BoardPlayerCaptureNetTest, CoverIsTheFirstPictureCutTo512By288) {
    const CoverCase c = GetParam();
    StaticFileEndpoint file(service(), QByteArray("/media/cover/") + c.name);
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->path(QString::fromLatin1(c.name))));
    auto* engine = new BoardPlayerEngine;
    auto* capture = new BoardPlayerCapture;
    // The program's own time-outs: the first picture of a 1080p stream may take a while on a loaded machine.
    QSignalSpy finished(capture, &BoardPlayerCapture::finished);
    engine->setFile(file.url());
    engine->setCapture(capture);
    EXPECT_TRUE(engine->player()->isMute());
    engine->play();
    ASSERT_TRUE(waitForSignal(finished));
    const QString path = finished.at(0).at(0).toString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("VideoSnapshot_")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(PPathManager::getInstance()->getUserCacheRootPath()).absolutePath());
    // Once the cover is saved the capture's player stops.
    ASSERT_TRUE(waitUntil([&] { return !engine->isRunning(); }));

    const QImage cover(path);
    ASSERT_EQ(cover.size(), QSize(512, 288));
    EXPECT_EQ(qAlpha(cover.pixel(0, 0)), 0);  // rounded corner
    EXPECT_EQ(qAlpha(cover.pixel(256, 144)), 255);
    const QImage expected = BoardPlayerCapture::processPixmap(MediaFixtures::framePicture(0, c.size));
    double difference = 0;
    int samples = 0;
    for (int y = 20; y < 268; y += 4) {
        for (int x = 20; x < 492; x += 4) {
            const QRgb a = cover.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            samples += 3;
        }
    }
    EXPECT_LT(difference / samples, 6.0);
    QFile::remove(path);
    delete capture;
    delete engine;
}

INSTANTIATE_TEST_SUITE_P(Clips, BoardPlayerCaptureNetTest,
                         ::testing::Values(CoverCase{"landscape.mp4", QSize(1920, 1080)},
                                           CoverCase{"portrait.mp4", QSize(1080, 1920)}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                             return std::string(info.param.name).substr(0, std::string(info.param.name).find('.'));
                         });

TEST_F(BoardPlayerEngineNetTest, CaptureWithoutAPictureStopsItsPlayerAfterTheTimeOut) {
    BoardPlayerEngine engine;
    BoardPlayerCapture capture;
    engine.setSettings(quickSettings());
    QSignalSpy finished(&capture, &BoardPlayerCapture::finished);
    engine.setFile(Fixtures::instance()->longMp3());  // sound only: no picture ever comes
    engine.setCapture(&capture);
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return engine.isRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !engine.isRunning(); }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(capture.cover().isNull());
}

TEST(BoardPlayerCaptureTest, CoversOfOneSecondGetTheirOwnNames) {
    QTemporaryDir dir;
    BoardPlayerCapture first;
    BoardPlayerCapture second;
    first.setFolder(dir.path());
    second.setFolder(dir.path());
    QSignalSpy a(&first, &BoardPlayerCapture::finished);
    QSignalSpy b(&second, &BoardPlayerCapture::finished);
    const QImage picture = MediaFixtures::framePicture(3, QSize(640, 360));
    first.receiveFrame(picture);
    second.receiveFrame(picture);
    first.receiveFrame(MediaFixtures::framePicture(4, QSize(640, 360)));  // a cover exists: ignored
    ASSERT_EQ(a.count(), 1);
    ASSERT_EQ(b.count(), 1);
    EXPECT_NE(a.at(0).at(0).toString(), b.at(0).at(0).toString());
    EXPECT_TRUE(QFile::exists(a.at(0).at(0).toString()));
    EXPECT_TRUE(QFile::exists(b.at(0).at(0).toString()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(BoardPlayerCaptureTest, UnwritableFolderTriesAgainWithTheNextPicture) {
    BoardPlayerCapture capture;
    capture.setFolder(QStringLiteral("/proc/skyvane-no-such-folder"));
    QSignalSpy finished(&capture, &BoardPlayerCapture::finished);
    capture.receiveFrame(MediaFixtures::framePicture(0, QSize(640, 360)));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(capture.cover().isNull());
    QTemporaryDir dir;
    capture.setFolder(dir.path());
    capture.receiveFrame(MediaFixtures::framePicture(1, QSize(640, 360)));
    EXPECT_EQ(finished.count(), 1);
}
