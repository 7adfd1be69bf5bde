// Video-channel clients, each a driver process of its own, through the loopback video-channel server over
// real UDP: delivery of every frame at 0, 5 and 10 % loss, key-frame requests, scope resends, silence,
// unanswered connects and publishes, releases, and datagrams from a foreign source. The timers whose counts
// a test checks are set longer than any test, and the test steps the client's clock past them, one firing
// per step: what is counted then does not depend on how fast the processes run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "DriverProcess.h"
#include "VchServer.h"
#include "wb_vch_msg.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 500;
// A timer set this long never fires on its own in a test; a step of the client's clock fires it once.
constexpr uint32_t kNeverMs = 600000;
constexpr int64_t kStepMs = kNeverMs + 1;

// The fields of the driver's "timing" command, in the order of vch_timing_t (0 keeps the real value).
enum TimingField {
    kTimerPass,
    kAttemptInterval,
    kConnectAttempts,
    kPingInterval,
    kPingPauseMisses,
    kPingResetMisses,
    kStatsInterval,
    kControlResend,
    kControlAttempts,
    kFirInterval,
    kTimingFields
};

std::string timing(std::initializer_list<std::pair<TimingField, uint32_t>> fields) {
    uint32_t values[kTimingFields] = {};
    for (const auto& [field, value] : fields) values[field] = value;
    std::string text;
    for (uint32_t v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

bool startsWith(const std::string& line, const std::string& prefix) { return line.compare(0, prefix.size(), prefix) == 0; }

class Client {
public:
    explicit Client(const std::string& timing = "") : d_(PARLO_VCH_DRIVER) {
        ready_ = d_.waitPrefix("READY", 20s) >= 0;
        if (!timing.empty()) command("timing " + timing);
    }
    bool ok() const { return ready_; }
    // Sends a command and waits for its OK line; returns its result.
    int command(const std::string& line) {
        size_t from = d_.lineCount();
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        d_.send(line);
        int i = d_.waitPrefix("OK " + cmd + " ", 20s, from);
        if (i < 0) return -1000;
        return std::stoi(d_.lines()[static_cast<size_t>(i)].substr(4 + cmd.size()));
    }
    bool connect(uint16_t port, uint32_t uid) {
        size_t from = d_.lineCount();
        if (command("connect " + std::to_string(port) + " " + std::to_string(uid) + " " + std::to_string(kRoom)) != 0)
            return false;
        return d_.waitPrefix("EV 1000 0 0", 20s, from) >= 0;
    }
    bool publish(uint8_t pic, const std::string& rates = "4000000 200000 1000000") {
        size_t from = d_.lineCount();
        if (command("publish " + std::to_string(pic) + " 12 " + rates) != 0) return false;
        return d_.waitPrefix("EV 1005 " + std::to_string(pic) + " 0", 20s, from) >= 0;
    }
    int wait(const std::string& prefix, std::chrono::milliseconds budget, size_t from = 0) {
        return d_.waitPrefix(prefix, budget, from);
    }
    // Steps the client's clock past the timers set to kNeverMs.
    bool advance() { return command("advance " + std::to_string(kStepMs)) == 0; }
    // Steps the clock and waits for the timer pass that follows, seen by its statistics line (the
    // statistics interval set to kNeverMs as well): whatever the senders' timers send in that pass has
    // been sent when this returns.
    bool step() {
        size_t from = d_.lineCount();
        return advance() && d_.waitPrefix("STATS ", 20s, from) >= 0;
    }
    // Returns when everything the session thread was handling has been handled: the drops call takes the
    // session's lock, which the thread holds over a datagram and its events.
    bool settle() { return command("drops") == 0; }
    size_t count(const std::string& prefix) {
        size_t n = 0;
        for (const auto& l : d_.lines())
            if (startsWith(l, prefix)) ++n;
        return n;
    }
    bool logged(const std::string& part) { return logCount(part) > 0; }
    size_t logCount(const std::string& part) {
        size_t n = 0;
        for (const auto& l : d_.lines())
            if (startsWith(l, "LOG ") && l.find(part) != std::string::npos) ++n;
        return n;
    }
    uint16_t localPort() {
        size_t from = d_.lineCount();
        command("port");
        int i = d_.waitPrefix("PORT ", 20s, from);
        return i < 0 ? 0 : static_cast<uint16_t>(std::stoi(d_.lines()[static_cast<size_t>(i)].substr(5)));
    }
    room_test::DriverProcess& driver() { return d_; }

private:
    room_test::DriverProcess d_;
    bool ready_ = false;
};

struct FrameLine {
    uint32_t index = 0;
    uint32_t length = 0;
    bool ok = false;
};

std::vector<FrameLine> frames(Client& c) {
    std::vector<FrameLine> out;
    for (const auto& l : c.driver().lines()) {
        if (!startsWith(l, "FRAME ")) continue;
        std::istringstream in(l.substr(6));
        unsigned uid = 0, pic = 0, index = 0, len = 0, ok = 0;
        in >> uid >> pic >> index >> len >> ok;
        out.push_back({index, len, ok == 1});
    }
    return out;
}

using parlo_test::waitUntil;

vch_test::VchServer::Config serverConfig() {
    vch_test::VchServer::Config config;
    // Some tests turn a client's pings off (their interval kNeverMs): the server keeps it all the same.
    config.client_timeout_us = 1000ull * kNeverMs;
    return config;
}

class VchChannel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    vch_test::VchServer server{serverConfig()};
};

class VchDelivery : public VchChannel, public ::testing::WithParamInterface<int> {};

// 2,000 frames (key frames of 43-50 KB, that is over 50 segments, every 30th; the rest 200-3000 bytes)
// from A to B with the given end-to-end loss: the server drops each datagram on its way in and again on
// its way out, each time with the chance that makes the two together that loss. A tail of 30 more frames
// follows: a loss at the very end of a stream shows only when a later segment comes.
TEST_P(VchDelivery, EveryFrameIntactAndInOrder) {
    Client a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(b.connect(server.port(), 2));
    ASSERT_TRUE(a.publish(0));
    ASSERT_GE(b.wait("EV 1002 0 1", 20s), 0);
    ASSERT_TRUE(waitUntil([&] { return server.pendingAnnouncements(kRoom) == 0; }, 20s));
    vch_test::VchServer::Impairment imp;
    imp.drop_pct = 100.0 * (1.0 - std::sqrt(1.0 - GetParam() / 100.0));
    imp.seed = 11 + static_cast<uint32_t>(GetParam());
    server.setImpairment(imp);
    // A buffer smaller than the key frames: the player learns the size it needs and grows.
    ASSERT_EQ(b.command("subscribe 1 0 20000"), 0);
    ASSERT_EQ(a.command("frames 0 2030 4 30 43000 50000 200 3000 7"), 0);
    bool all = waitUntil(
        [&] {
            for (const FrameLine& f : frames(b))
                if (f.index >= 1999) return true;
            return false;
        },
        120s);
    ASSERT_TRUE(all) << "frames received: " << frames(b).size();
    std::vector<FrameLine> got = frames(b);
    ASSERT_GE(got.size(), 2000u);
    for (uint32_t i = 0; i < 2000; ++i) {
        EXPECT_EQ(got[i].index, i);
        EXPECT_TRUE(got[i].ok) << "frame " << i << " damaged";
        if (got[i].index != i || !got[i].ok) break;
    }
    EXPECT_GE(b.count("GROW 1 0 "), 1u);
    if (GetParam() > 0) {
        EXPECT_GT(server.stats().dropped.load(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Loss, VchDelivery, ::testing::Values(0, 5, 10),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "pct"; });

// A subscriber that joins makes the server ask the publisher for a key frame, and one goes out per window:
// a request within the window of the last one served waits for that window's end and is served then (a
// subscriber that joined meanwhile gets its picture at the window's end, not at the encoder's next periodic
// key frame). The window is longer than the test and A's clock is stepped past it. A sends no pings (their
// interval is longer than both steps): a ping in flight across a step would come back as a round trip of
// minutes and pause A's sender.
TEST_F(VchChannel, KeyFrameRequestOncePerWindow) {
    Client a(timing({{kFirInterval, kNeverMs}, {kPingInterval, 4 * kNeverMs}})), b, c, d;
    ASSERT_TRUE(a.ok() && b.ok() && c.ok() && d.ok());
    ASSERT_EQ(a.command("log 1"), 0);
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(a.publish(0));
    ASSERT_TRUE(a.advance());  // the connect's reset counts as a served request: past its window
    ASSERT_TRUE(b.connect(server.port(), 2));
    ASSERT_GE(b.wait("EV 1002 0 1", 20s), 0);
    ASSERT_GE(a.wait("EV 1007 0 0", 20s), 0);
    const std::string received = "vch_session_process_fir: recv VCH_FIR";
    // C's request comes within the window of B's: it reached A (its log line) and has been handled
    // (settle), and it waits.
    ASSERT_TRUE(c.connect(server.port(), 3));
    ASSERT_GE(c.wait("EV 1002 0 1", 20s), 0);
    ASSERT_TRUE(waitUntil([&] { return server.stats().firs.load() >= 2; }, 20s));
    ASSERT_TRUE(waitUntil([&] { return a.logCount(received) == 2; }, 20s));
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(a.count("EV 1007 0 0"), 1u);
    ASSERT_TRUE(a.advance());  // the window ends: C's request is served, once
    ASSERT_TRUE(waitUntil([&] { return a.count("EV 1007 0 0") == 2; }, 20s));
    // D's request comes within the window of the one just served: it waits for the next end.
    ASSERT_TRUE(d.connect(server.port(), 4));
    ASSERT_GE(d.wait("EV 1002 0 1", 20s), 0);
    ASSERT_TRUE(waitUntil([&] { return a.logCount(received) == 3; }, 20s));
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(a.count("EV 1007 0 0"), 2u);
    ASSERT_TRUE(a.advance());
    EXPECT_TRUE(waitUntil([&] { return a.count("EV 1007 0 0") == 3; }, 20s));
    EXPECT_EQ(server.stats().firs.load(), 3u);
    EXPECT_EQ(a.logCount(received), 3u);
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(a.count("EV 1007 0 0"), 3u);
}

// A scope message is resent, one resend per step of the clock, until it is acknowledged, and not after;
// unanswered, the nineteenth message is the last.
TEST_F(VchChannel, ScopeResendsStopAtTheAckAndGiveUpAfterNineteen) {
    Client a(timing({{kControlResend, kNeverMs}, {kStatsInterval, kNeverMs}}));
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.command("log 1"), 0);
    ASSERT_TRUE(a.connect(server.port(), 1));
    const std::string sent = "vch_session_send_scope: send VCH_PUBLISH_SCOPE";
    server.setIgnore(VCH_PUBLISH_SCOPE, true);
    ASSERT_EQ(a.command("scope 2"), 0);
    ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH_SCOPE) == 1; }, 20s));
    ASSERT_TRUE(a.advance());
    ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH_SCOPE) == 2; }, 20s));
    server.setIgnore(VCH_PUBLISH_SCOPE, false);
    ASSERT_TRUE(a.advance());
    ASSERT_TRUE(waitUntil([&] { return a.logged("VCH_PUBLISH_SCOPE_ACK s->scope=0"); }, 20s));
    auto answered = server.scopes(kRoom);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].scope, 2u);
    EXPECT_EQ(answered[0].uid, 1u);
    // A dozen resend periods: nothing more once acknowledged.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(a.step());
    EXPECT_EQ(a.logCount(sent), 3u);
    EXPECT_EQ(server.heard(VCH_PUBLISH_SCOPE), 3u);
    EXPECT_EQ(server.scopes(kRoom).size(), answered.size());

    server.setIgnore(VCH_PUBLISH_SCOPE, true);
    const uint64_t before = server.heard(VCH_PUBLISH_SCOPE);
    ASSERT_EQ(a.command("scope 3"), 0);
    for (uint64_t n = 1; n < 19; ++n) {
        ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH_SCOPE) - before == n; }, 20s)) << n;
        ASSERT_TRUE(a.advance());
    }
    ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH_SCOPE) - before == 19; }, 20s));
    EXPECT_FALSE(a.logged("vch_resend_scope: sender timeout"));
    ASSERT_TRUE(a.step());
    EXPECT_TRUE(a.logged("vch_resend_scope: sender timeout, scope=3"));
    ASSERT_TRUE(a.step());
    EXPECT_EQ(a.logCount(sent), 3u + 19u);
    EXPECT_EQ(server.heard(VCH_PUBLISH_SCOPE) - before, 19u);
    EXPECT_EQ(server.scopes(kRoom).size(), answered.size());
}

