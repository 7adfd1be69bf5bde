// Rate statistic, byte limiter, interval budget and pacer, with explicit times.
#include <gtest/gtest.h>

#include <vector>

#include "wb_vch_pacer.h"

namespace {

TEST(VchRateStat, WindowRules) {
    rate_stat_t r;
    ASSERT_EQ(rate_stat_init(&r, VCH_RATE_WINDOW_MS, VCH_RATE_SCALE_BPS), 0);
    EXPECT_EQ(rate_stat_rate(&r, 100), -1);  // empty
    rate_stat_update(&r, 500, 100);
    EXPECT_EQ(rate_stat_rate(&r, 110), -1);  // one sample 10 ms old
    rate_stat_update(&r, 500, 101);
    // Two samples 1 ms apart: active window 2 ms, 1000 bytes -> 1000 * 8000 / 2.
    EXPECT_EQ(rate_stat_rate(&r, 101), 4000000);
    rate_stat_reset(&r);
    // 2000 bytes over the whole 2000 ms window: 8000 bits per second.
    for (int i = 0; i < 2000; ++i) rate_stat_update(&r, 1, 1000 + i);
    EXPECT_EQ(rate_stat_rate(&r, 2999), 8000);
    // Samples leave the window: 2 s later only the newest one second counts.
    EXPECT_EQ(rate_stat_rate(&r, 3999), 4000);
    EXPECT_EQ(rate_stat_rate(&r, 10000), -1);
    // A sample older than the window start is ignored.
    rate_stat_update(&r, 100, 20000);
    rate_stat_update(&r, 1000000, 10);
    EXPECT_EQ(r.total_sum, 100);
    rate_stat_destroy(&r);
}

TEST(VchSimLimiter, CeilingOverTheWindow) {
    sim_limiter_t l;
    ASSERT_EQ(sim_limiter_init(&l, 1000), 0);
    EXPECT_EQ(l.ceiling, 1000u * 819200u / 8000u);
    sim_limiter_set_max_bitrate(&l, 80000);  // 10000 bytes per second
    EXPECT_EQ(l.ceiling, 10000u);
    EXPECT_EQ(sim_limiter_try(&l, 6000, 0), 0);
    sim_limiter_update(&l, 6000, 0);
    EXPECT_EQ(sim_limiter_try(&l, 5000, 500), -1);
    EXPECT_EQ(sim_limiter_try(&l, 4000, 500), 0);
    // A second later the first bytes have left the window.
    EXPECT_EQ(sim_limiter_try(&l, 9000, 1000), 0);
    // A time before the start is not judged.
    EXPECT_EQ(sim_limiter_try(&l, 100000, -5), 0);
    sim_limiter_reset(&l);
    EXPECT_EQ(l.ceiling, 1000u * 819200u / 8000u);
    sim_limiter_destroy(&l);
}

TEST(VchBudget, RefillUseAndDiscard) {
    interval_budget_t b;
    init_interval_budget(&b, 2, 1);
    EXPECT_EQ(b.max_bytes, 1000);
    b.remaining = 250;
    EXPECT_EQ(budget_level_precent(&b), 25);
    // With the discard flag, what a pass left does not add to the next refill.
    increase_budget(&b, 100);
    EXPECT_EQ(b.remaining, 200);
    use_budget(&b, 5000);
    EXPECT_EQ(b.remaining, -1000);
    EXPECT_EQ(budget_remaining(&b), 0);
    increase_budget(&b, 100);  // a debt is paid back first
    EXPECT_EQ(b.remaining, -800);
    init_interval_budget(&b, 2, 0);
    increase_budget(&b, 300);
    increase_budget(&b, 300);
    EXPECT_EQ(b.remaining, 1000);  // carried over up to the ceiling
    set_target_rate_kbps(&b, 1);
    EXPECT_EQ(b.remaining, 500);
}

TEST(VchPacerQueue, OrderDuplicatesAndTarget) {
    pacer_queue_t q;
    ASSERT_EQ(pacer_queue_init(&q, 100), 0);
    EXPECT_EQ(q.limit_ms, 250u);
    pacer_queue_destroy(&q);
    ASSERT_EQ(pacer_queue_init(&q, 500), 0);
    pacer_packet_t p{};
    p.id = 7;
    p.size = 1000;
    p.enqueue_ts = 100;
    EXPECT_EQ(pacer_queue_push(&q, &p), 0);
    EXPECT_EQ(pacer_queue_push(&q, &p), -1);
    EXPECT_EQ(pacer_queue_bytes(&q), 1000u);
    p.id = 3;
    p.size = 49000;
    p.enqueue_ts = 120;
    EXPECT_EQ(pacer_queue_push(&q, &p), 0);
    // 50000 bytes, the oldest waited 400 ms of 500: 500 bytes per ms.
    EXPECT_EQ(pacer_queue_target_bitrate_kbps(&q, 500), 500u);
    // The lowest id leaves first, whatever its arrival.
    pacer_packet_t* front = pacer_queue_front(&q);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->id, 3u);
    pacer_queue_sent(&q, front);
    EXPECT_EQ(pacer_queue_bytes(&q), 1000u);
    EXPECT_NE(pacer_queue_empty(&q), 0);
    front = pacer_queue_front(&q);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->id, 7u);
    pacer_queue_sent(&q, front);
    EXPECT_EQ(pacer_queue_empty(&q), 0);
    EXPECT_EQ(pacer_queue_oldest(&q, 999), 999);
    EXPECT_EQ(pacer_queue_target_bitrate_kbps(&q, 999), 0u);
    pacer_queue_destroy(&q);
}

struct Sent {
    std::vector<uint32_t> ids;
    static void record(void* owner, uint32_t id, uint32_t, uint64_t) { static_cast<Sent*>(owner)->ids.push_back(id); }
};

TEST(VchPacer, RatesAndTransmission) {
    Sent sent;
    pacer_t* p = pace_create(&sent, Sent::record, 500, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->min_rate, 150u);
    pace_set_bitrate_limits(p, 4000);
    EXPECT_EQ(p->min_rate, 150u);
    pace_set_bitrate_limits(p, 200000);
    EXPECT_EQ(p->min_rate, 300u);
    pace_set_bitrate_limits(p, 4000);
    pace_set_estimate_bitrate(p, 62500);
    EXPECT_EQ(p->pacing_rate, 150u);
    pace_set_estimate_bitrate(p, 200000);
    EXPECT_EQ(p->pacing_rate, 300u);
    EXPECT_EQ(pace_get_limited_start_time(p), -1);

    // 300 bytes per ms: a 10 ms pass sends 3000 bytes' worth, plus the packet that crosses the limit.
    for (uint32_t id = 1; id <= 10; ++id) pace_insert_packet(p, id, 0, 1000, 0);
    pace_insert_packet(p, 5, 0, 1000, 0);  // already queued: ignored
    EXPECT_EQ(pace_queue_size(p), 10000u);
    EXPECT_EQ(pace_expected_queue_ms(p), 33);
    pace_try_transmit(p, 3);  // closer than 5 ms: nothing
    EXPECT_TRUE(sent.ids.empty());
    pace_try_transmit(p, 10);
    EXPECT_EQ(sent.ids, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(pace_queue_ms(p, 10), 10);
    // A resend keeps its first id and goes ahead of newer packets.
    pace_insert_packet(p, 2, 0, 1000, 10);
    pace_try_transmit(p, 20);
    EXPECT_EQ(sent.ids, (std::vector<uint32_t>{1, 2, 3, 2, 4, 5}));
    EXPECT_EQ(p->first_send_ts, 10);
    pace_destroy(p);
}

}  // namespace
