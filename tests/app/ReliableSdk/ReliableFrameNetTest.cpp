/*
 * Runs the client transport through its public reliable_ functions against a PushServer on the
 * loopback address. The client works on its own thread, so the tests wait for a condition on the
 * server's record of frames, the sink's record of callbacks or the frame status before they check
 * exact values. The fixture sets the timing and starts the server before reliable_init(), and ends
 * the transport before it stops the server. A login is sent from the sink's connect callback, and
 * its answer makes the transport ready.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PushServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "ReliableSdk/ReliableFrame.h"
#include "ReliableTestSupport.h"

using namespace ReliableSdk;
using push_test::PushServer;
using ReliableTest::waitUntil;
using SkyvaneTest::kWaitMs;

namespace {

constexpr uint32_t kUid = 4242;
const std::string kLogin = "{\"token\":\"tok-0\",\"uid\":4242,\"client_type\":10,\"reconnect\":2}";

// Returns -1 when no transport is running, so the status can be polled at any time, even while the
// thread is ending.
int frameStatus() {
    const auto frame = get_frame();
    return frame ? frame->frame_status() : -1;
}

// True means that the transport accepted the message, not that it reached the server; tests that
// need arrival wait on the server's counts.
bool send(uint16_t msgid, const std::string& payload) {
    return reliable_send_message(msgid, reinterpret_cast<const unsigned char*>(payload.data()),
                                 static_cast<unsigned>(payload.size())) == 0;
}

// A transport clock that moves only when a test moves it.
std::atomic<uint64_t> g_transportNowMs{1000000};
// A plain function, because the timing structure takes the clock as a function pointer. The value
// is atomic since the test moves it while the transport thread may read it.
uint64_t transportNow() { return g_transportNowMs.load(); }

bool setToken(const std::string& token) {
    return reliable_set_token(reinterpret_cast<const unsigned char*>(token.data()),
                              static_cast<unsigned>(token.size())) == 0;
}

// Owns both ends of the connection. A test that needs a special server answer or other timing must
// set it before start() or startReady().
class ReliableFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        reliable_set_timing(&timing);
        ASSERT_TRUE(server.start());
        // The login message goes out from the connect notice, as the account push manager sends it.
        sink.onConnect = [] { send(100, kLogin); };
    }
    void TearDown() override {
        // Comes first so that the transport's thread is gone while the sink, the log capture and
        // the server it uses still exist.
        reliable_destroy();
        EXPECT_FALSE(get_frame()) << "the thread ended and took the frame with it";
        server.stop();
        // Done once no transport runs, so that the fixture's timing is not left registered when
        // the fixture is destroyed.
        reliable_set_timing(nullptr);
    }

    void start() { ASSERT_EQ(reliable_init(&sink, &ReliableTest::SdkLogCapture::callback, "127.0.0.1", server.port()), 0); }

    // Waits for the login on the server's side first and for readiness on the client's side
    // second. Only then is the connection looked up by uid, since the server learns the uid from
    // the login.
    void startReady() {
        start();
        ASSERT_TRUE(server.waitForLogin(kUid, kWaitMs));
        ASSERT_TRUE(waitUntil([] { return frameStatus() == ReliableFrame::STATUS_READY; }));
        peer = server.connectionOf(kUid);
    }

    ReliableTest::SdkLogCapture log;
    ReliableTiming timing = ReliableTest::scaledTiming();
    PushServer server;
    ReliableTest::TestSink sink;
    // The connection the server knew at startReady(). It is not refreshed after a reconnect, so
    // tests that drop the link address the client by uid instead.
    uint64_t peer = 0;
};

}  // namespace

TEST_F(ReliableFrameTest, ConnectLoginWithStartSequenceTenThenReady) {
    // Set before the start because the login answer carries this number to the client.
    server.setStartSeq(10);
    startReady();
    const auto connects = server.framesWith(PushServer::kConnect);
    ASSERT_EQ(connects.size(), 1u);
    // The length counts the 12 header bytes after the length field and the 8 body bytes.
    EXPECT_EQ(connects[0].length, 20u);
    EXPECT_EQ(connects[0].body, std::string("\x00\x00\x00\x01\x00\x00\x00\x00", 8));
    const auto logins = server.framesWith(PushServer::kLogin);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body, kLogin);
    EXPECT_EQ(logins[0].channel, 1);
    EXPECT_EQ(logins[0].seq, 1u) << "the first application message";
    EXPECT_EQ(logins[0].uid, 0u) << "application frames carry uid 0";
    EXPECT_EQ(sink.read(sink.connects), (std::vector<unsigned>{0}));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(101).size() == 1; }));
    EXPECT_EQ(sink.bodies(101)[0], "{\"code\":0,\"msg\":\"ok\",\"uid\":4242}") << "the trailer is not payload";

    // The sequence channel starts at 10: 9 is late, 10 is due.
    ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, 9, "nine"));
    ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, 10, "ten"));
    // Two acknowledgements are expected although only "ten" is delivered: the late 9 is
    // acknowledged as well, which tells the server not to send it again.
    ASSERT_TRUE(server.waitForCount(PushServer::kAck, 2, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(600).size() == 1; }));
    EXPECT_EQ(sink.bodies(600), (std::vector<std::string>{"ten"}));
    // Heartbeats carry the sink's status text and the uid the server gave.
    ASSERT_TRUE(server.waitForCount(PushServer::kHeartbeat, 1, kWaitMs));
    const auto beat = server.framesWith(PushServer::kHeartbeat).back();
    EXPECT_EQ(beat.status, "{\"status\":2}");
    EXPECT_EQ(beat.uid, kUid);
    EXPECT_EQ(beat.body_uid, kUid);
}

TEST_F(ReliableFrameTest, OrderedAndReliableChannelsWithEveryFrameAcked) {
    startReady();
    // Channel 3 restores the order of 3, 2, 1. Channel 2, on the next line, delivers 5 and 4 as
    // they come and drops the second 5.
    for (uint32_t seq : {3u, 2u, 1u}) ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, seq, "s" + std::to_string(seq)));
    for (uint32_t seq : {5u, 5u, 4u}) ASSERT_TRUE(server.sendFrame(peer, 601, 2, kUid, seq, "r" + std::to_string(seq)));
    ASSERT_TRUE(server.waitForCount(PushServer::kAck, 6, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(600).size() == 3 && sink.bodies(601).size() == 2; }));
    EXPECT_EQ(sink.bodies(600), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(sink.bodies(601), (std::vector<std::string>{"r5", "r4"}));
    std::vector<std::pair<uint16_t, uint32_t>> acked;
    for (const auto& ack : server.framesWith(PushServer::kAck)) {
        EXPECT_EQ(ack.uid, kUid);
        EXPECT_EQ(ack.channel, ack.ack_channel);
        EXPECT_EQ(ack.seq, ack.ack_seq);
        acked.push_back({ack.ack_channel, ack.ack_seq});
    }
    // The order is that of arrival, and the repeated 5 appears twice because each copy is
    // acknowledged.
    EXPECT_EQ(acked, (std::vector<std::pair<uint16_t, uint32_t>>{{3, 3}, {3, 2}, {3, 1}, {2, 5}, {2, 5}, {2, 4}}));
    EXPECT_TRUE(sink.read(sink.terminated));
}

// A server that skips a sequence number and goes on sending: the client holds at most its cap above the
// gap and leaves the rest unacknowledged, so those come again once the gap is filled.
TEST_F(ReliableFrameTest, AGapInTheSequenceChannelHoldsAtMostTheCap) {
    startReady();
    const uint32_t cap = static_cast<uint32_t>(CReliableWindow::kHeldFramesMax);
    const uint32_t over = 20;
    // Looks for one number on channel 3 only, so an acknowledgement of another channel with the
    // same number cannot match.
    const auto acked = [&](uint32_t seq) {
        for (const auto& ack : server.framesWith(PushServer::kAck)) {
            if (ack.ack_channel == 3 && ack.ack_seq == seq) return true;
        }
        return false;
    };
    ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, 1, "s1"));
    // 2 is skipped.
    for (uint32_t seq = 3; seq <= 2 + cap + over; ++seq) {
        ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, seq, "s" + std::to_string(seq)));
    }
    ASSERT_TRUE(waitUntil([&] { return log.contains("held list full", SDK_LOG_ERROR); }));
    // One for number 1 and one for each held frame, 3 to 2 + cap. The sink has still only received
    // s1, as the gap blocks the rest.
    ASSERT_TRUE(server.waitForCount(PushServer::kAck, 1 + cap, kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(600).size() == 1; }));
    // The gap is filled: its acknowledgement comes after every earlier one, and none was for a dropped frame.
    ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, 2, "s2"));
    ASSERT_TRUE(waitUntil([&] { return acked(2); }));
    // A missing acknowledgement can be checked here without a delay, because the one for 2,
    // already seen, would have come after it.
    for (uint32_t seq = 3 + cap; seq <= 2 + cap + over; ++seq) EXPECT_FALSE(acked(seq)) << seq;
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(600).size() == 2 + cap; }));
    // The server sends the unacknowledged ones again: all arrive, in order, once each.
    for (uint32_t seq = 3 + cap; seq <= 2 + cap + over; ++seq) {
        ASSERT_TRUE(server.sendFrame(peer, 600, 3, kUid, seq, "s" + std::to_string(seq)));
    }
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(600).size() == 2 + cap + over; }));
    const std::vector<std::string> bodies = sink.bodies(600);
    // Comparing every position finds a lost, repeated or swapped frame: index 0 must be s1, index
    // 1 the late s2, and so on.
    for (uint32_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], "s" + std::to_string(i + 1)) << i;
    ASSERT_TRUE(waitUntil([&] { return acked(2 + cap + over); }));
}

TEST_F(ReliableFrameTest, DroppedLinkReconnectsWithTheTokenAndIsReadyAgain) {
    startReady();
    // Differs from the token in the login text, so the reconnect request shows which of the two
    // the transport uses.
    ASSERT_TRUE(setToken("tok-1"));
    server.dropLinks();
    ASSERT_TRUE(server.waitForCount(PushServer::kReconnect, 1, kWaitMs));
    const auto request = server.framesWith(PushServer::kReconnect)[0];
    EXPECT_EQ(request.token, "tok-1");
    EXPECT_EQ(request.body_uid, kUid);
    EXPECT_EQ(request.uid, kUid);
    ASSERT_TRUE(waitUntil([&] { return sink.read(sink.reconnects) == std::vector<unsigned>{1}; }));
    // Checked only after the reconnect callback was seen; right after the drop the status could
    // still be the ready state of the old link.
    ASSERT_TRUE(waitUntil([] { return frameStatus() == ReliableFrame::STATUS_READY; }));
    EXPECT_EQ(sink.read(sink.disconnects), 1);
    EXPECT_EQ(server.countOf(PushServer::kLogin), 1u) << "a reconnect does not log in again";
    ASSERT_TRUE(server.push(kUid, 120, 3, "after"));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(120).size() == 1; }));
    EXPECT_TRUE(send(105, "{\"status\":3}"));
    ASSERT_TRUE(server.waitForCount(105, 1, kWaitMs));
}

// Uses start() and not startReady(), since an unanswered connect never leads to a login. The
// requests are counted after the error has arrived, when no more will follow.
TEST_F(ReliableFrameTest, SilenceGivesSixConnectRequestsThenErrorOne) {
    server.setConnectAnswer(PushServer::ConnectAnswer::Withhold);
    start();
    ASSERT_TRUE(waitUntil([&] { return sink.hasError(ReliableFrame::ERROR_GAVE_UP); }));
    EXPECT_EQ(server.countOf(PushServer::kConnect), 6u);
    ASSERT_TRUE(waitUntil([] { return !get_frame(); })) << "the thread ends by itself";
    EXPECT_EQ(reliable_send_message(100, nullptr, 0), -1);
    // A new transport may start right away.
    server.setConnectAnswer(PushServer::ConnectAnswer::Accept);
    // Starts again without a reliable_destroy() in between, so a transport that ended by itself
    // must have cleared the way for the next reliable_init().
    startReady();
}

TEST_F(ReliableFrameTest, RefusedConnectGivesErrorThreeAndStops) {
    server.setConnectAnswer(PushServer::ConnectAnswer::Refuse);
    start();
    ASSERT_TRUE(waitUntil([&] { return sink.hasError(ReliableFrame::ERROR_CONNECT_REFUSED); }));
    ASSERT_TRUE(waitUntil([] { return !get_frame(); }));
    // No connect callback also means no login, because the login is sent from that callback.
    EXPECT_TRUE(sink.read(sink.connects).empty());
    EXPECT_EQ(server.countOf(PushServer::kLogin), 0u);
}

TEST_F(ReliableFrameTest, StopNoticeGivesErrorTwoAndStops) {
    startReady();
    ASSERT_TRUE(server.sendStopNotice(peer));
    ASSERT_TRUE(waitUntil([&] { return sink.hasError(ReliableFrame::ERROR_STOP_NOTICE); }));
    ASSERT_TRUE(waitUntil([] { return !get_frame(); }));
    // Unlike a dropped link, a stop notice ends the transport without a reconnect request.
    EXPECT_EQ(server.countOf(PushServer::kReconnect), 0u);
}

TEST_F(ReliableFrameTest, UnansweredHeartbeatsDropTheLinkAndReconnect) {
    // The heartbeats and their time-out go by a clock this test moves: three heartbeat periods, each
    // with its heartbeat, then past the time-out since the login's answer.
    timing.heartbeat_timeout_ms = 500;
    timing.clock = &transportNow;
    // Registered again after the changes and before the transport starts, so that it runs with the
    // new time-out and clock from the beginning.
    reliable_set_timing(&timing);
    server.setAnswerHeartbeats(false);
    startReady();
    for (size_t beat = 1; beat <= 3; ++beat) {
        // Moves just past one period and then waits for its heartbeat before moving on. The three
        // steps add up to 3 * (interval + 1) ms, which has to stay below the 500 ms time-out for
        // the check after the loop to hold.
        g_transportNowMs += timing.heartbeat_interval_ms + 1;
        ASSERT_TRUE(server.waitForCount(PushServer::kHeartbeat, beat, kWaitMs)) << beat;
    }
    EXPECT_EQ(server.countOf(PushServer::kReconnect), 0u) << "inside the time-out the link stays";
    // One more full time-out on top of the three periods puts the clock past the limit, whatever
    // the interval is.
    g_transportNowMs += timing.heartbeat_timeout_ms;
    ASSERT_TRUE(server.waitForCount(PushServer::kReconnect, 1, kWaitMs));
    EXPECT_GE(server.countOf(PushServer::kHeartbeat), 3u);
    EXPECT_TRUE(log.contains("HeartBeat_CheckResponse_Interval"));
    EXPECT_TRUE(log.contains("reason:7"));
    ASSERT_TRUE(waitUntil([&] { return !sink.read(sink.reconnects).empty(); }));
}

TEST_F(ReliableFrameTest, TwelveKiBFrameArrivesWhole) {
    startReady();
    std::string big(12 * 1024, '\0');
    // A repeating alphabet lets the comparison show pieces that are lost or out of place; a
    // uniform filling would reveal only a wrong length.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('A' + i % 26);
    ASSERT_TRUE(server.sendFrame(peer, 602, 2, kUid, 1, big));
    ASSERT_TRUE(waitUntil([&] { return sink.bodies(602).size() == 1; }));
    EXPECT_EQ(sink.bodies(602)[0], big);
}

TEST_F(ReliableFrameTest, PayloadTooLargeForTheSendBufferIsRefusedAndTheLinkStays) {
    startReady();
    // Header and payload must fit the send area together. This payload makes the frame one byte
    // larger than the area; the next one fills it exactly and must arrive whole.
    EXPECT_FALSE(send(106, std::string(ReliableFrame::kSendAreaBytes - kHeaderBytes + 1, 'x')));
    EXPECT_TRUE(send(106, std::string(ReliableFrame::kSendAreaBytes - kHeaderBytes, 'y')));
    ASSERT_TRUE(server.waitForCount(106, 1, kWaitMs));
    EXPECT_EQ(server.framesWith(106)[0].body.size(), ReliableFrame::kSendAreaBytes - kHeaderBytes);
    EXPECT_EQ(server.countOf(PushServer::kReconnect), 0u);
    EXPECT_EQ(frameStatus(), ReliableFrame::STATUS_READY);
}

TEST_F(ReliableFrameTest, TokenOf512BytesIsRefusedAndTheOldOneKept) {
    startReady();
    ASSERT_TRUE(setToken("kept"));
    EXPECT_FALSE(setToken(std::string(512, 't')));
    EXPECT_TRUE(setToken(std::string(511, 'u')));
    // The 511-byte token was accepted and replaced the old one, so the short token is set again
    // before the link drops.
    ASSERT_TRUE(setToken("kept"));
    server.dropLinks();
    ASSERT_TRUE(server.waitForCount(PushServer::kReconnect, 1, kWaitMs));
    EXPECT_EQ(server.framesWith(PushServer::kReconnect)[0].token, "kept");
}

TEST_F(ReliableFrameTest, SecondInitWhileRunningIsRefused) {
    startReady();
    ReliableTest::TestSink other;
    EXPECT_EQ(reliable_init(&other, nullptr, "127.0.0.1", server.port()), -1);
    // The refused call must not open a connection of its own; the server still counts only the
    // first.
    EXPECT_EQ(server.acceptedCount(), 1u);
    EXPECT_EQ(reliable_destroy(), 0);
    EXPECT_FALSE(get_frame());
    EXPECT_FALSE(send(105, "{}")) << "nothing is queued without a transport";
    EXPECT_EQ(reliable_set_token(nullptr, 0), -1);
}

TEST_F(ReliableFrameTest, FailedConnectReportsADisconnectOnTheCallersThread) {
    // Read before the stop, because the same port is needed for the failing connect and for the
    // restart at the end.
    const uint16_t port = server.port();
    server.stop();
    EXPECT_EQ(reliable_init(&sink, nullptr, "127.0.0.1", port), -2);
    // Read without waiting: the callback has already run when reliable_init() returns, and no
    // transport exists afterwards.
    EXPECT_EQ(sink.read(sink.disconnects), 1);
    EXPECT_FALSE(get_frame());
    ASSERT_TRUE(server.start(port));
}

TEST_F(ReliableFrameTest, TwoThreadsSendWhileTheServerDropsLinks) {
    startReady();
    std::atomic<bool> done{false};
    std::atomic<int> accepted{0};
    // Both threads run this with their own msgid and their own counter i, sharing only the two
    // atomics. A refused send is simply not counted, and the loop goes on.
    auto sender = [&](uint16_t msgid) {
        int i = 0;
        while (!done) {
            if (send(msgid, "{\"n\":" + std::to_string(i++) + "}")) ++accepted;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    std::thread a(sender, 701), b(sender, 702);
    for (int round = 0; round < 8; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        server.dropLinks();
    }
    // The senders go on until the server has had a reconnect and frames of theirs, however long the links
    // take to come back.
    const bool through = waitUntil([&] {
        return accepted.load() > 0 && server.countOf(701) + server.countOf(702) > 0 &&
               server.countOf(PushServer::kReconnect) >= 1;
    });
    done = true;
    a.join();
    b.join();
    EXPECT_TRUE(through);
    EXPECT_GT(accepted.load(), 0);
    EXPECT_GT(server.countOf(701) + server.countOf(702), 0u);
    EXPECT_GE(server.countOf(PushServer::kReconnect), 1u);
    // Every frame that reached the server is whole: the server read each as one message of a sender.
    for (const auto& f : server.frames()) {
        // Only the senders' messages start with a brace by construction, so other frames, such as
        // heartbeats and acknowledgements, are passed over.
        if (f.msgid == 701 || f.msgid == 702) {
            EXPECT_EQ(f.body.front(), '{');
        }
    }
}
