// The media layer's parts: source parsing, the tempo (Sonic) and the wall clock (injected time), the CA bundle
// handed to FFmpeg's TLS, FFmpeg's allocation limit and the compiled-in resource source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <cmath>

#include "Common/media/MediaCaBundle.h"
#include "Common/media/MediaClock.h"
#include "Common/media/MediaInput.h"
#include "Common/media/MediaPlayer.h"
#include "Common/media/MediaSource.h"
#include "Common/media/MediaTempo.h"
#include "TestWait.h"

extern "C" {
#include <libavutil/mem.h>
}

using Lyn::MediaSource;

TEST(MediaSourceTest, TextsParseByTheirForm) {
    // Each row gives the text, then the expected kind, location and FFmpeg address. The resource
    // spellings all reduce to the ":/" form and have no FFmpeg address. Files get an explicit
    // "file:" prefix, also where the name holds a colon. Schemes match in either case but keep
    // their spelling, and ftp still parses as a Url, so parsing alone does not reject a protocol.
    const struct {
        const char* text;
        MediaSource::Kind kind;
        const char* location;
        const char* ffmpeg;
    } table[] = {
        {"qrc:/sound/jump.wav", MediaSource::Kind::Resource, ":/sound/jump.wav", ""},
        {"qrc:sound/jump.wav", MediaSource::Kind::Resource, ":/sound/jump.wav", ""},
        {":/sound/jump.wav", MediaSource::Kind::Resource, ":/sound/jump.wav", ""},
        {"/tmp/a b/课.mp3", MediaSource::Kind::File, "/tmp/a b/课.mp3", "file:/tmp/a b/课.mp3"},
        {"file:///tmp/x.mp4", MediaSource::Kind::File, "/tmp/x.mp4", "file:/tmp/x.mp4"},
        {"/tmp/a:b.mp3", MediaSource::Kind::File, "/tmp/a:b.mp3", "file:/tmp/a:b.mp3"},
        {"https://h.example/v.mp4?sign=1", MediaSource::Kind::Url, "https://h.example/v.mp4?sign=1",
         "https://h.example/v.mp4?sign=1"},
        {"HTTP://h.example/a.MP3", MediaSource::Kind::Url, "HTTP://h.example/a.MP3", "HTTP://h.example/a.MP3"},
        {"ftp://h.example/a.mp3", MediaSource::Kind::Url, "ftp://h.example/a.mp3", "ftp://h.example/a.mp3"},
        {"", MediaSource::Kind::None, "", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const MediaSource source = MediaSource::fromText(QString::fromUtf8(row.text));
        EXPECT_EQ(source.kind(), row.kind);
        EXPECT_EQ(source.location(), QString::fromUtf8(row.location));
        EXPECT_EQ(source.ffmpegUrl(), QByteArray(row.ffmpeg));
    }
    // Equality compares what was parsed, not the text that was typed.
    EXPECT_EQ(MediaSource::fromText(QStringLiteral("qrc:/a.wav")), MediaSource::fromText(QStringLiteral(":/a.wav")));
    EXPECT_EQ(MediaSource::fromData("ab").kind(), MediaSource::Kind::Memory);
    // Both have the same kind and size, so only a comparison of the bytes tells them apart.
    EXPECT_NE(MediaSource::fromData("ab"), MediaSource::fromData("ac"));
}

TEST(MediaTempoTest, SpeedOnePassesSamplesAsTheyAreAndOneAndAHalfShortensThem) {
    QByteArray samples(48000 * 4, Qt::Uninitialized);  // one second of stereo 16-bit
    auto* s = reinterpret_cast<qint16*>(samples.data());
    // A 500 Hz tone, the same in both channels: 96 frames a period, with a peak of 8000 that stays
    // well inside the 16-bit range.
    for (int i = 0; i < 48000; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 500 * i / 48000.0));
    Lyn::MediaTempo tempo;
    tempo.configure(48000, 2);
    // No speed has been set yet, so this checks the default: output equal byte for byte.
    EXPECT_EQ(tempo.process(samples), samples);
    tempo.setSpeed(1.5);
    QByteArray out;
    // Ten parts of 19200 bytes (4800 whole frames) each, so the tempo has to carry its state from
    // one call to the next.
    for (int part = 0; part < 10; ++part)
        out += tempo.process(samples.mid(part * samples.size() / 10, samples.size() / 10));
    // Fetches what the tempo still holds after the last part; without it the total could fall
    // short.
    out += tempo.drain();
    // Four bytes make one stereo frame: 48000 / 1.5 = 32000 frames are expected, give or take 960.
    EXPECT_NEAR(out.size() / 4, 48000 / 1.5, 48000 * 0.02);
    // Speeds outside the range are clamped to its ends, and zero counts as too slow, not as a
    // pause.
    tempo.setSpeed(10);
    EXPECT_EQ(tempo.speed(), Lyn::MediaTempo::kMaxSpeed);
    tempo.setSpeed(0);
    EXPECT_EQ(tempo.speed(), Lyn::MediaTempo::kMinSpeed);
}

