// Mouth-to-ear latency of the voice engine: 50 ms bursts of a 1 kHz tone, five a second, on A's file
// microphone; the time from each burst's first loud sample in A's capture record to the first loud sample
// in B's playout record (both stamped on the monotonic clock), as p50 and p99 in milliseconds.
// In process: A's packets go straight to B's channel, so the figure is the engine's own share (capture
// blocks, 20 ms packets, the jitter buffer, playout blocks) without a network.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CombinedAudioPacket.h"
#include "FileAudioDevice.h"
#include "TimestampedPcmFile.h"
#include "VoiceEngineImpl.h"
#include "VoiceTestSupport.h"

using namespace Parlo::Voice;

namespace {

constexpr int kBurstMs = 50;
constexpr int kPeriodMs = 200;
constexpr int kThreshold = 3000;
constexpr int kQuietMs = 100;

class Pipe : public VoiceTransport {
public:
    int SendPacket(int, const void* data, size_t len) override {
        CombinedAudioPacket::Split(static_cast<const uint8_t*>(data), len,
                                   [this](const uint8_t* d, size_t n) { to->ReceivedRTPPacket(channel, d, n); });
        return static_cast<int>(len);
    }
    VoiceEngine* to = nullptr;
    int channel = -1;
};

std::vector<int64_t> recordOnsets(const std::string& path) {
    int rate = 0, ch = 0;
    std::vector<TimestampedPcmFile::Block> blocks;
    if (!TimestampedPcmFile::Read(path, &rate, &ch, &blocks)) return {};
    return voice_test::onsets(blocks, ch, rate, kThreshold, kQuietMs);
}

void report(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) {
        state.SkipWithError("no burst was heard");
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["bursts"] = static_cast<double>(ms.size());
}

void BM_MouthToEarInProcess(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    voice_test::TempDir dir;
    voice_test::writeWav(dir.file("bursts.wav"), voice_test::bursts(1000, kBurstMs, kPeriodMs, 2.0, 48000), 48000);
    std::vector<double> all;
    for (auto _ : state) {
        VoiceEngineImpl a(std::make_unique<FileAudioDevice>(
            FileAudioDevice::Config{dir.file("bursts.wav"), true, "", dir.file("a-capture.pcm")}));
        VoiceEngineImpl b(std::make_unique<FileAudioDevice>(FileAudioDevice::Config{"", true, dir.file("b-playout.pcm"), ""}));
        a.Init();
        b.Init();
        Pipe pipe;
        pipe.to = &b;
        pipe.channel = b.CreateChannel();
        b.StartReceive(pipe.channel);
        b.StartPlayout(pipe.channel);
        a.RegisterExternalTransport(&pipe);
        a.SetAgcStatus(true, 2);
        a.SetNsStatus(true, 2);
        a.SetEcStatus(true, 1);
        int ach = a.CreateChannel();
        a.StartSend(ach);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        a.StopSend(ach);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        b.StopPlayout(pipe.channel);
        auto d = voice_test::delaysMs(recordOnsets(dir.file("a-capture.pcm")), recordOnsets(dir.file("b-playout.pcm")),
                                      500000);
        all.insert(all.end(), d.begin(), d.end());
    }
    report(state, all);
}

}  // namespace

BENCHMARK(BM_MouthToEarInProcess)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