// Unanswered pings, one per step of the clock: the senders pause before the fourteenth and the
// connection ends instead of the hundred and twenty-first.
TEST_F(VchChannel, SilencePausesAtThirteenPingsAndEndsAtOneHundredTwenty) {
    Client a(timing({{kPingInterval, kNeverMs}}));
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.command("log 1"), 0);
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(a.publish(0));
    ASSERT_EQ(a.command("frames 0 0 10 30 3000 4000 200 800 3"), 0);
    ASSERT_GE(a.wait("SEND 0 0", 20s), 0);  // the first frame went out
    server.setSilent(true);
    const uint64_t start = server.heard(VCH_PING);
    const std::string paused = "vch_session_check_sender_pasue: pause video sender!";
    auto pingAndWait = [&](uint64_t n) {
        return a.advance() && waitUntil([&] { return server.heard(VCH_PING) - start == n; }, 20s);
    };
    // Each ping leaves after its pass has decided on pausing, so with the thirteenth heard that decision
    // has been taken thirteen times.
    for (uint64_t n = 1; n <= 13; ++n) ASSERT_TRUE(pingAndWait(n)) << n;
    EXPECT_FALSE(a.logged(paused));
    ASSERT_TRUE(pingAndWait(14));
    EXPECT_TRUE(a.logged(paused));
    // The sender refuses frames now.
    auto refusedSend = [](const std::string& l) {
        return startsWith(l, "SEND ") && l.size() > 3 && l.substr(l.size() - 3) == " -1";
    };
    EXPECT_GE(a.driver().waitFor(refusedSend, 20s), 0);
    for (uint64_t n = 15; n <= 120; ++n) ASSERT_TRUE(pingAndWait(n)) << n;
    EXPECT_EQ(a.count("EV 1001"), 0u);
    ASSERT_TRUE(a.advance());
    ASSERT_GE(a.wait("EV 1001 0 1", 20s), 0);
    EXPECT_EQ(server.heard(VCH_PING) - start, 120u);
}

// Connect messages, one per step of the clock: the eleventh unanswered one is the last. A connect
// answered afterwards is the twelfth message the server hears.
TEST_F(VchChannel, ElevenUnansweredConnectsGiveUp) {
    Client a(timing({{kAttemptInterval, kNeverMs}}));
    ASSERT_TRUE(a.ok());
    server.setIgnore(VCH_CONNECT, true);
    ASSERT_EQ(a.command("connect " + std::to_string(server.port()) + " 1 " + std::to_string(kRoom)), 0);
    for (uint64_t n = 1; n < 11; ++n) {
        ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_CONNECT) == n; }, 20s)) << n;
        ASSERT_TRUE(a.advance());
    }
    ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_CONNECT) == 11; }, 20s));
    EXPECT_EQ(a.count("EV 1000"), 0u);
    ASSERT_TRUE(a.advance());
    ASSERT_GE(a.wait("EV 1000 0 1", 30s), 0);
    server.setIgnore(VCH_CONNECT, false);
    ASSERT_TRUE(a.connect(server.port(), 1));
    EXPECT_EQ(server.heard(VCH_CONNECT), 12u);
}

// Publish messages, one per step of the clock: the nineteenth unanswered one is the last; a refusal is
// reported with its code. The refused publish is the twentieth message the server hears.
TEST_F(VchChannel, PublishUnansweredOrRefused) {
    Client a(timing({{kControlResend, kNeverMs}}));
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    server.setIgnore(VCH_PUBLISH, true);
    ASSERT_EQ(a.command("publish 1 12 0 0 0"), 0);
    for (uint64_t n = 1; n < 19; ++n) {
        ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH) == n; }, 20s)) << n;
        ASSERT_TRUE(a.advance());
    }
    ASSERT_TRUE(waitUntil([&] { return server.heard(VCH_PUBLISH) == 19; }, 20s));
    EXPECT_EQ(a.count("EV 1005"), 0u);
    ASSERT_TRUE(a.advance());
    ASSERT_GE(a.wait("EV 1005 1 1", 30s), 0);
    server.setIgnore(VCH_PUBLISH, false);
    server.setRefuse(7);
    ASSERT_EQ(a.command("publish 2 12 0 0 0"), 0);
    EXPECT_GE(a.wait("EV 1005 2 7", 20s), 0);
    EXPECT_EQ(server.heard(VCH_PUBLISH), 20u);
}

