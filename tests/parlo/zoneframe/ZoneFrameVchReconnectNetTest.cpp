// The video channel of a class after the video server lost a member, between facade drivers through the
// loopback room and video-channel servers over real UDP: the member's facade reports the loss, connects
// again with the room's parameters and publishes what is on stage, and the other member's player shows
// its pictures again.
#include <gtest/gtest.h>

#include <cstdint>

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
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 640 480 ") >= 5; }, 30000ms));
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
    EXPECT_TRUE(waitUntil([&] { return count(*a, "RVIDEO 2002 0 640 480 ", size_t(again), SIZE_MAX) >= 5; }, 30000ms))
        << "no pictures after the reconnect";
    EXPECT_EQ(vch_.members(kRoom).size(), 2u);
    // The room never noticed: audio and board went on over their own connection.
    EXPECT_EQ(count(*b, "CB on_disconnect_notify"), 0u);
    ask(*a, "leave");
    ask(*b, "leave");
}

}  // namespace
