// The ordered zone channel against ENet's reliable channel through the same seeded lossy relay:
// 10,000 messages of 200 bytes (after 1,000 to warm both up), sent at a steady pace for the delivery
// latency (p50, p99) and all at once for the throughput. Sender and receiver each run on a thread of
// their own with the same loop shape (wait up to 10 ms for the socket, then the timed work).
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <cstdarg>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LossyRelay.h"
#include "TransportHarness.h"
#include "su_platform.h"
#include "wb_zone_log.h"

namespace {

using parlo_test::LossyRelay;
using parlo_test::TransportEndpoint;

constexpr int kWarmup = 1000;
constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 200;
constexpr uint64_t kPacedIntervalUs = 250;  // 4,000 messages per second
constexpr uint32_t kOneWayDelayUs = 5000;   // a 10 ms round trip
constexpr uint64_t kBudgetUs = 120000000;
constexpr int kWaitMs = 10;  // the session thread's wait per pass

struct Result {
    double p50_ms = 0, p99_ms = 0, msgs_per_s = 0;
    size_t delivered = 0;
    double datagrams_per_msg = 0;  // everything the sending side put on the wire, per message
    double backoffs = 0;           // times the ordered sender went congested
    double final_rto_ms = 0;       // the ordered sender's retransmission timer at the end
};

// Counts the ordered sender's congestion lines; everything else the protocol logs is dropped.
std::atomic<int> g_backoffs{0};
int countBackoffs(int, const char* format, va_list) {
    if (std::strncmp(format, "reason=info,rtt=", 16) == 0) g_backoffs.fetch_add(1);
    return 0;
}

LossyRelay::Config relayConfig(double loss) {
    LossyRelay::Config c;
    c.drop_pct = loss;
    c.base_delay_us = kOneWayDelayUs;
    c.seed = 2024;
    return c;
}

// One run: the sending side stamps each message with its due time, the receiving side records the
// delivery latency; each side runs on a thread of its own, as a session thread does.
class Run {
public:
    explicit Run(bool paced) : paced_(paced), latency_us_(kWarmup + kMessages, 0) {}

    // Sending thread: hands out the messages whose time has come. In burst mode the measured ones all
    // come at once, after the warm-up has been delivered.
    template <typename Send>
    void sendDue(uint64_t now, Send send) {
        while (next_ < kWarmup + kMessages) {
            uint64_t at;
            if (next_ < kWarmup || paced_) {
                at = start_us_ + static_cast<uint64_t>(next_) * kPacedIntervalUs;
            } else {
                if (delivered_.load() < kWarmup) return;
                if (burst_at_ == 0) burst_at_ = now;
                at = burst_at_;
            }
            if (at > now) return;
            std::string p(kMessageBytes, 'x');
            std::memcpy(&p[0], &next_, sizeof(next_));
            std::memcpy(&p[sizeof(next_)], &at, sizeof(at));
            send(p);
            ++next_;
        }
    }
    // Receiving thread.
    void received(const void* data, size_t len) {
        if (len < sizeof(int) + sizeof(uint64_t)) return;
        int seq;
        uint64_t at;
        std::memcpy(&seq, data, sizeof(seq));
        std::memcpy(&at, static_cast<const uint8_t*>(data) + sizeof(seq), sizeof(at));
        if (seq < 0 || seq >= kWarmup + kMessages || latency_us_[static_cast<size_t>(seq)] != 0) return;
        uint64_t now = su_monotonic_time();
        latency_us_[static_cast<size_t>(seq)] = std::max<uint64_t>(1, now - at);
        if (seq == kWarmup) first_measured_at_ = at;
        last_us_ = now;
        delivered_.fetch_add(1);
    }
    void begin() { start_us_ = su_monotonic_time(); }
    bool done() const { return delivered_.load() >= kWarmup + kMessages; }
    // After both threads have stopped.
    Result result() const {
        std::vector<uint64_t> l(latency_us_.begin() + kWarmup, latency_us_.end());
        l.erase(std::remove(l.begin(), l.end(), 0u), l.end());
        Result r;
        r.delivered = l.size();
        if (l.empty()) return r;
        std::sort(l.begin(), l.end());
        r.p50_ms = static_cast<double>(l[l.size() / 2]) / 1000.0;
        r.p99_ms = static_cast<double>(l[std::min(l.size() - 1, l.size() * 99 / 100)]) / 1000.0;
        double span_s = static_cast<double>(last_us_ - first_measured_at_) / 1e6;
        r.msgs_per_s = span_s > 0 ? static_cast<double>(r.delivered) / span_s : 0;
        return r;
    }

private:
    const bool paced_;
    std::vector<uint64_t> latency_us_;
    std::atomic<int> delivered_{0};
    int next_ = 0;
    uint64_t start_us_ = 0, burst_at_ = 0, first_measured_at_ = 0, last_us_ = 0;
};

// Runs the receiving side on a thread of its own until the run is complete or the budget is spent.
template <typename Pass>
void receiveOnThread(std::thread& thread, std::atomic<bool>& stop, Pass pass) {
    thread = std::thread([&stop, pass]() mutable {
        while (!stop.load()) pass();
    });
}

Result runParlo(double loss, bool paced) {
    LossyRelay relay(relayConfig(loss));
    TransportEndpoint sender(1001), receiver(2002);
    if (!relay.ok() || !sender.ok() || !receiver.ok()) return {};
    relay.setEndpoints(sender.port(), receiver.port());
    sockaddr_in master = relay.address();
    if (!sender.start(master) || !receiver.start(master)) return {};
    sender.open();
    receiver.open();
    Run run(paced);
    receiver.on_message = [&run](const std::string& text) { run.received(text.data(), text.size()); };
    std::atomic<bool> stop{false};
    std::thread rx;
    receiveOnThread(rx, stop, [&receiver] { receiver.pass(); });
    run.begin();
    uint64_t end = su_monotonic_time() + kBudgetUs;
    while (!run.done() && su_monotonic_time() < end) {
        run.sendDue(su_monotonic_time(), [&sender](const std::string& p) { sender.sendOrdered(p); });
        sender.pass();
    }
    stop = true;
    rx.join();
    Result r = run.result();
    r.datagrams_per_msg = static_cast<double>(sender.t->handler->tx_packets) / (kWarmup + kMessages);
    r.backoffs = g_backoffs.exchange(0);
    r.final_rto_ms = static_cast<double>(sender.t->sender->rtt) / 1000.0;
    return r;
}

Result runEnet(double loss, bool paced) {
    LossyRelay relay(relayConfig(loss));
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;  // bound now, so the relay can be told the ports
    ENetHost* server = enet_host_create(&any, 1, 1, 0, 0);
    ENetHost* client = enet_host_create(&any, 1, 1, 0, 0);
    if (!server || !client) return {};
    ENetAddress sa{}, ca{};
    enet_socket_get_address(server->socket, &sa);
    enet_socket_get_address(client->socket, &ca);
    relay.setEndpoints(ca.port, sa.port);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = relay.port();
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    Run run(paced);
    // The same loop shape as the session thread: wait for the socket up to the pass time-out, then
    // let the host do its work.
    auto pass = [](ENetHost* host, Run* r, bool* connected) {
        pollfd fd{host->socket, POLLIN, 0};
        poll(&fd, 1, kWaitMs);
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT && connected) *connected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                if (r) r->received(ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
            }
        }
    };
    std::atomic<bool> stop{false};
    std::thread rx;
    receiveOnThread(rx, stop, [&] { pass(server, &run, nullptr); });
    bool connected = false;
    uint64_t end = su_monotonic_time() + kBudgetUs;
    while (!connected && su_monotonic_time() < end) pass(client, nullptr, &connected);
    run.begin();
    while (connected && !run.done() && su_monotonic_time() < end) {
        run.sendDue(su_monotonic_time(), [&](const std::string& p) {
            enet_peer_send(peer, 0, enet_packet_create(p.data(), p.size(), ENET_PACKET_FLAG_RELIABLE));
        });
        enet_host_flush(client);
        pass(client, nullptr, nullptr);
    }
    stop = true;
    rx.join();
    Result r = run.result();
    r.datagrams_per_msg = static_cast<double>(client->totalSentPackets) / (kWarmup + kMessages);
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
    return r;
}

void report(benchmark::State& state, const Result& r) {
    state.counters["p50_ms"] = r.p50_ms;
    state.counters["p99_ms"] = r.p99_ms;
    state.counters["msgs_per_s"] = r.msgs_per_s;
    state.counters["delivered"] = static_cast<double>(r.delivered);
    state.counters["dgrams_per_msg"] = r.datagrams_per_msg;
    if (r.final_rto_ms > 0) {
        state.counters["backoffs"] = r.backoffs;
        state.counters["rto_ms"] = r.final_rto_ms;
    }
}

void BM_ParloOrdered(benchmark::State& state) {
    Result r;
    for (auto _ : state) r = runParlo(static_cast<double>(state.range(0)), state.range(1) != 0);
    report(state, r);
}

void BM_EnetReliable(benchmark::State& state) {
    Result r;
    for (auto _ : state) r = runEnet(static_cast<double>(state.range(0)), state.range(1) != 0);
    report(state, r);
}

// Arguments: loss in per cent, paced (1) or burst (0).
void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"loss_pct", "paced"});
    for (int paced : {1, 0})
        for (int loss : {0, 5, 10}) b->Args({loss, paced});
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ParloOrdered)->Apply(Cases);
BENCHMARK(BM_EnetReliable)->Apply(Cases);

}  // namespace

int main(int argc, char** argv) {
    if (enet_initialize() != 0) return 1;
    zone_ext_set_log_hook(countBackoffs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    enet_deinitialize();
    return 0;
}
