// Camera-like video (key frames of 30-60 KB every 30th frame, the others 2-8 KB, 30 frames per second)
// from A to B over two lossy hops, side by side: the video channel (A and B are driver processes, the
// loopback video-channel server between the hops), ENet's reliable channel (plain retransmission) and
// SRT in live mode (retransmission within its latency window, 120 ms by default). Each hop is a seeded
// lossy relay with 5 ms one-way delay that drops the given share of the datagrams in each direction.
// Per frame: latency from the send call on A (api_vch_send, enet_peer_send, the first srt_sendmsg2) to
// the frame complete on B (api_vch_get, the receive event, the last part); frames that never arrive
// complete are lost. The first 30 frames warm every transport up and the last 30 keep the stream going
// past the measured ones; neither is counted.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <poll.h>
#include <srt/srt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"
#include "LossyRelay.h"
#include "VchFrames.h"
#include "VchServer.h"
#include "su_platform.h"

using namespace std::chrono_literals;

namespace {

// Leaving out the first 30 and the last 30 of the 510 frames sent leaves 450 samples per run.
constexpr uint32_t kWarmup = 30;
constexpr uint32_t kCounted = 480;  // frames 30 to 479 are measured: 15 s of video
// Thirty more follow: a live stream goes on, and a loss at its very end would show only with a later frame.
constexpr uint32_t kFrames = kCounted + 30;
// 33 ms is the whole-millisecond step nearest to 30 frames per second, so the 510 frames take
// about 16.8 s to send.
constexpr uint32_t kGapMs = 33;
// A frame crosses two hops, so about 10 ms is the floor for every transport, and a retransmission
// asked for end to end costs at least another 20 ms round trip.
constexpr uint32_t kOneWayDelayUs = 5000;
constexpr auto kGrace = 3s;  // after the last frame, for the last deliveries
constexpr auto kSettle = 6s;  // connected before the stream starts

// The fixed seed gives ENet and SRT the same sequence of frame sizes at every loss rate. The video
// channel's driver builds its frames in its own process, so runVch passes these same numbers in
// its "frames" command; a change here has to be made there too.
vch_frames::Plan plan() {
    vch_frames::Plan p;
    p.key_every = 30;
    p.key_min = 30000;
    p.key_max = 60000;
    p.other_min = 2000;
    p.other_max = 8000;
    p.seed = 2024;
    return p;
}

// Each run calls this twice per relay: with loss 0 while the connection is set up, then with the
// tested loss and the same seed once the stream is about to start. The two relays of a run get
// different seeds so that they do not share one drop pattern.
parlo_test::LossyRelay::Config hop(double loss, uint32_t seed) {
    parlo_test::LossyRelay::Config c;
    c.drop_pct = loss;
    c.base_delay_us = kOneWayDelayUs;
    c.seed = seed;
    return c;
}

// Latency per frame index (µs, 0 = never complete), filled by the receiving side.
class Tally {
public:
    // Sized for all frames sent, warm-up and tail included, so the receivers can record whatever
    // index arrives and leave the choice of measured frames to report().
    Tally() : latency_us_(kFrames, 0) {}
    // For receivers in this process: sent_us was stamped by paceFrames from the same monotonic
    // clock, so the difference needs no clock matching. The first completion of a frame wins, and
    // an index outside the plan is ignored.
    void complete(uint32_t index, uint64_t sent_us) {
        std::lock_guard<std::mutex> lock(m_);
        // Zero means "never complete", so a latency that rounds to 0 is stored as 1 µs; otherwise
        // a delivered frame would be counted as lost.
        if (index < kFrames && latency_us_[index] == 0) latency_us_[index] = std::max<uint64_t>(1, su_monotonic_time() - sent_us);
    }
    // For the video channel, where the driver on B has already worked out the latency and prints
    // it. The rules are those of complete().
    void set(uint32_t index, uint64_t latency_us) {
        std::lock_guard<std::mutex> lock(m_);
        if (index < kFrames && latency_us_[index] == 0) latency_us_[index] = std::max<uint64_t>(1, latency_us);
    }
    // Looks at frame 479 alone, the last one counted. It ends the grace wait early and says
    // nothing about earlier frames, which may still be missing.
    bool done() {
        std::lock_guard<std::mutex> lock(m_);
        return latency_us_[kCounted - 1] != 0;
    }
    // Frames still at 0 are counted as lost and kept out of the percentiles, so "lost" has to be
    // read beside them: a transport that gives up on late frames shows lower latencies.
    void report(benchmark::State& state) {
        std::lock_guard<std::mutex> lock(m_);
        std::vector<double> ms;
        size_t lost = 0;
        for (uint32_t i = kWarmup; i < kCounted; ++i) {
            if (latency_us_[i] == 0)
                ++lost;
            else
                ms.push_back(static_cast<double>(latency_us_[i]) / 1000.0);
        }
        std::sort(ms.begin(), ms.end());
        state.counters["frames"] = kCounted - kWarmup;
        state.counters["lost"] = static_cast<double>(lost);
        // When no counted frame arrived, the run still reports "frames" and "lost" but has no
        // latency counters.
        if (ms.empty()) return;
        state.counters["p50_ms"] = ms[ms.size() / 2];
        // With all 450 frames delivered this is ms[445], which leaves four slower samples above
        // it; p50 is ms[225].
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }

private:
    std::mutex m_;
    std::vector<uint64_t> latency_us_;
};

// Sends the plan's frames at 30 per second through `send`.
template <typename Send>
void paceFrames(Send send) {
    vch_frames::Schedule schedule(plan());
    auto next = std::chrono::steady_clock::now();
    // The send time is stamped into the frame before send() is called, so time spent inside it,
    // such as waiting for a lock or a full send buffer, counts as latency.
    for (uint32_t i = 0; i < kFrames; ++i) {
        vch_frames::Frame f = schedule.next(i, su_monotonic_time());
        send(f);
        // The deadline advances from the previous deadline and not from the current time, so slow
        // sends do not stretch the stream. After an overrun the next sleeps return at once until
        // the pace is caught up.
        next += std::chrono::milliseconds(kGapMs);
        std::this_thread::sleep_until(next);
    }
}

// ---- the video channel ----

int command(room_test::DriverProcess& d, const std::string& line, std::chrono::milliseconds budget = 20s) {
    // Taken before the command is sent, so an "OK" left by an earlier command of the same name
    // cannot be mistaken for this answer.
    size_t from = d.lineCount();
    std::string cmd = line.substr(0, line.find(' '));
    d.send(line);
    int i = d.waitPrefix("OK " + cmd + " ", budget, from);
    // The number starts after "OK ", the command's name and a space: for "OK port 0" that is
    // position 4 + 4 = 8. A driver that does not answer within the budget gives -1000.
    return i < 0 ? -1000 : std::stoi(d.lines()[static_cast<size_t>(i)].substr(4 + cmd.size()));
}

// The search starts from the line count before the command, so the PORT line is found whether the
// driver prints it before or after its OK. Returns 0 when none comes within 5 s.
uint16_t driverPort(room_test::DriverProcess& d) {
    size_t from = d.lineCount();
    command(d, "port");
    int i = d.waitPrefix("PORT ", 5s, from);
    return i < 0 ? 0 : static_cast<uint16_t>(std::stoi(d.lines()[static_cast<size_t>(i)].substr(5)));
}

// Sets the channel up over lossless relays, turns the loss on, lets A's driver send the frames and
// reads the result from the lines B's driver printed. Nothing is measured in this process except
// the elapsed time.
void runVch(benchmark::State& state, double loss, bool paced) {
    vch_test::VchServer server;
    if (!server.start()) return state.SkipWithError("server");
    room_test::DriverProcess a(PARLO_VCH_DRIVER), b(PARLO_VCH_DRIVER);
    if (a.waitPrefix("READY", 20s) < 0 || b.waitPrefix("READY", 20s) < 0) return state.SkipWithError("drivers");
    // Each driver talks to the server through a relay of its own, so the server sits between the
    // hops and can answer for one hop without involving the other.
    parlo_test::LossyRelay ra(hop(0, 31)), rb(hop(0, 32));
    ra.setEndpoints(driverPort(a), server.port());
    rb.setEndpoints(driverPort(b), server.port());
    // Sent before connecting, so the whole session runs without the pacer. The paced case sends
    // nothing and keeps the driver's own setting.
    if (!paced) command(a, "pacer 0");
    const uint32_t rid = 900;
    command(a, "connect " + std::to_string(ra.port()) + " 1 " + std::to_string(rid));
    command(b, "connect " + std::to_string(rb.port()) + " 2 " + std::to_string(rid));
    if (a.waitPrefix("EV 1000 0 0", 20s) < 0 || b.waitPrefix("EV 1000 0 0", 20s) < 0) return state.SkipWithError("connect");
    // As the session facade and the video recorder do it: publish with no rates, then announce the
    // encoder's rate (1500 kbit/s, about this stream's average) as B x 125, B x 2000 / 24, B x 125.
    command(a, "publish 0 12 0 0 0");
    if (a.waitPrefix("EV 1005 0 0", 20s) < 0) return state.SkipWithError("publish");
    command(a, "bitrate 0 187500 125000 187500");
    if (b.waitPrefix("EV 1002 0 1", 20s) < 0) return state.SkipWithError("announce");
    // Polls for about 20 s until the server has no announcement pending in the room, and B
    // subscribes after that.
    for (int i = 0; i < 2000 && server.pendingAnnouncements(rid) != 0; ++i) std::this_thread::sleep_for(10ms);
    command(b, "subscribe 1 0");
    // The round-trip estimate starts at 200 ms after a connect and follows the 250 ms pings by 1/8 a
    // step: give it the few seconds it needs, as a class gives it before the camera starts.
    std::this_thread::sleep_for(kSettle);
    // Loss starts here, after the handshakes and the settling time, so drops affect the stream and
    // not the setup.
    ra.setConfig(hop(loss, 31));
    rb.setConfig(hop(loss, 32));
    auto start = std::chrono::steady_clock::now();
    // The numbers after the gap repeat plan() in order: key frame interval, key frame size range,
    // other frames' size range, seed.
    command(a, "frames 0 " + std::to_string(kFrames) + " " + std::to_string(kGapMs) + " 30 30000 60000 2000 8000 2024");
    a.waitPrefix("SENDDONE ", 60s);
    const std::string last = " " + std::to_string(kFrames - 1) + " ";
    // The prefix "FRAME 1 0 " ends with the space at position 9, and " 509 " has to begin at that
    // same space. This ties the match to the index field; a length or latency of 509 further along
    // the line does not end the wait.
    b.waitFor([&](const std::string& l) { return l.compare(0, 10, "FRAME 1 0 ") == 0 && l.find(last) == 9; }, kGrace);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Tally tally;
    for (const auto& l : b.lines()) {
        if (l.compare(0, 6, "FRAME ") != 0) continue;
        std::istringstream in(l.substr(6));
        unsigned uid = 0, pic = 0, index = 0, len = 0, ok = 0;
        unsigned long long latency = 0;
        in >> uid >> pic >> index >> len >> ok >> latency;
        // A frame that B received but whose check failed is not recorded, so it ends up among the
        // lost ones.
        if (ok) tally.set(index, latency);
    }
    tally.report(state);
    for (const auto& l : a.lines())
        if (l.compare(0, 9, "SENDDONE ") == 0) {
            std::istringstream in(l.substr(9));
            unsigned pic = 0, sent = 0, refused = 0;
            in >> pic >> sent >> refused;
            // Frames the driver reports as refused at sending never reach B, so this tells how
            // many of the lost ones were not lost on the way.
            state.counters["refused"] = refused;
        }
    state.counters["relay_drops"] = static_cast<double>(ra.stats().dropped.load() + rb.stats().dropped.load());
}

void BM_VchPaced(benchmark::State& state) {
    for (auto _ : state) runVch(state, static_cast<double>(state.range(0)), true);
}
void BM_VchUnpaced(benchmark::State& state) {
    for (auto _ : state) runVch(state, static_cast<double>(state.range(0)), false);
}

// ---- ENet, reliable channel ----

void runEnet(benchmark::State& state, double loss) {
    // The relays are chained directly, client to r1 to r2 to server, with nothing between them
    // that retransmits. A datagram dropped on either hop has to be sent again from the client
    // across both.
    parlo_test::LossyRelay r1(hop(0, 41)), r2(hop(0, 42));
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    ENetHost* server = enet_host_create(&any, 1, 1, 0, 0);
    ENetHost* client = enet_host_create(&any, 1, 1, 0, 0);
    if (!server || !client) return state.SkipWithError("enet");
    ENetAddress sa{}, ca{};
    // The hosts are bound to port 0 and the system picks the ports, so they are read back from the
    // sockets before the relays can be told their endpoints.
    enet_socket_get_address(server->socket, &sa);
    enet_socket_get_address(client->socket, &ca);
    r1.setEndpoints(ca.port, r2.port());
    r2.setEndpoints(r1.port(), sa.port);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = r1.port();
    ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
    Tally tally;
    std::atomic<bool> stop{false};
    // Waits up to 2 ms for a datagram, then handles all that is ready. It has to be called
    // steadily even when nothing arrives, because ENet sends its acknowledgements and
    // retransmissions from inside enet_host_service. The server passes a tally and the client a
    // connected flag; either may be null.
    auto service = [](ENetHost* host, Tally* t, bool* connected) {
        pollfd fd{host->socket, POLLIN, 0};
        poll(&fd, 1, 2);
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT && connected) *connected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                vch_frames::Check c = vch_frames::check(ev.packet->data, ev.packet->dataLength);
                if (t && c.ok) t->complete(c.index, c.sent_us);
                enet_packet_destroy(ev.packet);
            }
        }
    };
    // The server host belongs to this thread alone until it is joined, so it needs no lock.
    std::thread rx([&] {
        while (!stop) service(server, &tally, nullptr);
    });
    bool connected = false;
    // The client host is still used by this thread alone. With 2 ms polls the 5000 rounds give the
    // connection about 10 s.
    for (int i = 0; i < 5000 && !connected; ++i) service(client, nullptr, &connected);
    if (!connected) {
        stop = true;
        rx.join();
        return state.SkipWithError("enet connect");
    }
    r1.setConfig(hop(loss, 41));
    r2.setConfig(hop(loss, 42));
    auto start = std::chrono::steady_clock::now();
    std::atomic<bool> sending{true};
    // An ENet host must not be used from two threads at once, and from here on both the tx thread
    // and the paced sender use the client.
    std::mutex host_mutex;
    std::thread tx([&] {
        while (sending) {
            pollfd fd{client->socket, POLLIN, 0};
            // Polling happens outside the lock, so an idle wait does not hold up a frame that is
            // due.
            poll(&fd, 1, 2);
            std::lock_guard<std::mutex> lock(host_mutex);
            ENetEvent ev;
            while (enet_host_service(client, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    });
    paceFrames([&](const vch_frames::Frame& f) {
        std::lock_guard<std::mutex> lock(host_mutex);
        // The whole frame is one packet, which ENet splits into fragments and delivers in a single
        // receive event. Reliable packets arrive in order on their channel, so one lost fragment
        // also delays the complete frames behind it.
        enet_peer_send(peer, 0, enet_packet_create(f.bytes.data(), f.bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        // Sends at once; otherwise the frame would wait for the tx thread's next service call.
        enet_host_flush(client);
    });
    auto end = std::chrono::steady_clock::now() + kGrace;
    while (!tally.done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The tx thread runs through the grace period, since the last frames may still need
    // retransmissions. It is stopped before the receiver, and both are joined before the hosts are
    // destroyed.
    sending = false;
    tx.join();
    stop = true;
    rx.join();
    tally.report(state);
    enet_peer_reset(peer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}

void BM_EnetReliable(benchmark::State& state) {
    for (auto _ : state) runEnet(state, static_cast<double>(state.range(0)));
}

// ---- SRT, live mode ----

constexpr int kSrtPart = 1316 - 8;  // live-mode payload less the part header (frame, part, parts)

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// The sockets are bound to port 0, so this asks which port the system chose, in host byte order.
uint16_t srtPort(SRTSOCKET s) {
    sockaddr_in a{};
    int len = sizeof(a);
    srt_getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void runSrt(benchmark::State& state, double loss) {
    parlo_test::LossyRelay r1(hop(0, 51)), r2(hop(0, 52));
    SRTSOCKET listener = srt_create_socket();
    SRTSOCKET caller = srt_create_socket();
    sockaddr_in any = loopback(0);
    // The caller is bound explicitly too, because the relay has to know its port before
    // srt_connect sends the first datagram.
    if (srt_bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0 || srt_listen(listener, 1) != 0 ||
        srt_bind(caller, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0)
        return state.SkipWithError(srt_getlasterror_str());
    r1.setEndpoints(srtPort(caller), r2.port());
    r2.setEndpoints(r1.port(), srtPort(listener));
    SRTSOCKET accepted = SRT_INVALID_SOCK;
    // srt_accept and srt_connect both block, so accepting gets a thread of its own. `accepted` is
    // read only after the join.
    std::thread acceptor([&] {
        sockaddr_in peer{};
        int len = sizeof(peer);
        accepted = srt_accept(listener, reinterpret_cast<sockaddr*>(&peer), &len);
    });
    sockaddr_in to = loopback(r1.port());
    int rc = srt_connect(caller, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    acceptor.join();
    if (rc == SRT_ERROR || accepted == SRT_INVALID_SOCK) return state.SkipWithError(srt_getlasterror_str());
    // Without a receive timeout the rx thread could block for good once the stream ends and never
    // see `stop`. A timeout returns a negative count, which the n < 8 test skips.
    int timeout_ms = 50;
    srt_setsockflag(accepted, SRTO_RCVTIMEO, &timeout_ms, sizeof(timeout_ms));
    r1.setConfig(hop(loss, 51));
    r2.setConfig(hop(loss, 52));
    Tally tally;
    std::atomic<bool> stop{false};
    std::thread rx([&] {
        // A frame being put together from its parts. One that never gets all of them stays in the
        // map until the thread ends and counts as lost.
        struct Partial {
            std::vector<uint8_t> bytes;
            std::vector<bool> have;
            size_t count = 0;
        };
        std::map<uint32_t, Partial> frames;
        std::vector<char> buf(1500);
        while (!stop) {
            int n = srt_recvmsg2(accepted, buf.data(), static_cast<int>(buf.size()), nullptr);
            if (n < 8) continue;
            const auto* p = reinterpret_cast<const uint8_t*>(buf.data());
            uint32_t index = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
            uint16_t part = static_cast<uint16_t>((p[4] << 8) | p[5]), parts = static_cast<uint16_t>((p[6] << 8) | p[7]);
            if (parts == 0 || part >= parts) continue;
            Partial& f = frames[index];
            // Whichever part comes first sizes the buffer for full parts throughout, because the
            // frame's true length is not known until the last part is here.
            if (f.have.empty()) {
                f.have.assign(parts, false);
                f.bytes.assign(static_cast<size_t>(parts) * kSrtPart, 0);
            }
            // A repeated part would push the count to `parts` with a gap still open, and a
            // different part count does not fit the buffer.
            if (f.have.size() != parts || f.have[part]) continue;
            f.have[part] = true;
            std::memcpy(f.bytes.data() + static_cast<size_t>(part) * kSrtPart, p + 8, static_cast<size_t>(n - 8));
            // Trims the padding: a 2000-byte frame has 2 parts and a 2616-byte buffer, cut to 1308
            // + 692 = 2000. Earlier parts lie wholly before the cut, so the last part may arrive
            // first.
            if (part == parts - 1) f.bytes.resize(static_cast<size_t>(part) * kSrtPart + static_cast<size_t>(n - 8));
            if (++f.count == parts) {
                vch_frames::Check c = vch_frames::check(f.bytes.data(), f.bytes.size());
                if (c.ok) tally.complete(c.index, c.sent_us);
                frames.erase(index);
            }
        }
    });
    auto start = std::chrono::steady_clock::now();
    paceFrames([&](const vch_frames::Frame& f) {
        // Rounds up: a 60000-byte frame makes 46 parts, 45 of 1308 bytes and a last one of 1140.
        size_t parts = (f.bytes.size() + kSrtPart - 1) / kSrtPart;
        std::vector<uint8_t> msg(1316);
        for (size_t k = 0; k < parts; ++k) {
            size_t len = std::min<size_t>(kSrtPart, f.bytes.size() - k * kSrtPart);
            // Header in big-endian order, matching the rx thread: four bytes of frame index, two
            // of part number, two of part count.
            msg[0] = static_cast<uint8_t>(f.index >> 24);
            msg[1] = static_cast<uint8_t>(f.index >> 16);
            msg[2] = static_cast<uint8_t>(f.index >> 8);
            msg[3] = static_cast<uint8_t>(f.index);
            msg[4] = static_cast<uint8_t>(k >> 8);
            msg[5] = static_cast<uint8_t>(k);
            msg[6] = static_cast<uint8_t>(parts >> 8);
            msg[7] = static_cast<uint8_t>(parts);
            std::memcpy(msg.data() + 8, f.bytes.data() + k * kSrtPart, len);
            srt_sendmsg2(caller, reinterpret_cast<const char*>(msg.data()), static_cast<int>(len + 8), nullptr);
        }
    });
    auto end = std::chrono::steady_clock::now() + kGrace;
    while (!tally.done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    stop = true;
    rx.join();
    tally.report(state);
    srt_close(caller);
    srt_close(accepted);
    srt_close(listener);
}

void BM_SrtLive(benchmark::State& state) {
    for (auto _ : state) runSrt(state, static_cast<double>(state.range(0)));
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"loss_pct"});
    for (int loss : {0, 5, 10}) b->Args({loss});
    // One iteration is a whole stream of about 17 s. Manual time makes the benchmark report what
    // the run functions pass to SetIterationTime, which leaves out connecting and settling.
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_VchPaced)->Apply(Cases);
BENCHMARK(BM_VchUnpaced)->Apply(Cases);
BENCHMARK(BM_EnetReliable)->Apply(Cases);
BENCHMARK(BM_SrtLive)->Apply(Cases);

}  // namespace

int main(int argc, char** argv) {
    // Both libraries have to be up before a benchmark opens a host or socket. srt_startup may
    // return a positive value on success, so only a negative one counts as failure.
    if (enet_initialize() != 0 || srt_startup() < 0) return 1;
    srt_setloglevel(3);  // errors only
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    srt_cleanup();
    enet_deinitialize();
    return 0;
}
