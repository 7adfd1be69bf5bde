// The media player against local files: loading, play, pause, seek, stop and their signals, the last
// picture kept, endless repeat, pictures in order and on time, the resource and memory sources, and bad
// files. Without a sound server the player runs on its wall clock (the sound tests use a null sink); where
// time matters, the test moves that clock by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "TestWait.h"

using Lyn::MediaError;
using Lyn::MediaPlayer;
using MediaTest::Fixtures;
using MediaTest::ManualClock;
using MediaTest::RecordingSink;
using SkyvaneTest::waitUntil;

namespace {

constexpr int kFrameMs = 1000 / Fixtures::kFps;

// These cases pace the pictures by the clock they move by hand, which the player uses only while no sound
// output opens: a sound server of the machine (a desktop session's) would set the pace in real time
// instead. The address of a server that is not there keeps every case of this process on the hand clock.
class NoSoundServer : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + m_dir->filePath(QStringLiteral("none"))).toUtf8());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
[[maybe_unused]] ::testing::Environment* const g_noSoundServer =
    ::testing::AddGlobalTestEnvironment(new NoSoundServer);

QList<MediaPlayer::State> statesOf(const QSignalSpy& spy) {
    QList<MediaPlayer::State> states;
    for (const QList<QVariant>& args : spy) states << args.at(0).value<MediaPlayer::State>();
    return states;
}

// The first picture shows as the clock starts, before it has moved.
void firstPicture(const RecordingSink& sink) {
    ASSERT_TRUE(waitUntil([&] { return sink.count() > 0; }));
    ASSERT_EQ(sink.count(), 1);
}

// Moves the clock on one frame at a time, each step once the picture due at it has come, until `total`
// pictures are in: each step brings exactly one, none comes before its time.
void stepPictures(ManualClock& clock, const RecordingSink& sink, int total) {
    for (int shown = sink.count(); shown < total; ++shown) {
        clock.advanceMs(kFrameMs);
        ASSERT_TRUE(waitUntil([&] { return sink.count() > shown; })) << "picture " << shown;
        ASSERT_EQ(sink.count(), shown + 1) << "picture " << shown;
    }
}

// Waits until the player has read the clock twice since now: a clock it starts anew (after a seek) has
// taken its start by then, so a step of the test's time counts from there.
bool clockLookedAt(const ManualClock& clock) {
    const int reads = clock.reads();
    return waitUntil([&] { return clock.reads() >= reads + 2; });
}

}  // namespace

TEST(MediaPlayerTest, LoadReportsTheDurationOfEveryToneFormat) {
    for (const QString& file :
         {Fixtures::instance()->wav(), Fixtures::instance()->mp3(), Fixtures::instance()->m4a()}) {
        SCOPED_TRACE(file.toStdString());
        MediaPlayer player;
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        QSignalSpy errors(&player, &MediaPlayer::error);
        player.setSource(file);
        player.load();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_NEAR(player.duration(), Fixtures::kToneMs, 60);
        EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::Loaded);
        EXPECT_FALSE(player.isRunning());
    }
}

TEST(MediaPlayerTest, PlaysToTheEndWithPositionsAndStops) {
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->mp3());
    player.play();
    EXPECT_TRUE(player.isRunning());
    // The clock starts with playback; then it moves a tenth of a second at a time (20 ms near the end),
    // each step once its position has come, until the player stops.
    ASSERT_TRUE(waitUntil([&] { return statesOf(states).contains(MediaPlayer::State::Playing); }));
    qint64 ms = 0;
    while (stopped.isEmpty()) {
        ASSERT_LT(ms, 2 * Fixtures::kToneMs) << "no end";
        const int step = ms < Fixtures::kToneMs - 100 ? 100 : 20;
        ms += step;
        clock.advanceMs(step);
        ASSERT_TRUE(waitUntil([&] { return player.position() >= ms || !stopped.isEmpty(); })) << ms;
    }
    EXPECT_GE(clock.nowUs() / 1000, Fixtures::kToneMs - 100);
    EXPECT_EQ(statesOf(states), (QList<MediaPlayer::State>{MediaPlayer::State::Playing, MediaPlayer::State::Stopped}));
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::End);
    EXPECT_FALSE(player.isRunning());
    ASSERT_GE(positions.count(), 10);
    qint64 previous = -1;
    for (const QList<QVariant>& args : positions) {
        const qint64 at = args.at(0).toLongLong();
        EXPECT_GE(at, previous);
        previous = at;
    }
    EXPECT_NEAR(previous, Fixtures::kToneMs, 120);
}

