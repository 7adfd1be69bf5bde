// Channel-3 push frames from the loopback push server to the application, through CCommonSocket and
// CReliableWindow (the whole transport: receive ring, parse, acknowledgement of every frame, in-order
// delivery, the event sink's on_message), beside a plain blocking recv loop that only cuts the same
// frames out of the same byte stream. Frames of 100 bytes and of 10 KiB, in order and reversed in
// blocks of 300. Both sides receive the same batch, written by the server in one go, and are timed from
// the server's write to the last frame handed on (or cut). The reversed-block latency benchmark sends
// one block of 300 at a time and times each block from the write to the last of its 300 deliveries.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PushServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "ReliableSdk/ReliableFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
using push_test::PushServer;

constexpr uint32_t kUid = 31337;
constexpr uint16_t kMsgId = 600;
constexpr uint32_t kBlock = 300;

// Counts deliveries and wakes the benchmark when the expected number arrived.
class CountingSink : public IReliableEvent {
public:
    void on_connect_notify(unsigned) override {
        const std::string login = "{\"token\":\"bench\",\"uid\":" + std::to_string(kUid) + ",\"client_type\":10,\"reconnect\":2}";
        reliable_send_message(100, reinterpret_cast<const unsigned char*>(login.data()), static_cast<unsigned>(login.size()));
    }
    void on_disconnect_notify() override {}
    void on_reconnect_notify(unsigned) override {}
    void on_error(unsigned) override {}
    void on_message(unsigned short msgid, const unsigned char*, unsigned short) override {
        if (msgid != kMsgId) return;
        const uint64_t n = ++m_count;
        if (n == m_target.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.notify_all();
        }
    }
    void get_heartbeat_status(char* buffer, unsigned short capacity, unsigned short& len) override {
        len = static_cast<unsigned short>(std::snprintf(buffer, capacity, "{\"status\":2}"));
    }

    void expect(uint64_t more) { m_target = m_count.load() + more; }
    bool wait(int timeout_ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                               [&] { return m_count.load() >= m_target.load(); });
    }

private:
    std::atomic<uint64_t> m_count{0};
    std::atomic<uint64_t> m_target{~0ull};
    std::mutex m_mutex;
    std::condition_variable m_done;
};

struct Bench {
    PushServer server;
    CountingSink sink;
    uint64_t transportPeer = 0;
    uint32_t nextSeq = 1;  // the transport's sequence channel
    int plainFd = -1;
    uint64_t plainPeer = 0;

    bool start() {
        if (!server.start()) return false;
        server.setRecording(false);
        if (reliable_init(&sink, nullptr, "127.0.0.1", server.port()) != 0) return false;
        if (!server.waitForLogin(kUid, 5000)) return false;
        for (int i = 0; i < 500; ++i) {
            const auto frame = ReliableSdk::get_frame();
            if (frame && frame->frame_status() == ReliableSdk::ReliableFrame::STATUS_READY) break;
            usleep(2000);
        }
        transportPeer = server.connectionOf(kUid);
        const uint64_t accepted = server.acceptedCount();
        plainFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(plainFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return false;
        if (!server.waitForConnections(accepted + 1, 5000)) return false;
        plainPeer = server.connections().back();
        return transportPeer != 0;
    }
};

Bench& bench() {
    static Bench* const b = [] {
        auto* created = new Bench;
        if (!created->start()) std::fprintf(stderr, "push bench: cannot start\n");
        return created;
    }();
    return *b;
}

// count frames of frameBytes each, starting at seq, in order or reversed within blocks of 300.
std::string batch(size_t frameBytes, uint32_t count, uint32_t seq, bool reversed) {
    const std::string body(frameBytes - 16, 'p');
    std::string out;
    out.reserve(frameBytes * count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = seq + i;
        if (reversed) {
            const uint32_t block = i / kBlock;
            s = seq + block * kBlock + (kBlock - 1 - i % kBlock);
        }
        out += PushServer::frameBytes(kMsgId, 3, kUid, s, body);
    }
    return out;
}

void BM_Transport(benchmark::State& state) {
    Bench& b = bench();
    const size_t frameBytes = static_cast<size_t>(state.range(0));
    const uint32_t count = static_cast<uint32_t>(state.range(1));
    const bool reversed = state.range(2) != 0;
    for (auto _ : state) {
        const std::string bytes = batch(frameBytes, count, b.nextSeq, reversed);
        b.nextSeq += count;
        b.sink.expect(count);
        const auto start = Clock::now();
        b.server.sendRaw(b.transportPeer, bytes);
        if (!b.sink.wait(60000)) {
            state.SkipWithError("frames did not arrive");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

void BM_PlainRecvLoop(benchmark::State& state) {
    Bench& b = bench();
    const size_t frameBytes = static_cast<size_t>(state.range(0));
    const uint32_t count = static_cast<uint32_t>(state.range(1));
    const bool reversed = state.range(2) != 0;
    std::vector<unsigned char> buffer(65536);
    size_t held = 0;
    for (auto _ : state) {
        const std::string bytes = batch(frameBytes, count, 1, reversed);
        uint32_t cut = 0;
        const auto start = Clock::now();
        b.server.sendRaw(b.plainPeer, bytes);
        while (cut < count) {
            const ssize_t got = ::recv(b.plainFd, buffer.data() + held, buffer.size() - held, 0);
            if (got <= 0) {
                state.SkipWithError("recv failed");
                return;
            }
            held += static_cast<size_t>(got);
            size_t offset = 0;
            while (held - offset >= 4) {
                const unsigned char* p = buffer.data() + offset;
                const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
                if (held - offset < length + 4) break;
                benchmark::DoNotOptimize(p[4]);
                offset += length + 4;
                ++cut;
            }
            std::memmove(buffer.data(), buffer.data() + offset, held - offset);
            held -= offset;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

// One reversed block of 300 at a time: from the server's write to the block's last delivery.
void BM_ReversedBlockLatency(benchmark::State& state) {
    Bench& b = bench();
    const size_t frameBytes = static_cast<size_t>(state.range(0));
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string bytes = batch(frameBytes, kBlock, b.nextSeq, true);
        b.nextSeq += kBlock;
        b.sink.expect(kBlock);
        const auto start = Clock::now();
        b.server.sendRaw(b.transportPeer, bytes);
        if (!b.sink.wait(10000)) {
            state.SkipWithError("block did not arrive");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
        // Let the transport go idle between blocks, as between real pushes.
        state.PauseTiming();
        usleep(40000);
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
    }
}

}  // namespace

BENCHMARK(BM_Transport)->ArgNames({"bytes", "frames", "reversed"})
    ->Args({100, 30000, 0})->Args({100, 30000, 1})->Args({10240, 3000, 0})->Args({10240, 3000, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlainRecvLoop)->ArgNames({"bytes", "frames", "reversed"})
    ->Args({100, 30000, 0})->Args({100, 30000, 1})->Args({10240, 3000, 0})->Args({10240, 3000, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReversedBlockLatency)->ArgNames({"bytes"})->Arg(100)->Arg(10240)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The transport thread stops before the statics it uses go.
    reliable_destroy();
    bench().server.stop();
    return 0;
}
