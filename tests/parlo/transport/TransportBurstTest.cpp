// Bursts on the ordered channel between two transports over real loopback sockets through the relay:
// a burst is taken whole and arrives whole and in order; a message refused at the bound leaves no hole
// in the numbering, so what follows it still arrives once it is sent again.
#include <gtest/gtest.h>

#include <string>

#include "TransportHarness.h"

namespace {

using parlo_test::LossyRelay;
using parlo_test::TransportPair;

// Generous: the budget only stops a broken channel.
constexpr uint64_t kBudgetUs = 120000000;

LossyRelay::Config path(double loss_pct) {
    LossyRelay::Config c;
    c.drop_pct = loss_pct;
    c.base_delay_us = 2000;
    c.seed = 5;
    return c;
}

class ParloOrderedBurst : public ::testing::TestWithParam<double> {};

// 10,000 messages handed over at once, as a board of 10,000 objects would be: every one is taken and
// every one arrives, once and in order.
TEST_P(ParloOrderedBurst, TenThousandAtOnceAllArriveInOrder) {
    constexpr int kMessages = 10000;
    TransportPair pair(path(GetParam()));
    ASSERT_TRUE(pair.ok());
    pair.open();
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(pair.sendOrdered(pair.a, "m" + std::to_string(i)), 0) << i;
    const bool done = pair.runUntil(
        [&] { return pair.b.messages.size() >= kMessages && order_sender_sendqueue_size(pair.a.t->sender) == 0; },
        kBudgetUs);
    EXPECT_TRUE(done) << "b got " << pair.b.messages.size();
    ASSERT_EQ(pair.b.messages.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_EQ(pair.b.messages[static_cast<size_t>(i)], "m" + std::to_string(i));
    }
}

INSTANTIATE_TEST_SUITE_P(ParloBurstLoss, ParloOrderedBurst, ::testing::Values(0.0, 5.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "loss" + std::to_string(static_cast<int>(info.param));
                         });

// With the bound set low, the sender is refused once the flight and the pending list are full; the
// refused message is offered again after the channel drained, and the receiver gets every message in
// order (a number taken by the refusal would have left a gap it waits on for good).
TEST(ParloOrderedBound, RefusedMessageIsSentLaterWithoutAGap) {
    constexpr size_t kPendingRoom = 16;
    TransportPair pair(path(0));
    ASSERT_TRUE(pair.ok());
    pair.open();
    pair.a.t->sender->max_pending_bytes = kPendingRoom * ORDER_MESSAGE_BYTES;
    int sent = 0;
    int result = 0;
    while ((result = pair.sendOrdered(pair.a, "m" + std::to_string(sent))) == 0) ++sent;
    EXPECT_EQ(result, ORDER_PUT_FULL);
    EXPECT_EQ(sent, static_cast<int>(ORDER_MAX_IN_FLIGHT + kPendingRoom));
    // The caller keeps the refused message and sends it, and a few more, once there is room.
    const int total = sent + 5;
    ASSERT_TRUE(pair.runUntil([&] { return order_sender_has_room(pair.a.t->sender, total - sent) != 0; }, kBudgetUs));
    for (int i = sent; i < total; ++i) ASSERT_EQ(pair.sendOrdered(pair.a, "m" + std::to_string(i)), 0) << i;
    const bool done = pair.runUntil([&] { return pair.b.messages.size() >= static_cast<size_t>(total); }, kBudgetUs);
    EXPECT_TRUE(done) << "b got " << pair.b.messages.size() << " of " << total;
    ASSERT_EQ(pair.b.messages.size(), static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) EXPECT_EQ(pair.b.messages[static_cast<size_t>(i)], "m" + std::to_string(i));
}

}  // namespace
