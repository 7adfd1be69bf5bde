// Sound for real: a private PulseAudio daemon with a null sink (tests/support), the player's output going
// into it and its monitor recorded. A tone keeps its frequency at speeds 1 and 1.5 and lasts its length
// divided by the speed; the output is the player's clock, so the pictures of a clip follow it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Common/media/MediaPlayer.h"
#include "MediaTestSupport.h"
#include "PulseAudioSink.h"
#include "TestWait.h"
#include "ToneAnalysis.h"

using Lyn::MediaPlayer;
using MediaTest::Fixtures;
using SkyvaneTest::PulseAudioSink;

namespace {

// One sound server for the whole binary: Qt Multimedia connects to it once, at its first use.
class SoundServer : public ::testing::Environment {
public:
    static SoundServer* instance() {
        static SoundServer* const server = new SoundServer;
        return server;
    }
    void SetUp() override {
        QString error;
        ASSERT_TRUE(m_sink.start(&error)) << error.toStdString();
    }
    void TearDown() override { m_sink.stop(); }
    PulseAudioSink& sink() { return m_sink; }

private:
    PulseAudioSink m_sink;
};

[[maybe_unused]] ::testing::Environment* const g_sound = ::testing::AddGlobalTestEnvironment(SoundServer::instance());

struct SpeedCase {
    const char* file;
    double speed;
};

std::string nameOf(const SpeedCase& c) {
    return std::string(c.file).substr(5, 3) + "_x" + std::to_string(static_cast<int>(c.speed * 10));
}

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << nameOf(c); }

}  // namespace

class MediaSoundTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(MediaSoundTest, ToneKeepsItsPitchAndLastsItsLengthOverTheSpeed) {
    const SpeedCase c = GetParam();
    PulseAudioSink& sink = SoundServer::instance()->sink();
    QString error;
    ASSERT_TRUE(sink.startRecording(&error)) << error.toStdString();

    MediaPlayer player;
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    QSignalSpy errors(&player, &MediaPlayer::error);
    player.setSource(Fixtures::instance()->path(QString::fromLatin1(c.file)));
    player.setSpeed(c.speed);
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    const QByteArray pcm = sink.stopRecording();
    EXPECT_EQ(errors.count(), 0);

    const MediaTest::ToneMeasure tone = MediaTest::measureTone(pcm, PulseAudioSink::kRecordRate);
    ASSERT_TRUE(tone.found) << "silence: " << pcm.size() << " bytes recorded";
    EXPECT_NEAR(tone.frequencyHz, 1000.0, 10.0);
    EXPECT_NEAR(tone.lengthMs, Fixtures::kToneMs / c.speed, 60.0);
    EXPECT_GT(tone.peak, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Speeds, MediaSoundTest,
                         ::testing::Values(SpeedCase{"tone.wav", 1.0}, SpeedCase{"tone.wav", 1.5},
                                           SpeedCase{"tone.mp3", 1.0}, SpeedCase{"tone.m4a", 1.5}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return nameOf(info.param); });

TEST(MediaSoundClockTest, PicturesFollowTheSoundOutput) {
    PulseAudioSink& sink = SoundServer::instance()->sink();
    QString error;
    ASSERT_TRUE(sink.startRecording(&error)) << error.toStdString();
    MediaPlayer player;
    MediaTest::RecordingSink pictures;
    player.setFrameSink(&pictures);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    // Small pictures: what is measured is the clock, not how fast a loaded machine decodes.
    player.setSource(Fixtures::instance()->smallClip());
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    const QByteArray pcm = sink.stopRecording();

    const MediaTest::ToneMeasure tone = MediaTest::measureTone(pcm, PulseAudioSink::kRecordRate);
    ASSERT_TRUE(tone.found);
    EXPECT_NEAR(tone.frequencyHz, 440.0, 5.0);
    EXPECT_NEAR(tone.lengthMs, Fixtures::kClipFrames * 1000.0 / Fixtures::kFps, 80.0);

    const QVector<MediaTest::RecordingSink::Delivery> d = pictures.deliveries();
    ASSERT_GE(d.size(), Fixtures::kClipFrames * 3 / 4);
    std::vector<qint64> lag;
    for (int i = 0; i < d.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(d[i].number, d[i - 1].number);
        }
        lag.push_back(d[i].arrivedUs / 1000 - d[i].positionMs);
    }
    EXPECT_EQ(d.last().number, Fixtures::kClipFrames - 1);
    // The output plays in real time, so pictures paced by it keep their lag behind it: none of the second
    // half comes earlier against its time than the earliest of the first half, within a frame (unpaced
    // pictures, or a clock that runs fast, gain 40 ms or more each). A loaded machine only makes pictures
    // later (a slow decoding, or an under-run that holds the output's clock), never earlier, so the earliest
    // ones are what is compared.
    const std::vector<qint64> firstHalf(lag.begin(), lag.begin() + lag.size() / 2);
    const std::vector<qint64> secondHalf(lag.begin() + lag.size() / 2, lag.end());
    EXPECT_GE(*std::min_element(secondHalf.begin(), secondHalf.end()),
              *std::min_element(firstHalf.begin(), firstHalf.end()) - (40 + 10));
}

TEST(MediaSoundClockTest, MutedPlayerIsSilentButKeepsTime) {
    PulseAudioSink& sink = SoundServer::instance()->sink();
    ASSERT_TRUE(sink.startRecording());
    MediaPlayer player;
    player.setMute(true);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    player.setSource(Fixtures::instance()->wav());
    QElapsedTimer clock;
    clock.start();
    player.play();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(stopped));
    EXPECT_GE(clock.elapsed(), Fixtures::kToneMs - 100);
    EXPECT_FALSE(MediaTest::measureTone(sink.stopRecording(), PulseAudioSink::kRecordRate).found);
}
