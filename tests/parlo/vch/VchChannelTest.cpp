// Video-channel clients, each a driver process of its own, through the loopback video-channel server over
// real UDP: delivery of every frame at 0, 5 and 10 % loss, key-frame requests, scope resends, silence,
// unanswered connects and publishes, releases, and datagrams from a foreign source.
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

#include "DriverProcess.h"
#include "VchServer.h"
#include "wb_vch_msg.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 500;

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
    size_t count(const std::string& prefix) {
        size_t n = 0;
        for (const auto& l : d_.lines())
            if (startsWith(l, prefix)) ++n;
        return n;
    }
    bool logged(const std::string& part) {
        for (const auto& l : d_.lines())
            if (startsWith(l, "LOG ") && l.find(part) != std::string::npos) return true;
        return false;
    }
    uint16_t localPort() {
        size_t from = d_.lineCount();
        command("port");
        int i = d_.waitPrefix("PORT ", 5s, from);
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

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds budget) {
    auto end = std::chrono::steady_clock::now() + budget;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

class VchChannel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    vch_test::VchServer server;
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

// A subscriber that joins makes the server ask the publisher for a key frame; two requests within the
// (scaled) window give one event 1007.
TEST_F(VchChannel, KeyFrameRequestOncePerWindow) {
    const std::string timing = "0 0 0 0 0 0 0 0 0 1500";
    Client a(timing), b, c, d;
    ASSERT_TRUE(a.ok() && b.ok() && c.ok() && d.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(a.publish(0));
    std::this_thread::sleep_for(1600ms);  // the connect's reset counts as a served request
    ASSERT_TRUE(b.connect(server.port(), 2));
    ASSERT_GE(b.wait("EV 1002 0 1", 20s), 0);
    ASSERT_GE(a.wait("EV 1007 0 0", 20s), 0);
    ASSERT_TRUE(c.connect(server.port(), 3));
    ASSERT_GE(c.wait("EV 1002 0 1", 20s), 0);
    ASSERT_TRUE(waitUntil([&] { return server.stats().firs.load() >= 2; }, 20s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(a.count("EV 1007 0 0"), 1u);
    std::this_thread::sleep_for(1600ms);
    ASSERT_TRUE(d.connect(server.port(), 4));
    ASSERT_GE(d.wait("EV 1002 0 1", 20s), 0);
    EXPECT_TRUE(waitUntil([&] { return a.count("EV 1007 0 0") == 2; }, 20s));
    EXPECT_EQ(server.stats().firs.load(), 3u);
}

TEST_F(VchChannel, ScopeResendsStopAtTheAckAndGiveUpAfterNineteen) {
    Client a("0 0 0 0 0 0 0 50 0 0");
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.command("log 1"), 0);
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_EQ(a.command("scope 2"), 0);
    ASSERT_TRUE(waitUntil([&] { return !server.scopes(kRoom).empty(); }, 20s));
    std::this_thread::sleep_for(300ms);
    auto answered = server.scopes(kRoom);
    std::this_thread::sleep_for(600ms);  // a dozen resend periods: nothing more once acknowledged
    EXPECT_EQ(server.scopes(kRoom).size(), answered.size());
    ASSERT_GE(answered.size(), 1u);
    EXPECT_LE(answered.size(), 3u);  // a resend may cross the acknowledgement on a loaded machine
    EXPECT_EQ(answered[0].scope, 2u);
    EXPECT_EQ(answered[0].uid, 1u);

    server.setIgnore(VCH_PUBLISH_SCOPE, true);
    uint64_t before = server.heard(VCH_PUBLISH_SCOPE);
    ASSERT_EQ(a.command("scope 3"), 0);
    ASSERT_TRUE(waitUntil([&] { return a.logged("vch_resend_scope: sender timeout, scope=3"); }, 30s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.heard(VCH_PUBLISH_SCOPE) - before, 19u);
}

TEST_F(VchChannel, SilencePausesAtThirteenPingsAndEndsAtOneHundredTwenty) {
    Client a("0 0 0 20 0 0 0 0 0 0");
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.command("log 1"), 0);
    ASSERT_TRUE(a.connect(server.port(), 1));
    ASSERT_TRUE(a.publish(0));
    ASSERT_EQ(a.command("frames 0 0 10 30 3000 4000 200 800 3"), 0);
    std::this_thread::sleep_for(300ms);
    server.setSilent(true);
    uint64_t start = server.heard(VCH_PING);
    ASSERT_TRUE(waitUntil([&] { return a.logged("vch_session_check_sender_pasue: pause video sender!"); }, 30s));
    // Exactly 13 unanswered pings on the client's side (the unit test checks that on its clock); here
    // the count is read when the log line comes through, some pings later on a loaded machine.
    uint64_t at_pause = server.heard(VCH_PING) - start;
    EXPECT_GE(at_pause, 12u);
    EXPECT_LE(at_pause, 20u);
    ASSERT_GE(a.wait("SEND ", 5s), 0);  // the sender refuses frames now
    ASSERT_GE(a.wait("EV 1001 0 1", 60s), 0);
    uint64_t at_loss = server.heard(VCH_PING) - start;
    EXPECT_GE(at_loss, 119u);
    EXPECT_LE(at_loss, 126u);
    bool refused = false;
    for (const auto& l : a.driver().lines())
        if (startsWith(l, "SEND ") && l.size() > 3 && l.substr(l.size() - 3) == " -1") refused = true;
    EXPECT_TRUE(refused);
}

TEST_F(VchChannel, ElevenUnansweredConnectsGiveUp) {
    Client a("0 50 0 0 0 0 0 0 0 0");
    ASSERT_TRUE(a.ok());
    server.setIgnore(VCH_CONNECT, true);
    ASSERT_EQ(a.command("connect " + std::to_string(server.port()) + " 1 " + std::to_string(kRoom)), 0);
    ASSERT_GE(a.wait("EV 1000 0 1", 30s), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.heard(VCH_CONNECT), 11u);
}

TEST_F(VchChannel, PublishUnansweredOrRefused) {
    Client a("0 0 0 0 0 0 0 50 0 0");
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(a.connect(server.port(), 1));
    server.setIgnore(VCH_PUBLISH, true);
    ASSERT_EQ(a.command("publish 1 12 0 0 0"), 0);
    ASSERT_GE(a.wait("EV 1005 1 1", 30s), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.heard(VCH_PUBLISH), 19u);
    server.setIgnore(VCH_PUBLISH, false);
    server.setRefuse(7);
    ASSERT_EQ(a.command("publish 2 12 0 0 0"), 0);
    EXPECT_GE(a.wait("EV 1005 2 7", 20s), 0);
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

    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 300), 0) << "the client answered a foreign source";
    ::close(fd);
    size_t before = frames(b).size();
    EXPECT_TRUE(waitUntil([&] { return frames(b).size() >= before + 20; }, 20s));
    EXPECT_EQ(b.count("EV 1003"), 0u);
    size_t from = b.driver().lineCount();
    b.command("drops");
    int i = b.wait("DROPS ", 5s, from);
    ASSERT_GE(i, 0);
    std::istringstream in(b.driver().lines()[static_cast<size_t>(i)].substr(6));
    uint64_t foreign = 0;
    in >> foreign;
    EXPECT_EQ(foreign, 2u);
}

}  // namespace
