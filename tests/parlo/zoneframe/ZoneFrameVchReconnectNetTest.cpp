// The video channel of a class after the video server lost a member, between facade drivers through the
// loopback room and video-channel servers over real UDP: the member's facade reports the loss, connects
// again with the room's parameters and publishes what is on stage and what it shared, and the other member's
// player shows its pictures again; while the server does not answer, the member connects again after ever
// longer waits and reports the outage once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZoneFrameVideoNetFixture.h"

namespace {

// B's pings go unanswered once the server has forgotten it: with a ping every 50 ms the loss shows after
// 40 of them (the real timing is 120 pings at 250 ms).
const char* const kQuickLoss = "vchtiming 0 0 0 50 0 40 0 0 0 0";

// The video fixture under a suite name of its own (each test file has its own copy of the fixture).
class ZoneFrameVchReconnect : public ZoneFrameVideoNetTest {};

TEST_F(ZoneFrameVchReconnect, LostVideoChannelConnectsAgainAndPicturesFlowAgain) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob", 0, "-", {kQuickLoss});
    cameraStream(*a, *b);
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 640 480 ") >= 5; }));
    const size_t from_a = a->lineCount(), from_b = b->lineCount();

    ASSERT_TRUE(vch_.dropClient(kRoom, kB));
    // B: the loss, the channel back, the camera on stage published again.
    const int lost = find(*b, "CB on_vch_error_notify 1", from_b);
    ASSERT_GE(lost, 0);
    const int back = find(*b, "CB on_vch_connect_notify 0", size_t(lost));
    ASSERT_GE(back, 0);
    EXPECT_GE(find(*b, "CB on_vch_start_record 0 0", size_t(back)), 0);
    // A: B's stream stopped with the loss and started again; A's player shows B's pictures again.
    const int stopped = findPrefix(*a, "CB on_vch_stop_play 0 2002", from_a);
    ASSERT_GE(stopped, 0);
    const int again = findPrefix(*a, "CB on_vch_start_play 0 2002", size_t(stopped));
    ASSERT_GE(again, 0);
    EXPECT_TRUE(waitUntil([&] { return count(*a, "RVIDEO 2002 0 640 480 ", size_t(again), SIZE_MAX) >= 5; }))
        << "no pictures after the reconnect";
    EXPECT_EQ(vch_.members(kRoom).size(), 2u);
    // The room never noticed: audio and board went on over their own connection.
    EXPECT_EQ(count(*b, "CB on_disconnect_notify"), 0u);
    ask(*a, "leave");
    ask(*b, "leave");
}

// A teacher sharing the screen (picture 1) when the server loses it: the channel back, the share is
// published again, so the other member is told of picture 1 again (after its stop with the loss).
TEST_F(ZoneFrameVchReconnect, ASharedScreenIsPublishedAgainAfterTheChannelComesBack) {
    auto a = join(kA, "alice", 0, "-", {kQuickLoss});
    auto b = join(kB, "bob");
    size_t from_a = a->lineCount(), from_b = b->lineCount();
    EXPECT_EQ(ask(*a, "localvideo 1"), "OK localvideo 0");
    ASSERT_GE(find(*a, "CB on_vch_start_record 1 0", from_a), 0);
    ASSERT_GE(find(*b, "CB on_vch_start_play 1 1001", from_b), 0);
    from_a = a->lineCount();
    from_b = b->lineCount();

    ASSERT_TRUE(vch_.dropClient(kRoom, kA));
    const int lost = find(*a, "CB on_vch_error_notify 1", from_a);
    ASSERT_GE(lost, 0);
    const int back = find(*a, "CB on_vch_connect_notify 0", size_t(lost));
    ASSERT_GE(back, 0);
    EXPECT_GE(find(*a, "CB on_vch_start_record 1 0", size_t(back)), 0) << "the share is not published again";
    const int stopped = find(*b, "CB on_vch_stop_play 1 1001", from_b);
    ASSERT_GE(stopped, 0);
    EXPECT_GE(find(*b, "CB on_vch_start_play 1 1001", size_t(stopped)), 0) << "B is not told of the share again";
    // A share the teacher ended is not published again after the next loss.
    EXPECT_EQ(ask(*a, "stoplocalvideo 1"), "OK stoplocalvideo 0");
    ASSERT_GE(find(*b, "CB on_vch_stop_play 1 1001", size_t(stopped) + 1), 0);
    from_a = a->lineCount();
    ASSERT_TRUE(vch_.dropClient(kRoom, kA));
    const int lost_again = find(*a, "CB on_vch_error_notify 1", from_a);
    ASSERT_GE(lost_again, 0);
    const int back_again = find(*a, "CB on_vch_connect_notify 0", size_t(lost_again));
    ASSERT_GE(back_again, 0);
    // Proof that nothing was published: a publish asked after the connect is answered, and it is the first.
    EXPECT_EQ(ask(*a, "localvideo 2"), "OK localvideo 0");
    const int answered = find(*a, "CB on_vch_start_record 2 0", size_t(back_again));
    ASSERT_GE(answered, 0);
    EXPECT_EQ(count(*a, "CB on_vch_start_record 1 ", size_t(back_again), size_t(answered)), 0u);
    ask(*a, "leave");
    ask(*b, "leave");
}

// While the video server leaves B's connects unanswered after a loss, each connect cycle fails: B connects
// again after waits that double (10, 20, 40 ms here) up to the longest (40 ms), and reports the outage's
// failure once, then its end when the server answers again.
TEST_F(ZoneFrameVchReconnect, AnOutageIsReportedOnceAndItsConnectsWaitEverLonger) {
    // Two connect messages 20 ms apart per cycle; the waits 10 ms doubling to 40 ms.
    const char* const kQuickCycles = "vchtiming 0 20 2 50 0 40 0 0 0 0 10 40";
    auto a = join(kA, "alice");
    auto b = join(kB, "bob", 0, "-", {kQuickCycles, "log 1"});
    const size_t from = b->lineCount();
    vch_.setIgnore(VCH_CONNECT, true);
    ASSERT_TRUE(vch_.dropClient(kRoom, kB));
    ASSERT_GE(find(*b, "CB on_vch_error_notify 1", from), 0);
    // The connects of the outage, each with its wait: the first at once, then after each failed cycle.
    const std::string kConnect = "vch_session_connect: connecting=";
    const std::string kWait = "first attempt in ";
    auto waits = [&] {
        std::vector<int> out;
        const auto all = b->lines();
        for (size_t i = from; i < all.size(); ++i) {
            const size_t at = all[i].find(kConnect);
            const size_t wait = all[i].find(kWait);
            if (at != std::string::npos && wait != std::string::npos)
                out.push_back(std::atoi(all[i].c_str() + wait + kWait.size()));
        }
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return waits().size() >= 6; })) << "B stopped connecting";
    std::vector<int> seen = waits();
    seen.resize(6);
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 40, 40, 40}));
    vch_.setIgnore(VCH_CONNECT, false);
    const int back = find(*b, "CB on_vch_connect_notify 0", from);
    ASSERT_GE(back, 0);
    EXPECT_EQ(count(*b, "CB on_vch_connect_notify 1", from, size_t(back)), 1u) << "one report per outage";
    EXPECT_EQ(vch_.members(kRoom).size(), 2u);
    ask(*a, "leave");
    ask(*b, "leave");
}

}  // namespace
