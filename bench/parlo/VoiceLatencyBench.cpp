// Mouth-to-ear latency of the voice engine: 50 ms bursts of a 1 kHz tone, five a second, on A's file
// microphone; the time from each burst's first loud sample in A's capture record to the first loud sample
// in B's playout record (both stamped on the monotonic clock), as p50 and p99 in milliseconds.
// In process: A's packets go straight to B's channel, so the figure is the engine's own share (capture
// blocks, 20 ms packets, the jitter buffer, playout blocks) without a network.
// Through the room server: A and B are session facades in driver processes of their own, in one room of the
// loopback room server over UDP, with the given loss at the server (each datagram in and out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Base/Base64.h"
#include "CombinedAudioPacket.h"
#include "DriverProcess.h"
#include "FileAudioDevice.h"
#include "RoomServer.h"
#include "TimestampedPcmFile.h"
#include "VchServer.h"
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

// A facade driver over the file backend, in the room as `uid`.
std::unique_ptr<room_test::DriverProcess> joinRoom(const room_test::RoomServer& room, const vch_test::VchServer& vch,
                                                   uint32_t uid, const std::string& files) {
    using namespace std::chrono_literals;
    auto d = std::make_unique<room_test::DriverProcess>(PARLO_ZONEFRAME_DRIVER);
    d->waitPrefix("READY", 10s);
    d->send("audiofiles " + files);
    d->send("init");
    const std::string json = R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room.port()) +
                             R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch.port()) +
                             R"(,"token":"dG9rZW4=","stage_count":6})";
    size_t from = d->lineCount();
    d->send("enter " + std::to_string(uid) + " 4713 bench u" + std::to_string(uid) + " 0 - " +
            Base::Base64::encode(json));
    d->waitPrefix("CB on_graph_sync_data 2 ", 10s, from);
    return d;
}

// Argument: loss in percent at the room server.
void BM_MouthToEarThroughRoomServer(benchmark::State& state) {
    using namespace std::chrono_literals;
    constexpr uint32_t kA = 1, kB = 2;
    const int seconds = 20;
    voice_test::TempDir dir;
    voice_test::writeWav(dir.file("bursts.wav"), voice_test::bursts(1000, kBurstMs, kPeriodMs, 2.0, 48000), 48000);
    std::vector<double> all;
    for (auto _ : state) {
        room_test::RoomServer room;
        vch_test::VchServer vch;
        if (!room.start() || !vch.start()) {
            state.SkipWithError("servers did not start");
            return;
        }
        auto a = joinRoom(room, vch, kA, dir.file("bursts.wav") + " - " + dir.file("a-capture.pcm"));
        auto b = joinRoom(room, vch, kB, "- " + dir.file("b-playout.pcm") + " -");
        room_test::RoomServer::Impairment imp;
        imp.drop_pct = double(state.range(0));
        imp.seed = 9;
        room.setImpairment(imp);
        // A's microphone opened as the teacher does, A sends, B plays A.
        a->send("setctrl 3 " + std::to_string(kA) + " 1");
        a->waitPrefix("CB on_open_local_mic_notify", 10s);
        a->send("recorder");
        b->send("player " + std::to_string(kA));
        b->waitPrefix("OK player ", 10s);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        a->send("stoprecorder");
        std::this_thread::sleep_for(300ms);
        b->send("stopplayers");
        b->waitPrefix("OK stopplayers ", 10s);
        a->finish();
        b->finish();
        auto d = voice_test::delaysMs(recordOnsets(dir.file("a-capture.pcm")), recordOnsets(dir.file("b-playout.pcm")),
                                      500000);
        all.insert(all.end(), d.begin(), d.end());
        state.counters["sent"] = double(recordOnsets(dir.file("a-capture.pcm")).size());
    }
    report(state, all);
}

}  // namespace

BENCHMARK(BM_MouthToEarThroughRoomServer)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouthToEarInProcess)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
