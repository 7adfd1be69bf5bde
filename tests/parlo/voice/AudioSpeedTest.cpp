// The playout speed changer and its place in the playout path.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "AudioDeviceBuffer.h"
#include "AudioSpeed.h"
#include "VoiceTestSupport.h"
#include "parlo/SdkLog.h"

using namespace Parlo::Voice;

namespace {

// Guards g_log. The sink takes it for each line, so a test must not hold it while calling code
// that may log.
std::mutex g_log_mutex;
std::vector<std::string> g_log;
void logSink(Parlo::SdkLogLevel level, const char* line) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (level == Parlo::kSdkLogInfo) g_log.emplace_back(line);
}

// A mixer that plays a 440 Hz tone, so what the speed changer does can be heard.
class ToneEngine : public AudioDeviceBuffer::Engine {
public:
    void ProcessCaptured(const int16_t*, int64_t) override {}
    // n_ runs on across blocks, so the tone has no phase jump at block borders and two engines
    // started together produce identical samples. Both channels carry the same value.
    void MixPlayout(int16_t* block) override {
        for (int i = 0; i < kDeviceFramesPer10Ms; ++i) {
            int16_t s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(n_++) / kDeviceRateHz));
            block[2 * i] = block[2 * i + 1] = s;
        }
        ++fetches;
    }
    void DeviceError(int) override {}
    int fetches = 0;

private:
    uint64_t n_ = 0;
};

class AudioSpeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is shared by the whole process, so it is dropped before and after each
        // test; otherwise a speed set in one would carry over into the next.
        AudioSpeed::DestroyInstance();
        Parlo::set_log_func(logSink);
        std::lock_guard<std::mutex> lock(g_log_mutex);
        g_log.clear();
    }
    void TearDown() override {
        AudioSpeed::DestroyInstance();
        Parlo::set_log_func(nullptr);
    }
};

TEST_F(AudioSpeedTest, TheInstanceIsMadeOnlyWhenAsked) {
    EXPECT_EQ(AudioSpeed::GetInstance(false), nullptr);
    AudioSpeed* a = AudioSpeed::GetInstance(true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(AudioSpeed::GetInstance(false), a);
    EXPECT_EQ(AudioSpeed::GetInstance(true), a);
    EXPECT_FLOAT_EQ(a->speed(), 1.0f);
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(a->SetSpeed(1.5f), 0);
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(a->SetSpeed(1.0f), 0);
    EXPECT_FALSE(a->IsActive());
}

TEST_F(AudioSpeedTest, OneAndAHalfGivesAboutTwoThirdsOfTheFramesEachCallback) {
    ToneEngine engine;
    AudioDeviceBuffer buffer(&engine);
    AudioSpeed::GetInstance(true)->SetSpeed(1.5f);
    int total = 0;
    const int callbacks = 200;
    for (int i = 0; i < callbacks; ++i) {
        int frames = buffer.FetchPlayout();
        EXPECT_LE(frames, kDeviceFramesPer10Ms);
        // At speed 1.5 a 10 ms block of 480 frames shrinks to about 320. Single callbacks may
        // vary, so only the total over 200 is compared with two thirds.
        total += frames;
    }
    double ratio = static_cast<double>(total) / (callbacks * kDeviceFramesPer10Ms);
    EXPECT_NEAR(ratio, 2.0 / 3.0, 0.03);
    // Whole blocks still reach the backend: it just takes more fetches.
    int16_t block[kDeviceFramesPer10Ms * 2];
    // Drops what the first loop left queued, which would otherwise lower the number of fetches
    // counted next.
    buffer.ClearPlayout();
    int before = engine.fetches;
    for (int i = 0; i < 100; ++i) buffer.OnPlayoutNeeded(block);
    // 100 full blocks at 1.5 times the speed use up about 150 mixed ones.
    EXPECT_NEAR(engine.fetches - before, 150, 5);
    // The tempo changes, the pitch does not.
    EXPECT_EQ(voice_test::peakFrequency(block, kDeviceFramesPer10Ms, kDeviceRateHz, 2), 450);
}

TEST_F(AudioSpeedTest, NormalAndSlowerSpeedsLeaveTheAudioUntouched) {
    for (float speed : {1.0f, 0.5f}) {
        SCOPED_TRACE(speed);
        // Each engine keeps its own phase, so the reference can be mixed directly and gives
        // exactly what the buffer should pass on.
        ToneEngine reference_engine, engine;
        AudioDeviceBuffer reference(&reference_engine), buffer(&engine);
        AudioSpeed::GetInstance(true)->SetSpeed(speed);
        int16_t a[kDeviceFramesPer10Ms * 2], b[kDeviceFramesPer10Ms * 2];
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(buffer.FetchPlayout(), kDeviceFramesPer10Ms);
            reference_engine.MixPlayout(a);
            // Takes the block fetched just above. A second fetch here would move the engine's
            // phase ahead of the reference, and the comparison would fail in the next round.
            buffer.OnPlayoutNeeded(b);
            ASSERT_EQ(std::memcmp(a, b, sizeof(a)), 0);
            (void)reference;
        }
    }
}

TEST_F(AudioSpeedTest, ARateAndChannelSwitchRecreatesTheStreamAndSaysSo) {
    AudioSpeed* speed = AudioSpeed::GetInstance(true);
    speed->SetSpeed(1.5f);
    std::vector<int16_t> stereo(kDeviceFramesPer10Ms * 2, 100), out(1920);
    for (int i = 0; i < 10; ++i) speed->Process(48000, 2, stereo.data(), kDeviceFramesPer10Ms, out.data(), 1920);
    {
        // The lock is confined to this scope because Process logs on the format switch below, and
        // the sink would then wait for the same mutex.
        std::lock_guard<std::mutex> lock(g_log_mutex);
        EXPECT_TRUE(g_log.empty()) << "48 kHz stereo is the stream it was made for";
    }
    auto mono = voice_test::tone(300, 0.01, 16000);
    int total = 0;
    for (int i = 0; i < 300; ++i) {
        int n = speed->Process(16000, 1, mono.data(), 160, out.data(), 1920);
        EXPECT_LE(n, 1920);
        total += n;
    }
    // Sonic holds back a little of what it was given.
    EXPECT_NEAR(total, 300 * 160 / 1.5, 400);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    // Two lines for 300 mono calls: the switch happens once, at the first of them, and not on
    // every call.
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "audio old rate:48000 old channels:2 new rate:16000 new channels:1");
    EXPECT_EQ(g_log[1], "audio rate switch success");
}

TEST_F(AudioSpeedTest, TheOutputNeverExceedsTheCapacity) {
    AudioSpeed* speed = AudioSpeed::GetInstance(true);
    speed->SetSpeed(3.0f);
    std::vector<int16_t> in(kDeviceFramesPer10Ms * 2, 1000), out(100);
    // The capacity counts samples, so 100 hold 50 stereo frames. Triple speed would give about 160
    // frames per block, which makes the limit really bite.
    for (int i = 0; i < 50; ++i) EXPECT_LE(speed->Process(48000, 2, in.data(), kDeviceFramesPer10Ms, out.data(), 100), 50);
    // With no channels there is nothing to process, and the result is zero frames.
    EXPECT_EQ(speed->Process(48000, 0, in.data(), 10, out.data(), 100), 0);
}

}  // namespace