TEST_F(VchChannel, ReleaseAndDisconnectReachEveryone) {
    Client a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(a.publish(1));
    ASSERT_TRUE(b.connect(server.port(), 2));  // a late joiner learns of the stream
    ASSERT_GE(b.wait("EV 1002 1 1", 20s), 0);
    ASSERT_EQ(a.command("release 1"), 0);
    EXPECT_GE(a.wait("EV 1006 1 0", 20s), 0);
    EXPECT_GE(b.wait("EV 1003 1 1", 20s), 0);
    size_t from = b.driver().lineCount();
    ASSERT_TRUE(a.publish(1));
    ASSERT_GE(b.wait("EV 1002 1 1", 20s, from), 0);
    ASSERT_EQ(a.command("disconnect"), 0);
    EXPECT_GE(a.wait("EV 1004 0 0", 20s), 0);
    EXPECT_TRUE(waitUntil([&] { return b.count("EV 1003 1 1") == 2; }, 20s));
    EXPECT_EQ(server.members(kRoom), std::vector<uint32_t>{2});
}

// Datagrams that would stop the stream (a release) or draw an answer (a ping), sent to the client
// from another address with the right checksum and room: dropped and counted; the stream goes on.
TEST_F(VchChannel, ForeignSourceChangesNothing) {
    Client a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(b.connect(server.port(), 2));
    ASSERT_TRUE(a.publish(0));
    ASSERT_GE(b.wait("EV 1002 0 1", 20s), 0);
    ASSERT_EQ(b.command("subscribe 1 0"), 0);
    ASSERT_EQ(a.command("frames 0 0 10 30 3000 4000 200 800 5"), 0);
    ASSERT_TRUE(waitUntil([&] { return frames(b).size() >= 20; }, 20s));
    uint16_t port = b.localPort();
    ASSERT_GT(port, 0);

    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
    sockaddr_in to = any;
    to.sin_port = htons(port);
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_header_t h{};
    h.sid = 0x00200002;
    h.rid = kRoom;
    h.uid = 1;
    h.type = VCH_RELEASE;
    vch_stream_ref_t rel{0, 1, 0};
    vch_encode_msg(&s, &h, &rel);
    ::sendto(fd, s.buf, s.used, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    h.type = VCH_PING;
    vch_ping_t ping{1, 0};
    vch_encode_msg(&s, &h, &ping);
    ::sendto(fd, s.buf, s.used, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    wb_bin_stream_destroy(&s);

    // Both datagrams have been handled once they are counted; an answer would have been sent by then.
    auto foreign = [&] {
        size_t from = b.driver().lineCount();
        b.command("drops");
        int i = b.wait("DROPS ", 20s, from);
        if (i < 0) return uint64_t{0};
        std::istringstream in(b.driver().lines()[static_cast<size_t>(i)].substr(6));
        uint64_t n = 0;
        in >> n;
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return foreign() >= 2; }, 20s));
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 300), 0) << "the client answered a foreign source";
    ::close(fd);
    size_t before = frames(b).size();
    EXPECT_TRUE(waitUntil([&] { return frames(b).size() >= before + 20; }, 20s));
    EXPECT_EQ(b.count("EV 1003"), 0u);
    EXPECT_EQ(foreign(), 2u);
}

}  // namespace