TEST(MediaClockTest, RunsAtTheSpeedAndStandsWhilePaused) {
    // Microseconds. The source starts at a value other than the media position, so a clock that
    // returned raw source time would fail at once.
    qint64 now = 1000000;
    Lyn::MediaClock clock;
    clock.setTimeSource([&now] { return now; });
    clock.start(5000000);
    EXPECT_EQ(clock.nowUs(), 5000000);
    now += 1000000;
    EXPECT_EQ(clock.nowUs(), 6000000);
    clock.setPaused(true);
    // These three seconds pass while paused and must not show up later: after resuming, the clock
    // goes on from 6000000.
    now += 3000000;
    EXPECT_EQ(clock.nowUs(), 6000000);
    clock.setPaused(false);
    // The new speed counts only from here on: 6000000 + 500000 * 2 = 7000000. Scaling the time
    // already played as well would give a larger value.
    clock.setSpeed(2.0);
    now += 500000;
    EXPECT_EQ(clock.nowUs(), 7000000);
    clock.stop();
    EXPECT_FALSE(clock.isRunning());
}

TEST(MediaCaBundleTest, HoldsTheSystemStoreAndTheExtraCa) {
    QTemporaryDir dir;
    // Points the user cache at the temporary folder, so bundles cached there go away with it.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    // The steps below take the first two system certificates as their extra ones.
    ASSERT_GE(system.size(), 2);
    const QString extra = dir.filePath(QStringLiteral("extra.pem"));
    {
        // The inner scope closes the file, which writes out its buffer before bundleFor() reads
        // it.
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(system.at(0).toPem());
    }
    const QString bundle = Lyn::MediaCaBundle::bundleFor(extra);
    ASSERT_FALSE(bundle.isEmpty());
    // The extra certificate is a copy of one in the system store and still adds one: the bundle
    // joins the two lists without dropping duplicates.
    EXPECT_EQ(QSslCertificate::fromPath(bundle, QSsl::Pem).size(), system.size() + 1);
    // A changed extra file makes a new bundle; the same one is reused.
    EXPECT_EQ(Lyn::MediaCaBundle::bundleFor(extra), bundle);
    {
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(system.at(0).toPem() + system.at(1).toPem());
    }
    EXPECT_EQ(QSslCertificate::fromPath(Lyn::MediaCaBundle::bundleFor(extra), QSsl::Pem).size(), system.size() + 2);
    // No certificate in it, or no file: no bundle, and the system store alone stays trusted.
    {
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a certificate");
    }
    EXPECT_TRUE(Lyn::MediaCaBundle::bundleFor(extra).isEmpty());
    EXPECT_TRUE(Lyn::MediaCaBundle::bundleFor(dir.filePath(QStringLiteral("none.pem"))).isEmpty());
    qunsetenv("XDG_CACHE_HOME");
}

TEST(MediaResourceSourceTest, CompiledInSoundPlays) {
    Lyn::MediaPlayer player;
    QSignalSpy loaded(&player, &Lyn::MediaPlayer::loaded);
    QSignalSpy stopped(&player, &Lyn::MediaPlayer::stopped);
    QSignalSpy errors(&player, &Lyn::MediaPlayer::error);
    player.setSource(QStringLiteral("qrc:/sound/jump.wav"));
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded));
    EXPECT_NEAR(player.duration(), 280, 20);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player.mediaStatus(), Lyn::MediaPlayer::MediaStatus::End);

    // The same player is used again after its end. No error has been recorded so far, so the first
    // entry in the spy belongs to this missing resource.
    player.setSource(QStringLiteral("qrc:/sound/none.wav"));
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(errors));
    EXPECT_EQ(errors.at(0).at(0).value<Lyn::MediaError>().error(), Lyn::MediaError::OpenFailed);
}

TEST(MediaInputTest, FfmpegRefusesAnAllocationOverTheLimit) {
    // A damaged header once asked FFmpeg for a gigabyte while the player opened it.
    Lyn::MediaInput input;
    // A small request still succeeds, so the null below comes from the size and not from an
    // allocator that refuses everything. av_malloc takes no context, so the limit holds for the
    // whole process and not just for this input.
    void* small = av_malloc(1024);
    EXPECT_NE(small, nullptr);
    av_free(small);
    EXPECT_EQ(av_malloc(Lyn::MediaInput::kMaxFfmpegAllocationBytes + 1), nullptr);
}
