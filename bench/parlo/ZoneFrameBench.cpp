// The session facade: chat texts and key-value values (board-object JSON of 200 to 1000 bytes) from
// facade A to facade B through the loopback room server, each facade a driver process of its own, timed
// from the call on A to the callback on B; leave_room's duration; and, in the same run, the facade's
// one-shot compression at the highest level against a reused compression context at levels 22 and 3,
// and the GUI thread's whole kv_set call.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Base/Base64.h"
#include "BoardObjectJson.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "VchServer.h"
#include "ZoneFrame.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 98;
constexpr int kMessages = 300;
constexpr int kGapMs = 10;  // a busy board: a hundred objects a second
constexpr unsigned kMinBytes = 200, kMaxBytes = 1000;

struct Servers {
    room_test::RoomServer room;
    vch_test::VchServer vch;
    bool ok = room.start() && vch.start();

    std::string connParam() const {
        return Base::Base64::encode(
            R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room.port()) +
            R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch.port()) +
            R"(,"token":"dG9rZW4=","stage_count":6})");
    }
};

std::unique_ptr<room_test::DriverProcess> join(const Servers& s, uint32_t uid) {
    auto d = std::make_unique<room_test::DriverProcess>(PARLO_ZONEFRAME_DRIVER);
    d->waitPrefix("READY", 10s);
    d->send("init");
    size_t from = d->lineCount();
    d->send("enter " + std::to_string(uid) + ' ' + std::to_string(kRoom) + " bench u" + std::to_string(uid) + " 0 - " +
            s.connParam());
    d->waitPrefix("CB on_graph_sync_data 2 ", 10s, from);
    d->waitPrefix("CB on_vch_connect_notify ", 10s, from);
    return d;
}

