// The media player against streams of the loopback HTTPS service: a throttled mp3 and a clip, seeking
// in it, TLS verified against the configured CA (an untrusted server is refused), and a stream
// that stalls or breaks off: the Stalled status, an error, then the stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <ostream>

#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "NetTestEnvironment.h"
#include "StaticFileEndpoint.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::MediaError;
using Lyn::MediaPlayer;
using MediaTest::Fixtures;
using MediaTest::ManualClock;
using MediaTest::RecordingSink;
using SkyvaneServers::StaticFileEndpoint;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

// Adds nothing to the base; it gives these cases a suite name of their own.
class MediaPlayerNetTest : public SkyvaneNetTest::NetTest {};

TEST_F(MediaPlayerNetTest, PlaysAThrottledMp3StreamToItsEnd) {
    StaticFileEndpoint file(service(), "/media/tone.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->mp3()));
    file.setThrottle(2048, 20);
    MediaPlayer player;
    // The spies are attached before play(), so no early signal is missed.
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    QSignalSpy errors(&player, &MediaPlayer::error);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(file.url());
    player.play();
    ASSERT_TRUE(waitForSignal(loaded));
    EXPECT_NEAR(player.duration(), Fixtures::kToneMs, 80);
    ASSERT_TRUE(waitForSignal(stopped));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::End);
    // A lower bound only, since FFmpeg may ask for the file more than once.
    EXPECT_GE(file.getCount(), 1);
}

TEST_F(MediaPlayerNetTest, PlaysAClipStreamWithItsPicturesInOrder) {
    StaticFileEndpoint file(service(), "/media/short.mp4");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->shortClip()));
    MediaPlayer player;
    RecordingSink sink;
    player.setFrameSink(&sink);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(file.url());
    player.play();
    ASSERT_TRUE(waitForSignal(stopped));
    const QVector<RecordingSink::Delivery> d = sink.deliveries();
    ASSERT_FALSE(d.isEmpty());
    // Strictly rising numbers rule out a repeated or backward picture, but allow gaps where a late
    // one was skipped.
    for (int i = 1; i < d.size(); ++i) EXPECT_GT(d[i].number, d[i - 1].number);
    // Numbers count from 0, so 14 is the last of the clip's 15 pictures.
    EXPECT_EQ(d.last().number, 14);
}

TEST_F(MediaPlayerNetTest, SeekMovesAStreamOn) {
    StaticFileEndpoint file(service(), "/media/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    MediaPlayer player;
    ManualClock clock;
    // With this clock the time moves only when the test advances it.
    player.setClockSource(clock.source());
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    player.setSource(file.url());
    player.play();
    // Waits for the first state change, so the seek meets a stream that is already under way and
    // not one still opening.
    ASSERT_TRUE(waitForSignal(states));
    player.seek(20000);
    // The player starts there; its clock starts again (it has looked at the time twice since), then moves.
    ASSERT_TRUE(waitUntil([&] {
        // Searches the whole list, because positions from before the seek may come first.
        return std::any_of(positions.begin(), positions.end(),
                           [](const QList<QVariant>& args) { return args.at(0).toLongLong() == 20000; });
    }));
    const int reads = clock.reads();
    // Advancing before the restarted clock has taken its start would fold the 100 ms into that
    // start, and the position would never reach 20100.
    ASSERT_TRUE(waitUntil([&] { return clock.reads() >= reads + 2; }));
    clock.advanceMs(100);
    ASSERT_TRUE(waitUntil([&] { return player.position() >= 20100; }));
    // The upper bound catches a position that jumps ahead instead of following the clock.
    EXPECT_LT(player.position(), 22000);
    // Playback goes on from there (FFmpeg reads forward or asks for a range, as it finds cheaper).
    const qint64 at = player.position();
    clock.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return player.position() >= at + 300; }));
    player.stop();
}