TEST(MediaPlayerTest, PauseHoldsThePositionAndThePictureUntilResumed) {
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    RecordingSink sink;
    player.setFrameSink(&sink);
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->landscape());
    player.play();
    ASSERT_NO_FATAL_FAILURE(firstPicture(sink));
    ASSERT_NO_FATAL_FAILURE(stepPictures(clock, sink, 14));  // 520 ms
    ASSERT_TRUE(waitUntil([&] { return player.position() >= 500; }));
    player.pause(true);
    EXPECT_TRUE(player.isPaused());
    ASSERT_TRUE(waitUntil([&] { return statesOf(states).contains(MediaPlayer::State::Paused); }));
    const int framesAtPause = sink.count();
    const int pictureAtPause = sink.deliveries().last().number;
    const int positionsAtPause = positions.count();
    const qint64 positionAtPause = player.position();
    // Half a second on the clock while paused: a dozen pictures and five positions, were it not paused.
    clock.advanceMs(500);
    EXPECT_TRUE(player.isRunning());

    // Resumed, it goes on from where it stood: one frame on the clock brings the next picture and
    // position, and nothing came in between.
    player.pause(false);
    ASSERT_TRUE(waitUntil([&] { return statesOf(states).count(MediaPlayer::State::Playing) == 2; }));
    clock.advanceMs(kFrameMs);
    ASSERT_TRUE(waitUntil([&] { return sink.count() > framesAtPause && positions.count() > positionsAtPause; }));
    EXPECT_EQ(sink.count(), framesAtPause + 1);
    EXPECT_EQ(sink.deliveries().at(framesAtPause).number, pictureAtPause + 1);
    EXPECT_EQ(positions.at(positionsAtPause).at(0).toLongLong(), positionAtPause + kFrameMs);

    ASSERT_NO_FATAL_FAILURE(stepPictures(clock, sink, Fixtures::kClipFrames));
    clock.advanceMs(500);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    EXPECT_EQ(statesOf(states), (QList<MediaPlayer::State>{MediaPlayer::State::Playing, MediaPlayer::State::Paused,
                                                           MediaPlayer::State::Playing, MediaPlayer::State::Stopped}));
    EXPECT_GT(sink.count(), framesAtPause);
    EXPECT_EQ(sink.deliveries().last().number, Fixtures::kClipFrames - 1);
}

TEST(MediaPlayerTest, SeekMovesThePositionAndThePictures) {
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    RecordingSink sink;
    player.setFrameSink(&sink);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    player.setSource(Fixtures::instance()->landscape());
    player.seek(1000);  // not running: ignored
    player.play();
    ASSERT_NO_FATAL_FAILURE(firstPicture(sink));
    ASSERT_NO_FATAL_FAILURE(stepPictures(clock, sink, 3));
    const int before = sink.count();
    player.seek(1200);
    EXPECT_EQ(player.position(), 1200);
    // The first picture from there shows as the clock starts again.
    ASSERT_TRUE(waitUntil([&] { return sink.count() > before; }));
    const QVector<RecordingSink::Delivery> after = sink.deliveries().mid(before);
    EXPECT_GE(after.first().number, 1200 / 40);
    EXPECT_LE(after.first().number, 1200 / 40 + 2);
    EXPECT_GE(after.first().positionMs, 1200);
    clock.advanceMs(1500);
    ASSERT_TRUE(waitUntil([&] { return !player.isRunning(); }));
    for (const QList<QVariant>& args : positions)
        EXPECT_TRUE(args.at(0).toLongLong() < 400 || args.at(0).toLongLong() >= 1200);
}

TEST(MediaPlayerTest, SeekRightAfterPlayStartsThereWithoutTheBeginning) {
    MediaPlayer player;
    RecordingSink sink;
    player.setFrameSink(&sink);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    player.setSource(Fixtures::instance()->landscape());
    player.play();
    player.seek(1600);  // the source is still opening
    EXPECT_EQ(player.position(), 1600);
    ASSERT_TRUE(waitUntil([&] { return sink.count() >= 2 && positions.count() >= 2; }));
    EXPECT_GE(sink.deliveries().first().number, 1600 / 40);
    EXPECT_LE(sink.deliveries().first().number, 1600 / 40 + 2);
    for (const QList<QVariant>& args : positions) EXPECT_GE(args.at(0).toLongLong(), 1600);
    player.stop();
    ASSERT_TRUE(waitUntil([&] { return player.state() == MediaPlayer::State::Stopped; }));
}

TEST(MediaPlayerTest, SeekInASoundOnlyStream) {
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    player.setSource(Fixtures::instance()->longMp3());
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(states));
    player.seek(25000);
    // The player starts there; its clock starts again, then moves a tenth of a second.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(positions.begin(), positions.end(),
                           [](const QList<QVariant>& args) { return args.at(0).toLongLong() == 25000; });
    }));
    ASSERT_TRUE(clockLookedAt(clock));
    clock.advanceMs(100);
    ASSERT_TRUE(waitUntil([&] { return player.position() >= 25100; }));
    EXPECT_LT(player.position(), 27000);
    player.stop();
    ASSERT_TRUE(waitUntil([&] { return player.state() == MediaPlayer::State::Stopped; }));
}

struct StopCase {
    bool keepLastFrame;
    bool atEnd;
};

std::string nameOf(const StopCase& c) {
    return std::string(c.keepLastFrame ? "Keep" : "Clear") + (c.atEnd ? "AtEnd" : "OnStop");
}

void PrintTo(const StopCase& c, std::ostream* os) { *os << nameOf(c); }

class MediaPlayerStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(MediaPlayerStopTest, StopOrEndKeepsOrClearsThePicture) {
    const StopCase c = GetParam();
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    RecordingSink sink;
    player.setFrameSink(&sink);
    player.setKeepLastFrame(c.keepLastFrame);
    QSignalSpy states(&player, &MediaPlayer::stateChanged);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->shortClip());
    player.play();
    ASSERT_NO_FATAL_FAILURE(firstPicture(sink));
    if (c.atEnd) {
        clock.advanceMs(1000);  // past the end of the 0.6 s clip
    } else {
        ASSERT_NO_FATAL_FAILURE(stepPictures(clock, sink, 3));
        player.stop();
        EXPECT_FALSE(player.isRunning());
    }
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(statesOf(states).last(), MediaPlayer::State::Stopped);
    EXPECT_EQ(player.mediaStatus(), c.atEnd ? MediaPlayer::MediaStatus::End : MediaPlayer::MediaStatus::Loaded);
    if (c.atEnd) {
        EXPECT_EQ(sink.deliveries().last().number, 14);
    }
    EXPECT_EQ(sink.last().isNull(), !c.keepLastFrame);
    EXPECT_EQ(sink.clears(), c.keepLastFrame ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MediaPlayerStopTest,
                         ::testing::Values(StopCase{true, true}, StopCase{false, true}, StopCase{true, false},
                                           StopCase{false, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return nameOf(info.param); });

TEST(MediaPlayerTest, RepeatForeverStartsAgainWithoutStopping) {
    MediaPlayer player;
    RecordingSink sink;
    player.setFrameSink(&sink);
    player.setRepeat(-1);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->shortClip());
    player.play();
    const auto wraps = [&] {
        int count = 0;
        const QVector<RecordingSink::Delivery> d = sink.deliveries();
        for (int i = 1; i < d.size(); ++i) count += d[i].number < d[i - 1].number;
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return wraps() >= 3; }));
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_TRUE(player.isRunning());
    EXPECT_EQ(player.repeat(), -1);
    player.stop();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
}

TEST(MediaPlayerTest, RepeatTwicePlaysThreeTimes) {
    MediaPlayer player;
    RecordingSink sink;
    player.setFrameSink(&sink);
    player.setRepeat(2);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->shortClip());
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    int starts = 0;
    for (const RecordingSink::Delivery& d : sink.deliveries()) starts += d.number == 0;
    EXPECT_EQ(starts, 3);
}

struct ClipCase {
    const char* name;
    QSize size;
};

std::string nameOf(const ClipCase& c) { return std::string(c.name).substr(0, std::string(c.name).find('.')); }

void PrintTo(const ClipCase& c, std::ostream* os) { *os << nameOf(c); }

class MediaPlayerClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(MediaPlayerClipTest, PicturesComeInOrderOnTimeAtTheirSize) {
    const ClipCase c = GetParam();
    MediaPlayer player;
    ManualClock clock;
    player.setClockSource(clock.source());
    RecordingSink sink;
    sink.setClock(&clock);
    player.setFrameSink(&sink);
    player.setKeepLastFrame(true);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->path(QString::fromLatin1(c.name)));
    player.play();
    // Each picture comes when the clock reaches it: the clock moves one frame on once the picture due at
    // the time it shows has come, and a picture early or missing fails the step.
    ASSERT_NO_FATAL_FAILURE(firstPicture(sink));
    ASSERT_NO_FATAL_FAILURE(stepPictures(clock, sink, Fixtures::kClipFrames));
    clock.advanceMs(500);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    const QVector<RecordingSink::Delivery> d = sink.deliveries();
    ASSERT_EQ(d.size(), Fixtures::kClipFrames);
    for (int i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].size, c.size);
        ASSERT_GE(d[i].number, 0) << "unreadable picture " << i;
        EXPECT_EQ(d[i].number, (d[i].positionMs + 20) / 40) << "picture " << i;
        if (i > 0) {
            EXPECT_GT(d[i].number, d[i - 1].number);
        }
        // On the clock: not before its time (less the few ms a picture may be early), not a frame late.
        EXPECT_GE(d[i].arrivedUs / 1000, d[i].positionMs - 4) << "picture " << i;
        EXPECT_LT(d[i].arrivedUs / 1000, d[i].positionMs + kFrameMs) << "picture " << i;
    }
    EXPECT_EQ(d.last().number, Fixtures::kClipFrames - 1);
    // Rows end on a 64-byte boundary: the converter writes whole blocks past a row's last pixel.
    EXPECT_EQ(sink.last().bytesPerLine() % 64, 0);
    EXPECT_GE(sink.last().bytesPerLine(), c.size.width() * 4);
}

INSTANTIATE_TEST_SUITE_P(Clips, MediaPlayerClipTest,
                         ::testing::Values(ClipCase{"landscape.mp4", QSize(1920, 1080)},
                                           ClipCase{"portrait.mp4", QSize(1080, 1920)}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return nameOf(info.param); });

TEST(MediaPlayerTest, MemorySourcePlaysLikeItsFile) {
    QFile file(Fixtures::instance()->wav());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MediaPlayer player;
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Lyn::MediaSource::fromData(file.readAll()));
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded));
    EXPECT_NEAR(player.duration(), Fixtures::kToneMs, 60);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::End);
}

namespace {

struct BadCase {
    const char* name;
    std::function<QString(const QString& dir)> make;  // writes the file, returns the source text
    MediaError::Code code;
    bool opens = false;  // it opens (loaded() comes) and fails later
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    return bytes;
}

const BadCase kBadCases[] = {
    {"missing", [](const QString& dir) { return dir + QStringLiteral("/none.mp3"); }, MediaError::OpenFailed},
    {"empty", [](const QString& dir) { return writeBytes(dir + QStringLiteral("/empty.mp4"), {}); },
     MediaError::OpenFailed},
    {"noise", [](const QString& dir) { return writeBytes(dir + QStringLiteral("/noise.mp4"), noise(65536)); },
     MediaError::OpenFailed},
    {"truncated_clip",
     [](const QString& dir) {
         // The index survives, the pictures do not.
         return writeBytes(dir + QStringLiteral("/cut.mp4"), readAll(Fixtures::instance()->landscape()).left(1200));
     },
     MediaError::DecodeFailed, true},
    {"truncated_index",
     [](const QString& dir) {
         return writeBytes(dir + QStringLiteral("/cut.mp4"), readAll(Fixtures::instance()->landscape()).left(300));
     },
     MediaError::StreamNotFound},
    {"unknown_codec",
     [](const QString& dir) {
         // A wave file whose format tag names no codec.
         QByteArray wav = readAll(Fixtures::instance()->wav());
         wav[20] = '\x34';
         wav[21] = '\x12';
         return writeBytes(dir + QStringLiteral("/unknown.wav"), wav);
     },
     MediaError::CodecNotFound},
    {"oversized_picture",
     [](const QString& dir) {
         QImage wide(8200, 4, QImage::Format_RGB32);
         wide.fill(Qt::red);
         wide.save(dir + QStringLiteral("/wide.png"));
         return dir + QStringLiteral("/wide.png");
     },
     MediaError::SizeUnsupported},
    {"refused_protocol", [](const QString&) { return QStringLiteral("ftp://127.0.0.1:1/tone.mp3"); },
     MediaError::ProtocolRefused},
    {"concat_is_a_file_name",
     [](const QString&) { return QStringLiteral("concat:%1|%1").arg(Fixtures::instance()->wav()); },
     MediaError::OpenFailed},
};

}  // namespace

class MediaPlayerBadFileTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MediaPlayerBadFileTest, GivesAnErrorWithCodeAndTextAndStops) {
    const BadCase& c = GetParam();
    QTemporaryDir dir;
    MediaPlayer player;
    QSignalSpy errors(&player, &MediaPlayer::error);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    player.setSource(c.make(dir.path()));
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(errors));
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    const MediaError error = errors.at(0).at(0).value<MediaError>();
    EXPECT_EQ(error.error(), c.code) << error.toLogString().toStdString();
    EXPECT_FALSE(error.string().isEmpty());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(loaded.count(), c.opens ? 1 : 0);
    EXPECT_FALSE(player.isRunning());
    EXPECT_EQ(player.state(), MediaPlayer::State::Stopped);
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::MediaStatus::Invalid);
}

INSTANTIATE_TEST_SUITE_P(Files, MediaPlayerBadFileTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });
