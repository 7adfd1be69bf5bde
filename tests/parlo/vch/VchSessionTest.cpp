// The video-channel session on its own clock and without its thread: connection attempts, the round
// trip and pausing, key-frame requests, remote streams, scopes, and what it refuses to hear.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "VchHarness.h"
#include "api_vch.h"
#include "wb_vch_receiver.h"
#include "wb_vch_sender.h"
#include "wb_zone_log.h"

namespace {

using vch_harness::Decoded;
using vch_harness::Harness;

std::mutex g_log_mutex;
std::vector<std::string> g_log;

int captureLog(int, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.push_back(text);
    return 0;
}

size_t logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    size_t n = 0;
    for (const auto& l : g_log)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

class Logging : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(g_log_mutex);
            g_log.clear();
        }
        zone_ext_set_log_hook(captureLog);
    }
    void TearDown() override { zone_ext_set_log_hook(nullptr); }
};

void request(vch_session_t* s, const vch_request_t& q) {
    auto* copy = static_cast<vch_request_t*>(malloc(sizeof(vch_request_t)));
    *copy = q;
    if (vch_session_put(s, copy) != 0) free(copy);
    vch_session_run_requests(s);
}

vch_request_t publishRequest(uint8_t pic) {
    vch_request_t q{};
    q.kind = VCH_REQ_PUBLISH;
    q.u.publish.pic_id = pic;
    q.u.publish.param = 12;
    return q;
}

using VchSession = Logging;

// A connect to the harness's server as uid 5 in room 6.
vch_request_t connectRequest(const Harness& h, uint32_t failed_cycles = 0) {
    vch_request_t q{};
    q.kind = VCH_REQ_CONNECT;
    std::snprintf(q.u.connect.addr, sizeof(q.u.connect.addr), "127.0.0.1");
    q.u.connect.port = ntohs(h.serverAddress().sin_port);
    q.u.connect.uid = 5;
    q.u.connect.rid = 6;
    q.u.connect.failed_cycles = failed_cycles;
    return q;
}

TEST_F(VchSession, ElevenUnansweredConnectsGiveUp) {
    Harness h;
    const vch_request_t q = connectRequest(h);
    request(h.session(), q);
    EXPECT_EQ(h.session()->state, session_connecting);
    request(h.session(), q);  // a second connect while connecting is ignored
    EXPECT_EQ(logged("vch_session_connect: error vch state"), 1u);
    h.tickFor(12000, 50);
    auto connects = h.sentOfType(VCH_CONNECT);
    EXPECT_EQ(connects.size(), 11u);
    // Every attempt carries the connect time of the request.
    for (const Decoded& d : connects) EXPECT_EQ(d.body.connect.connect_time, connects[0].body.connect.connect_time);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_CONNECT);
    EXPECT_EQ(h.event_log[0].value, 1u);
    EXPECT_EQ(h.session()->state, session_idle);
}

// A connect after failed cycles of an outage waits before its first message: none after none failed, then
// the reconnect wait, doubled for each further failed cycle, never more than the longest wait. On the
// session's clock: nothing goes out a millisecond before the wait has passed, the first attempt right after.
TEST_F(VchSession, AConnectAfterFailedCyclesWaitsEverLonger) {
    vch_timing_t effective{};
    {
        Harness real_timers;
        effective = real_timers.session()->timing;
    }
    EXPECT_EQ(effective.reconnect_wait_ms, 1000u);
    EXPECT_EQ(effective.reconnect_wait_max_ms, 60000u);
    struct Case {
        uint32_t failed_cycles;
        uint32_t wait_ms;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1000}, Case{2, 2000}, Case{3, 4000}, Case{6, 32000}, Case{7, 60000},
                          Case{40, 60000}, Case{UINT32_MAX, 60000}}) {
        EXPECT_EQ(vch_session_reconnect_wait(&effective, c.failed_cycles), c.wait_ms) << c.failed_cycles;
        Harness h;
        request(h.session(), connectRequest(h, c.failed_cycles));
        if (c.wait_ms > 0) {
            h.advance(c.wait_ms - 1);
            h.tick();
            EXPECT_TRUE(h.sentOfType(VCH_CONNECT).empty()) << c.failed_cycles;
            h.advance(1);
            h.tick();
        }
        EXPECT_EQ(h.sentOfType(VCH_CONNECT).size(), 1u) << c.failed_cycles;
        EXPECT_EQ(h.session()->state, session_connecting);
    }
}

TEST_F(VchSession, ConnectAckOnlyWhileConnecting) {
    Harness h;
    vch_header_t ack = h.header(VCH_CONNECT_ACK, 0);
    ack.sid = 0x42;
    vch_words_t w{};
    h.deliver(ack, &w);  // idle: nothing (and from an address the session never chose)
    EXPECT_EQ(h.session()->state, session_idle);
    h.connect(10, 77, 0x1234);
    EXPECT_EQ(h.session()->sid, 0x1234u);
    ack.sid = 0x9999;
    ack.rid = 77;
    h.deliver(ack, &w);  // connected: nothing changes
    EXPECT_EQ(h.session()->sid, 0x1234u);
    EXPECT_EQ(h.event_log.size(), 1u);
}

TEST_F(VchSession, ForeignSourcesAndOtherRoomsChangeNothing) {
    Harness h;
    h.connect();
    h.sent();
    vch_session_t* s = h.session();
    s->ping_misses = 5;
    su_addr_t before = s->peer;
    // A perfect datagram (right checksum, room and session id) from another port.
    sockaddr_in other = h.serverAddress();
    other.sin_port = htons(static_cast<uint16_t>(ntohs(other.sin_port) + 1));
    vch_stream_ref_t rel{0, 20, 0};
    vch_publish_t pub{0, 20, 0, 0, 12};
    auto bytes = h.encode(h.header(VCH_PUBLISH), &pub);
    vch_session_on_datagram(s, bytes.data(), static_cast<uint32_t>(bytes.size()), &other);
    vch_ping_t ping{123, 0};
    auto ping_bytes = h.encode(h.header(VCH_PING), &ping);
    vch_session_on_datagram(s, ping_bytes.data(), static_cast<uint32_t>(ping_bytes.size()), &other);
    EXPECT_EQ(skiplist_size(s->receivers), 0u);
    EXPECT_EQ(s->ping_misses, 5u);
    EXPECT_EQ(su_addr_eq(&before, &s->peer), 0);
    EXPECT_TRUE(h.sent().empty());  // no answer went anywhere
    // The right address, another room.
    vch_header_t room = h.header(VCH_RELEASE);
    room.rid = 78;
    h.deliver(room, &rel);
    EXPECT_EQ(s->ping_misses, 5u);
    // Short and damaged datagrams.
    h.deliverRaw({1, 2, 3});
    auto damaged = h.encode(h.header(VCH_PING), &ping);
    damaged[14] ^= 1;
    h.deliverRaw(damaged);
    auto unknown = h.encode(h.header(40), nullptr);
    h.deliverRaw(unknown);
    vch_drop_counts_t d{};
    vch_session_get_drops(s, &d);
    EXPECT_EQ(d.foreign, 2u);
    EXPECT_EQ(d.other_room, 1u);
    EXPECT_EQ(d.bad, 3u);
    EXPECT_EQ(s->ping_misses, 5u);
}

TEST_F(VchSession, RoundTripPausesAndResumes) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    request(s, publishRequest(0));
    vch_stream_ack_t ack{0, 0, s->uid, 0};
    h.deliver(h.header(VCH_PUBLISH_ACK, 0), &ack);
    ASSERT_EQ(s->senders[0]->state, VCH_SENDER_NORMAL);
    h.event_log.clear();
    s->srtt = 1200;
    s->rttvar = 400;
    // A pong with a 1600 ms round trip: 1200 + 400 stays between the two limits.
    vch_pong_t pong{static_cast<uint64_t>(h.clock().now_ms - 1600)};
    h.deliver(h.header(VCH_PONG, 0), &pong);
    EXPECT_EQ(s->senders[0]->state, VCH_SENDER_NORMAL);
    // A long one pushes the sum to 2001 or more: paused.
    pong.ts = static_cast<uint64_t>(h.clock().now_ms - 6000);
    h.deliver(h.header(VCH_PONG, 0), &pong);
    EXPECT_GE(s->srtt + s->rttvar, 2001u);
    EXPECT_EQ(s->senders[0]->state, VCH_SENDER_PAUSED);
    // Quick answers bring it below 1500: resumed, with a key-frame request.
    for (int i = 0; i < 40 && s->srtt + s->rttvar >= 1500; ++i) {
        pong.ts = static_cast<uint64_t>(h.clock().now_ms - 20);
        h.deliver(h.header(VCH_PONG, 0), &pong);
    }
    EXPECT_EQ(s->senders[0]->state, VCH_SENDER_RESUMED);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_KEY_FRAME);
    EXPECT_EQ(h.event_log[0].value, 1u);
}

TEST_F(VchSession, RoundTripArithmetic) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    struct Row {
        uint32_t srtt, rttvar, rtt, srtt_after, rttvar_after;
    } rows[] = {
        {200, 5, 100, 187, 28},  // d = 15 + 100 = 115 -> 28; s = 1400 + 100 = 1500 -> 187
        {12, 10, 5, 11, 10},     // d = 37 < 40 -> 10; s = 89 -> 11
        {10, 10, 0, 10, 10},     // a stamp not earlier than now counts as 5 ms: d = 35 -> 10; s = 75 -> 10
    };
    for (const Row& r : rows) {
        s->srtt = r.srtt;
        s->rttvar = r.rttvar;
        vch_pong_t pong{static_cast<uint64_t>(h.clock().now_ms - r.rtt)};
        h.deliver(h.header(VCH_PONG, 0), &pong);
        EXPECT_EQ(s->srtt, r.srtt_after) << r.rtt;
        EXPECT_EQ(s->rttvar, r.rttvar_after) << r.rtt;
    }
}

TEST_F(VchSession, KeyFrameRequests) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    request(s, publishRequest(1));
    vch_stream_ack_t ack{0, 0, s->uid, 1};
    h.deliver(h.header(VCH_PUBLISH_ACK, 0), &ack);
    h.sent();
    h.event_log.clear();
    vch_stream_ref_t fir{0, s->uid, 1};
    h.advance(2001);
    h.deliver(h.header(VCH_FIR, 0), &fir);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_KEY_FRAME);
    EXPECT_EQ(h.event_log[0].pic, 1u);
    EXPECT_EQ(h.event_log[0].value, 0u);
    EXPECT_TRUE(h.sentOfType(VCH_PONG).empty());  // no reply to a key-frame request
    // Two more within 2000 ms of the one served wait for the window's end, and are served then, once.
    h.advance(1000);
    h.deliver(h.header(VCH_FIR, 0), &fir);
    h.deliver(h.header(VCH_FIR, 0), &fir);
    h.advance(1000);
    h.tick();
    EXPECT_EQ(h.event_log.size(), 1u);
    h.advance(1);
    h.tick();
    ASSERT_EQ(h.event_log.size(), 2u);
    EXPECT_EQ(h.event_log[1].code, VCH_EVT_KEY_FRAME);
    EXPECT_EQ(h.event_log[1].pic, 1u);
    h.advance(2001);
    h.tick();
    EXPECT_EQ(h.event_log.size(), 2u);
    // A paused stream is not asked, and a request that waits when it pauses is dropped. (The round trip
    // stays high: any datagram below 1500 ms resumes.)
    h.deliver(h.header(VCH_FIR, 0), &fir);
    ASSERT_EQ(h.event_log.size(), 3u);
    h.deliver(h.header(VCH_FIR, 0), &fir);
    s->srtt = 1600;
    vch_sender_pasue(s, s->senders[1]);
    h.advance(2001);
    h.tick();
    h.deliver(h.header(VCH_FIR, 0), &fir);
    h.tick();
    EXPECT_EQ(h.event_log.size(), 3u);
}

TEST_F(VchSession, RemoteStreamsStartAndStop) {
    Harness h;
    vch_session_t* s = h.session();
    // Before the connection is up a publish is refused with 1.
    h.connect();
    s->state = session_connecting;
    vch_publish_t pub{7, 20, 1, 0, 12};
    h.deliver(h.header(VCH_PUBLISH, 20), &pub);
    auto answers = h.sentOfType(VCH_PUBLISH_ACK);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body.stream_ack.result, 1u);
    s->state = session_connected;
    h.event_log.clear();
    // uid 0: answered with 0, nothing created.
    vch_publish_t zero{7, 0, 1, 0, 12};
    h.deliver(h.header(VCH_PUBLISH, 0), &zero);
    answers = h.sentOfType(VCH_PUBLISH_ACK);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body.stream_ack.result, 0u);
    EXPECT_EQ(skiplist_size(s->receivers), 0u);
    // A real stream: event 1002 with the uid, the answer echoes the first word.
    h.deliver(h.header(VCH_PUBLISH, 20), &pub);
    answers = h.sentOfType(VCH_PUBLISH_ACK);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].body.stream_ack.first, 7u);
    EXPECT_EQ(answers[0].body.stream_ack.uid, 20u);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_REMOTE_START);
    EXPECT_EQ(h.event_log[0].pic, 1u);
    EXPECT_EQ(h.event_log[0].value, 20u);
    EXPECT_EQ(skiplist_size(s->receivers), 1u);
    // Right after connecting no frame is there yet.
    uint8_t buf[16];
    uint32_t len = 99;
    uint8_t codec = 0;
    EXPECT_EQ(vch_session_get(s, 20, 1, buf, sizeof(buf), &len, &codec), -1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(vch_session_get(s, 21, 1, buf, sizeof(buf), &len, &codec), -1);
    // Release: 1003, the receiver goes, the answer always comes.
    vch_stream_ref_t rel{3, 20, 1};
    h.deliver(h.header(VCH_RELEASE, 20), &rel);
    h.deliver(h.header(VCH_RELEASE, 20), &rel);
    EXPECT_EQ(h.sentOfType(VCH_RELEASE_ACK).size(), 2u);
    ASSERT_EQ(h.event_log.size(), 2u);
    EXPECT_EQ(h.event_log[1].code, VCH_EVT_REMOTE_STOP);
    EXPECT_EQ(skiplist_size(s->receivers), 0u);
}

TEST_F(VchSession, ScopeResendsStopAtTheAckOrAfterNineteen) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    h.sent();
    vch_request_t q{};
    q.kind = VCH_REQ_SCOPE;
    q.u.scope.scope = 2;
    request(s, q);
    h.tickFor(3200, 50);
    auto scopes = h.sentOfType(VCH_PUBLISH_SCOPE);
    ASSERT_EQ(scopes.size(), 4u);  // the first and one about every second
    // The acknowledgement of the last one ends the resends.
    vch_scope_ack_t ack{scopes.back().body.scope.seq, 1, 2};
    h.deliver(h.header(VCH_PUBLISH_SCOPE_ACK, 0), &ack);
    EXPECT_EQ(s->scope, 0u);
    h.tickFor(3000, 50);
    EXPECT_TRUE(h.sentOfType(VCH_PUBLISH_SCOPE).empty());
    // Never acknowledged: 19 messages, one "sender timeout" line, then silence.
    q.u.scope.scope = 3;
    request(s, q);
    h.tickFor(25000, 50);
    scopes = h.sentOfType(VCH_PUBLISH_SCOPE);
    EXPECT_EQ(scopes.size(), 19u);
    for (size_t i = 1; i < scopes.size(); ++i) EXPECT_EQ(scopes[i].body.scope.seq, scopes[i - 1].body.scope.seq + 1);
    EXPECT_EQ(logged("vch_resend_scope: sender timeout, scope=3"), 1u);
}

TEST_F(VchSession, DisconnectCarriesZeroAndEndsWithAnEvent) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    h.sent();
    vch_request_t q{};
    q.kind = VCH_REQ_DISCONNECT;
    request(s, q);
    auto d = h.sentOfType(VCH_DISCONNECT);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].body.words.first, s->connect_time);
    EXPECT_EQ(d[0].body.words.second, 0u);
    vch_words_t w{};
    h.deliver(h.header(VCH_DISCONNECT_ACK, 0), &w);
    EXPECT_EQ(s->state, session_idle);
    EXPECT_EQ(h.event_log.back().code, VCH_EVT_DISCONNECT);
    EXPECT_EQ(h.event_log.back().value, 0u);
}

TEST_F(VchSession, SilencePausesThenEndsTheConnection) {
    vch_timing_t t{};
    t.ping_interval_ms = 20;
    Harness h(&t);
    h.connect();
    vch_session_t* s = h.session();
    request(s, publishRequest(0));
    vch_stream_ack_t ack{0, 0, s->uid, 0};
    h.deliver(h.header(VCH_PUBLISH_ACK, 0), &ack);
    h.sent();
    h.event_log.clear();
    size_t pings = 0;
    while (s->senders[0]->state == VCH_SENDER_NORMAL && pings < 50) {
        h.tickFor(5, 5);
        pings += h.sentOfType(VCH_PING).size();
    }
    EXPECT_EQ(pings, 14u);  // 13 unanswered, then the pause and the 14th
    EXPECT_EQ(s->senders[0]->state, VCH_SENDER_PAUSED);
    while (h.event_log.empty() && pings < 200) {
        h.tickFor(5, 5);
        pings += h.sentOfType(VCH_PING).size();
    }
    EXPECT_EQ(pings, 120u);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_LOST);
    EXPECT_EQ(h.event_log[0].value, 1u);
    EXPECT_EQ(s->state, session_idle);
}

struct StatsSeen {
    std::vector<std::vector<uint32_t>> calls;
    static void record(void* owner, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        static_cast<StatsSeen*>(owner)->calls.push_back({a, b, c, d});
    }
};

TEST_F(VchSession, StatisticsEveryThreeSeconds) {
    Harness h;
    h.connect();
    vch_session_t* s = h.session();
    StatsSeen seen;
    s->owner = &seen;
    s->on_event = nullptr;
    s->on_stats = StatsSeen::record;
    s->last_stats_ms = h.clock().now_ms;
    s->sent_bytes = 0;
    s->recv_bytes = 0;
    vch_ping_t ping{1, 0};
    auto bytes = h.encode(h.header(VCH_PING, 0), &ping);
    for (int i = 0; i < 1000; ++i) h.deliverRaw(bytes);  // 1000 pings in, 1000 pongs out
    h.advance(3000);
    h.tick();
    EXPECT_TRUE(seen.calls.empty());  // not more than 3000 ms yet
    h.advance(1);
    h.tick();
    ASSERT_EQ(seen.calls.size(), 1u);
    uint32_t in = static_cast<uint32_t>(bytes.size() * 1000);
    EXPECT_EQ(seen.calls[0][1], in / 3001u);
    EXPECT_EQ(seen.calls[0][2], in);
    EXPECT_EQ(seen.calls[0][0], seen.calls[0][3]);
    EXPECT_EQ(seen.calls[0][0], 25000u / 3001u);  // the pongs (25 bytes each); the timer's ping goes later
    EXPECT_EQ(s->recv_bytes, 0u);
}

using VchApi = Logging;

TEST_F(VchApi, LifecycleAndLimits) {
    EXPECT_EQ(api_vch_scope(1), -1);  // before init: logged, refused
    EXPECT_EQ(logged("api_vch_scope: scope: 1."), 1u);
    EXPECT_EQ(api_vch_destroy(), -1);
    ASSERT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    const uint8_t token[300] = {};
    const uint8_t group[40] = {};
    std::string course(255, 'c');
    EXPECT_EQ(api_vch_connect(1, 2, std::string(32, '1').c_str(), 9, token, 3, "c", 0, 1, group), -1);
    EXPECT_EQ(api_vch_connect(1, 2, "127.0.0.1", 9, token, 3, (course + "c").c_str(), 0, 1, group), -1);
    EXPECT_EQ(api_vch_connect(1, 2, "127.0.0.1", 9, token, 3, "c", 0, 33, group), -1);
    EXPECT_EQ(api_vch_connect(1, 2, "127.0.0.1", 9, token, 257, "c", 0, 1, group), -1);
    EXPECT_EQ(logged("api_vch_connect: param error"), 4u);
    uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(api_vch_send(0, 1, 0, data, 4), -1);  // not published
    // The largest accepted request: the connect goes out (to the discard port).
    EXPECT_EQ(api_vch_connect(1, 2, "127.0.0.1", 9, token, 256, course.c_str(), 0, 32, group), 0);
    uint8_t buf[8];
    uint32_t len = 77;
    uint8_t codec = 5;
    EXPECT_EQ(api_vch_get(1, 0, buf, sizeof(buf), &len, &codec), -1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(api_vch_destroy(), 0);
    ASSERT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_GT(api_vch_local_port(), 0);
    EXPECT_EQ(api_vch_destroy(), 0);
    len = 77;
    EXPECT_EQ(api_vch_get(1, 0, buf, sizeof(buf), &len, &codec), -1);
    EXPECT_EQ(len, 77u);  // not ready: outputs untouched
    // Nothing on the wire or in a log carries the token.
    EXPECT_EQ(logged("token="), 0u);
}

}  // namespace
