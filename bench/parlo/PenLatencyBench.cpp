// Pen events from client A to client B through the loopback room server: latency from
// api_zone_send_pen on A to the pen event on B, each client a process of its own. The 100 ms pen
// batching sets the floor; reported as p50 and p99 counters in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "RoomServer.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kZone = 99;
constexpr int kEvents = 400;
constexpr int kGapMs = 5;  // a pen stroke's pace: 200 events per second

std::unique_ptr<room_test::DriverProcess> join(room_test::RoomServer& server, uint32_t uid) {
    auto d = std::make_unique<room_test::DriverProcess>(PARLO_ZONE_DRIVER);
    d->waitPrefix("READY", 10s);
    d->send("enter " + std::to_string(server.port()) + " " + std::to_string(uid) + " " + std::to_string(kZone) + " u" +
            std::to_string(uid) + " -");
    d->waitPrefix("EV 120 2", 10s);
    return d;
}

void BM_PenLatencyThroughRoomServer(benchmark::State& state) {
    for (auto _ : state) {
        room_test::RoomServer server;
        if (!server.start()) {
            state.SkipWithError("room server did not start");
            return;
        }
        auto a = join(server, 1);
        auto b = join(server, 2);
        room_test::RoomServer::Impairment imp;
        imp.drop_pct = static_cast<double>(state.range(0));
        imp.seed = 3;
        server.setImpairment(imp);
        auto start = std::chrono::steady_clock::now();
        a->send("penstamp " + std::to_string(kEvents) + " " + std::to_string(kGapMs));
        b->waitPrefix("LAT " + std::to_string(kEvents - 1) + " ", 60s);
        auto elapsed = std::chrono::steady_clock::now() - start;
        std::vector<double> ms;
        for (const auto& l : b->lines()) {
            if (l.compare(0, 4, "LAT ") != 0) continue;
            ms.push_back(std::stod(l.substr(l.rfind(' ') + 1)) / 1000.0);
        }
        if (ms.empty()) {
            state.SkipWithError("no pen event arrived");
            return;
        }
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
        state.counters["received"] = static_cast<double>(ms.size());
    }
}

}  // namespace

BENCHMARK(BM_PenLatencyThroughRoomServer)
    ->Arg(0)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