double percentile(std::vector<double>& v, int p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

// Arguments: kind (0 chat, 1 key-value value), loss in percent (each datagram in and out of the server).
void BM_FacadeMessageLatency(benchmark::State& state) {
    const bool kv = state.range(0) == 1;
    for (auto _ : state) {
        Servers servers;
        if (!servers.ok) {
            state.SkipWithError("servers did not start");
            return;
        }
        auto a = join(servers, 1);
        auto b = join(servers, 2);
        room_test::RoomServer::Impairment imp;
        imp.drop_pct = double(state.range(1));
        imp.seed = 5;
        servers.room.setImpairment(imp);
        const std::string kind = kv ? "kv" : "chat";
        auto start = std::chrono::steady_clock::now();
        a->send((kv ? "benchkv 1000 " : "benchchat 0 ") + std::to_string(kMessages) + ' ' + std::to_string(kGapMs) + ' ' +
                std::to_string(kMinBytes) + ' ' + std::to_string(kMaxBytes) + " 11");
        a->waitPrefix("BENCHDONE", 60s);
        b->waitPrefix("LAT " + kind + ' ' + std::to_string(kMessages - 1) + ' ', 60s);
        auto elapsed = std::chrono::steady_clock::now() - start;
        std::vector<double> ms;
        for (const auto& l : b->lines())
            if (l.compare(0, 5 + kind.size(), "LAT " + kind + ' ') == 0) ms.push_back(std::stod(l.substr(l.rfind(' ') + 1)) / 1000.0);
        double refused = 0;
        for (const auto& l : a->lines())
            if (l.compare(0, 9, "BENCHDONE") == 0) refused = std::stod(l.substr(l.rfind(' ') + 1));
        if (ms.empty()) {
            state.SkipWithError("nothing arrived");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["received"] = double(ms.size());
        state.counters["refused"] = refused;
        state.counters["max_ms"] = percentile(ms, 100);
        state.counters["p99_ms"] = percentile(ms, 99);
        state.counters["p50_ms"] = percentile(ms, 50);
    }
}

// leave_room of A while B stays, then A enters again: the call's duration as the caller sees it.
void BM_FacadeLeaveRoom(benchmark::State& state) {
    Servers servers;
    if (!servers.ok) {
        state.SkipWithError("servers did not start");
        return;
    }
    auto b = join(servers, 2);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto a = join(servers, 1);
        state.ResumeTiming();
        size_t from = a->lineCount();
        a->send("leave");
        int at = a->waitPrefix("OK leave 0 ", 10s, from);
        if (at < 0) {
            state.SkipWithError("leave did not return");
            return;
        }
        const std::string line = a->lines()[size_t(at)];
        const double call_ms = std::stod(line.substr(line.rfind(' ') + 1)) / 1000.0;
        ms.push_back(call_ms);
        state.SetIterationTime(call_ms / 1000.0);
    }
    state.counters["max_ms"] = percentile(ms, 100);
    state.counters["p50_ms"] = percentile(ms, 50);
}

std::vector<std::string> values(size_t size) {
    std::vector<std::string> out;
    for (uint32_t seed = 0; seed < 64; ++seed) out.push_back(zoneframe_test::boardObjectJson(size, seed));
    return out;
}

// The facade's way: a bound-sized buffer and ZSTD_compress at ZSTD_maxCLevel() (22) per value.
void BM_CompressOneShotLevel22(benchmark::State& state) {
    const auto in = values(size_t(state.range(0)));
    std::vector<uint8_t> out(ZSTD_compressBound(in[0].size()));
    size_t i = 0, total = 0, compressed = 0;
    for (auto _ : state) {
        const std::string& v = in[i++ % in.size()];
        size_t n = ZSTD_compress(out.data(), out.size(), v.data(), v.size(), ZSTD_maxCLevel());
        benchmark::DoNotOptimize(n);
        total += v.size();
        compressed += n;
    }
    state.counters["ratio"] = double(compressed) / double(total);
}

// A context made once and reused for every value; argument 1 is the level.
void BM_CompressReusedContext(benchmark::State& state) {
    const auto in = values(size_t(state.range(0)));
    const int level = int(state.range(1));
    std::vector<uint8_t> out(ZSTD_compressBound(in[0].size()));
    ZSTD_CCtx* ctx = ZSTD_createCCtx();
    size_t i = 0, total = 0, compressed = 0;
    for (auto _ : state) {
        const std::string& v = in[i++ % in.size()];
        size_t n = ZSTD_compressCCtx(ctx, out.data(), out.size(), v.data(), v.size(), level);
        benchmark::DoNotOptimize(n);
        total += v.size();
        compressed += n;
    }
    ZSTD_freeCCtx(ctx);
    state.counters["ratio"] = double(compressed) / double(total);
}

// The GUI thread's kv_set: compression and the hand-over to the room client's queue (an initialised
// facade of this process, no room entered: the room client drops the requests).
void BM_FacadeKvSetCall(benchmark::State& state) {
    const auto in = values(size_t(state.range(0)));
    Parlo::IZoneFrame* f = Parlo::create_zone_frame();
    if (f->init(nullptr, nullptr, nullptr, Parlo::kZoneFrameEnvTest, nullptr, "") != 0) {
        state.SkipWithError("init failed");
        return;
    }
    size_t i = 0, refused = 0;
    for (auto _ : state) {
        const std::string& v = in[i++ % in.size()];
        if (f->kv_set(uint32_t(i), reinterpret_cast<const unsigned char*>(v.data()), int(v.size())) != 0) ++refused;
        // The queue holds 511 requests: its thread gets a moment to drain it now and then.
        if (i % 256 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(20ms);
            state.ResumeTiming();
        }
    }
    state.counters["refused"] = double(refused);
    f->destroy();
    Parlo::destroy_zone_frame();
}

}  // namespace

BENCHMARK(BM_FacadeMessageLatency)
    ->ArgNames({"kv", "loss"})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({1, 0})
    ->Args({1, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeLeaveRoom)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressOneShotLevel22)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompressReusedContext)
    ->ArgNames({"bytes", "level"})
    ->Args({200, 22})
    ->Args({500, 22})
    ->Args({1000, 22})
    ->Args({200, 3})
    ->Args({500, 3})
    ->Args({1000, 3})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacadeKvSetCall)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
