/*
 * Runs a transport pair through the impairing relay at four loss rates and checks that ordered
 * messages and pen payloads arrive complete, once and in order. Each test queues all its traffic
 * before the first pass, runs until it is delivered and the sender has nothing outstanding, then
 * runs some extra passes to expose late copies.
 */
#include <gtest/gtest.h>

#include <string>

#include "TransportHarness.h"

namespace {

using parlo_test::LossyRelay;
using parlo_test::TransportPair;

constexpr int kMessages = 300;
// Generous: every run finishes in a few seconds; the budget only stops a broken channel.
constexpr uint64_t kBudgetUs = 60000000;

// A loss of 20 drops 20 percent and duplicates, reorders and delays 10 percent each; 0 leaves just
// the base delay.
LossyRelay::Config impairments(double loss_pct, uint32_t seed) {
    LossyRelay::Config c;
    c.drop_pct = loss_pct;
    c.duplicate_pct = loss_pct / 2;
    c.reorder_pct = loss_pct / 2;
    c.delay_pct = loss_pct / 2;
    c.base_delay_us = 2000;
    c.seed = seed;
    return c;
}

class ParloTransportUnderLoss : public ::testing::TestWithParam<double> {};

TEST_P(ParloTransportUnderLoss, OrderedMessagesArriveOnceAndInOrder) {
    TransportPair pair(impairments(GetParam(), 7));
    ASSERT_TRUE(pair.ok());
    pair.open();
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(pair.sendOrdered(pair.a, "m" + std::to_string(i)), 0);
    // The other direction at the same time, so acknowledgements share the path with data.
    for (int i = 0; i < kMessages / 3; ++i) ASSERT_EQ(pair.sendOrdered(pair.b, "r" + std::to_string(i)), 0);
    // Arrival alone is not enough: an acknowledgement can be lost too, so the run goes on until
    // a's send queue is empty.
    bool done = pair.runUntil(
        [&] {
            return pair.b.messages.size() >= kMessages && pair.a.messages.size() >= kMessages / 3 &&
                   order_sender_sendqueue_size(pair.a.t->sender) == 0;
        },
        kBudgetUs);
    EXPECT_TRUE(done) << "b got " << pair.b.messages.size() << ", a got " << pair.a.messages.size();
    // A few more passes: late duplicates must not be released again.
    for (int i = 0; i < 30; ++i) pair.pass();
    // The wait accepts more than kMessages, so this exact count is what catches a duplicate. It is
    // an ASSERT because the loop below indexes by it.
    ASSERT_EQ(pair.b.messages.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) EXPECT_EQ(pair.b.messages[static_cast<size_t>(i)], "m" + std::to_string(i));
    ASSERT_EQ(pair.a.messages.size(), static_cast<size_t>(kMessages / 3));
    for (int i = 0; i < kMessages / 3; ++i) EXPECT_EQ(pair.a.messages[static_cast<size_t>(i)], "r" + std::to_string(i));
    // Shows that the relay really dropped something, so the run did test recovery.
    if (GetParam() > 0) {
        EXPECT_GT(pair.relay->stats().dropped.load(), 0u);
    }
}

TEST_P(ParloTransportUnderLoss, PenPayloadsArriveOnceAndInOrder) {
    TransportPair pair(impairments(GetParam(), 11));
    ASSERT_TRUE(pair.ok());
    pair.open();
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(pair.sendPen(pair.a, "pen-" + std::to_string(i)), 0);
    // Same idea as for ordered messages, with the send window's outstanding count in place of the
    // queue size.
    bool done = pair.runUntil(
        [&] { return pair.b.pens.size() >= kMessages && send_window_outstanding(pair.a.t->send_window) == 0; },
        kBudgetUs);
    EXPECT_TRUE(done) << "b got " << pair.b.pens.size();
    for (int i = 0; i < 30; ++i) pair.pass();
    ASSERT_EQ(pair.b.pens.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) EXPECT_EQ(pair.b.pens[static_cast<size_t>(i)], "pen-" + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(ParloLossRates, ParloTransportUnderLoss, ::testing::Values(0.0, 5.0, 10.0, 20.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names allow no decimal point, so 5.0 becomes loss5.
                             return "loss" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