TEST_F(MediaPlayerNetTest, UntrustedServerIsRefused) {
    // Path and content match the throttled mp3 case, so a failure to open comes from the server's
    // certificate and not from a missing file.
    StaticFileEndpoint file(SkyvaneNetTest::NetTestEnvironment::instance()->untrusted(), "/media/tone.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->mp3()));
    MediaPlayer player;
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    QSignalSpy errors(&player, &MediaPlayer::error);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(file.url());
    player.play();
    ASSERT_TRUE(waitForSignal(errors));
    EXPECT_EQ(errors.at(0).at(0).value<MediaError>().error(), MediaError::OpenFailed);
    // The stop follows an error even when the source never loaded.
    ASSERT_TRUE(waitForSignal(stopped));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(file.getCount(), 0);  // nothing asked for over the unverified connection
}

TEST_F(MediaPlayerNetTest, RedirectToALocalFileIsRefused) {
    StaticFileEndpoint file(service(), "/media/moved.wav");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->wav()));
    // The target is a real, playable file: if the redirect were followed, loaded() would come. The
    // failure therefore shows the refusal and not a bad path.
    const QByteArray local = "file://" + QFile::encodeName(Fixtures::instance()->wav());
    // Replaces the whole reply, so the content set above is not served. The address is captured by
    // value because the hook runs later, when a request arrives.
    file.setReplyHook([local](const SkyvaneServers::ServedRequest&, SkyvaneServers::ServedReply& reply) {
        reply = SkyvaneServers::ServedReply::raw(302, QByteArray()).withHeader("Location", local);
    });
    MediaPlayer player;
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    QSignalSpy errors(&player, &MediaPlayer::error);
    player.setSource(file.url());
    player.play();
    ASSERT_TRUE(waitForSignal(errors));
    // The https source itself is acceptable and fails while opening, hence OpenFailed;
    // ProtocolRefused is what a source with a refused scheme of its own gives.
    EXPECT_EQ(errors.at(0).at(0).value<MediaError>().error(), MediaError::OpenFailed);
    EXPECT_EQ(loaded.count(), 0);
}

struct StallCase {
    const char* name;
    int stallMs;  // silent for this long, then the connection closes
};

// GoogleTest finds this by argument type and prints the name; otherwise it would dump the raw
// bytes of the struct, pointer included.
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface and not TestWithParam, which would bring in a second testing::Test base
// beside the one from NetTest.
class MediaPlayerStallTest : public SkyvaneNetTest::NetTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(MediaPlayerStallTest, StalledStreamGivesTheStatusAnErrorAndStops) {
    const StallCase c = GetParam();
    StaticFileEndpoint file(service(), "/media/long.mp3");
    file.setContent(SkyvaneTest::readFile(Fixtures::instance()->longMp3()));
    file.setStall(c.stallMs, 24000);  // the first six seconds come, then nothing
    MediaPlayer player;
    // Lies between the two stall lengths, so each case ends another way. With 20000 the player's
    // own timeout strikes first; with 100 the connection closes before it. Both must be reported
    // as Stalled.
    player.setInterruptTimeout(400);
    QSignalSpy errors(&player, &MediaPlayer::error);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    QSignalSpy statuses(&player, &MediaPlayer::mediaStatusChanged);
    MediaPlayer::MediaStatus statusAtError = MediaPlayer::MediaStatus::NoMedia;
    // Takes the status while the error is being delivered, since it may have moved on by the time
    // the wait below returns. The initial NoMedia makes the check fail if this handler never ran.
    QObject::connect(&player, &MediaPlayer::error, [&] { statusAtError = player.mediaStatus(); });
    player.setSource(file.url());
    player.play();
    ASSERT_TRUE(waitForSignal(errors));
    EXPECT_EQ(errors.at(0).at(0).value<MediaError>().error(), MediaError::Stalled);
    EXPECT_EQ(statusAtError, MediaPlayer::MediaStatus::Stalled);
    ASSERT_TRUE(waitForSignal(stopped));
    EXPECT_FALSE(player.isRunning());
}

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, hence "breaks_off".
INSTANTIATE_TEST_SUITE_P(Stalls, MediaPlayerStallTest,
                         ::testing::Values(StallCase{"silent", 20000}, StallCase{"breaks_off", 100}),
                         [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });
