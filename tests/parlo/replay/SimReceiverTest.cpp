// The frame ring of a replayed stream: reassembly, interval estimate, start-up delay, catch-up and the
// reader's state steering its clock. The wall clock is the test's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include "sim_receiver.h"
#include "sim_vch.h"
#include "su_platform.h"
}

namespace {

uint64_t g_now_ms = 1000000;
uint64_t testClock() { return g_now_ms * 1000u; }

struct Ring : ::testing::Test {
    replayer_t reader{};
    sim_receiver_t* rx = nullptr;
    std::vector<uint8_t> out = std::vector<uint8_t>(262144);
    uint32_t seq = 100;

    void SetUp() override {
        su_set_wall_clock(testClock);
        reader.state = REP_PLAYING;
        rx = sim_receiver_create(&reader);
        ASSERT_NE(rx, nullptr);
        sim_receiver_active(&reader, rx, 7, 0);
    }
    void TearDown() override {
        sim_receiver_destroy(&reader, rx);
        su_set_wall_clock(nullptr);
    }
    // One segment of frame `frame`; its payload is `count` bytes of (frame, index).
    void put(uint32_t frame, uint32_t ts, bool key, uint16_t index = 0, uint16_t count = 1) {
        auto* g = static_cast<vch_segment_t*>(std::calloc(1, sizeof(vch_segment_t)));
        g->seq = seq++;
        g->frame = frame;
        g->ts = ts;
        g->key = key ? 1 : 0;
        g->codec = 1;
        g->index = index;
        g->count = count;
        g->len = 2;
        g->payload[0] = static_cast<uint8_t>(frame);
        g->payload[1] = static_cast<uint8_t>(index);
        sim_receiver_put(&reader, rx, g);
    }
    // The frame given out now, or -1.
    int get(uint32_t* len = nullptr, uint8_t* codec = nullptr) {
        uint32_t l = 0;
        uint8_t c = 9;
        int r = sim_receiver_get(&reader, rx, out.data(), static_cast<uint32_t>(out.size()), &l, &c);
        if (len) *len = l;
        if (codec) *codec = c;
        return r == 0 ? out[0] : -1;
    }
    // Frames 40 ms apart from `first` to `last`, key frames where `keyEvery` divides the number.
    void feed(uint32_t first, uint32_t last, uint32_t keyEvery, uint32_t ts0 = 1000) {
        for (uint32_t f = first; f <= last; ++f) put(f, ts0 + (f - first) * 40, keyEvery && f % keyEvery == 0);
    }
};

TEST_F(Ring, DeltaFramesBeforeTheFirstKeyFrameAreFreed) {
    put(1, 1000, false);
    put(2, 1040, false);
    EXPECT_EQ(rx->max_seq, 0u);
    EXPECT_EQ(rx->buffer->newest, 0u);
    put(3, 1080, true);
    EXPECT_EQ(rx->buffer->newest, 3u);
    EXPECT_EQ(rx->buffer->last, 2u);
    EXPECT_NE(rx->max_seq, 0u);
}

TEST_F(Ring, PartsArrivingTwoZeroOneComeOutInIndexOrder) {
    put(1, 1000, true, 2, 3);
    put(1, 1000, true, 0, 3);
    put(1, 1000, true, 0, 3);  // a duplicate is freed
    put(2, 1300, false);       // spans more than D, so the ring starts
    uint32_t len = 0;
    uint8_t codec = 0;
    EXPECT_EQ(get(&len, &codec), -1) << "a part is still missing";
    put(1, 1000, true, 1, 3);
    EXPECT_EQ(get(&len, &codec), 1);
    ASSERT_EQ(len, 6u);
    EXPECT_EQ(codec, 1);
    const uint8_t expected[] = {1, 0, 1, 1, 1, 2};
    EXPECT_EQ(std::memcmp(out.data(), expected, 6), 0);
}

TEST_F(Ring, IntervalEstimateIsClampedBetweenTwentyAndTwoHundred) {
    struct Case {
        uint32_t gap;
        uint32_t interval;
    } cases[] = {{40, 40}, {10, 20}, {500, 200}};
    for (const Case& c : cases) {
        sim_receiver_reset(&reader, rx);
        sim_receiver_active(&reader, rx, 7, 0);
        put(1, 5000, true);
        put(2, 5000 + c.gap, false);
        EXPECT_EQ(rx->buffer->interval, c.interval) << "gap " << c.gap;
    }
}

TEST_F(Ring, NothingComesOutBeforeTheDelayIsBuffered) {
    // 40 ms apart, so D is the 200 ms floor: frame 6 (+200 ms) is not more than D after frame 1, frame 7 is.
    for (uint32_t f = 1; f <= 6; ++f) {
        put(f, 1000 + (f - 1) * 40, f == 1);
        EXPECT_EQ(get(), -1) << "after frame " << f;
    }
    put(7, 1240, false);
    EXPECT_EQ(get(), 1) << "the first frame comes out at once";
    EXPECT_EQ(get(), -1) << "the next waits for the stream clock";
    g_now_ms += 45;
    EXPECT_EQ(get(), 2);
}

TEST_F(Ring, SkipsToAKeyFrameWhenTheNewestIsFarAhead) {
    put(1, 1000, true);
    // Frame 2 never completes (one of two parts), so the output is stuck behind it.
    put(2, 1040, false, 0, 2);
    for (uint32_t f = 3; f <= 10; ++f) put(f, 1000 + (f - 1) * 40, false);
    ASSERT_EQ(get(), 1);
    g_now_ms += 100;
    EXPECT_EQ(get(), -1);
    for (uint32_t f = 11; f <= 50; ++f) put(f, 1000 + (f - 1) * 40, f == 40);
    EXPECT_EQ(get(), -1) << "still waiting for frame 2";
    put(120, 1000 + 4500, false);
    EXPECT_EQ(get(), 40) << "frames 2 to 39 are skipped";
}

TEST_F(Ring, AFrameFarAheadDropsTheHeldFrames) {
    put(10, 1000, true);
    EXPECT_EQ(rx->buffer->last, 9u);
    ASSERT_EQ(get(), -1);
    rx->buffer->last = 10;  // frame 10 given out
    rx->buffer->slots[10].count = 0;
    std::free(rx->buffer->slots[10].segs[0]);
    std::free(rx->buffer->slots[10].segs);
    rx->buffer->slots[10].segs = nullptr;
    for (uint32_t f = 11; f <= 20; ++f) put(f, 1000 + (f - 10) * 40, false);
    ASSERT_EQ(rx->buffer->newest, 20u);
    put(300, 20000, false);
    EXPECT_EQ(rx->buffer->last, 20u);
    EXPECT_EQ(rx->buffer->newest, 300u);
    for (uint32_t f = 11; f <= 20; ++f) EXPECT_EQ(rx->buffer->slots[f].count, 0u) << f;
    EXPECT_EQ(rx->buffer->slots[300 % SIM_BUFFER_SLOTS].count, 1u);
}

TEST_F(Ring, PausedGivesNothingAndHoldsTheClock) {
    feed(1, 10, 1);
    ASSERT_EQ(get(), 1);
    reader.state = REP_PAUSED;
    uint64_t clock = rx->buffer->clock;
    g_now_ms += 1000;
    EXPECT_EQ(get(), -1);
    EXPECT_EQ(rx->buffer->clock, clock);
    reader.state = REP_PLAYING;
    g_now_ms += 100;
    EXPECT_EQ(get(), 2);
}

TEST_F(Ring, AFrameLargerThanTheCallersRoomStaysAndReportsItsLength) {
    put(1, 1000, true, 0, 2);
    put(1, 1000, true, 1, 2);
    put(2, 1300, false);
    uint32_t len = 0;
    EXPECT_EQ(sim_receiver_get(&reader, rx, out.data(), 3, &len, nullptr), -1);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(get(&len), 1);
    EXPECT_EQ(len, 4u);
}

TEST_F(Ring, InactiveOrIdleReaderAcceptsNothing) {
    reader.state = REP_IDLE;
    put(1, 1000, true);
    EXPECT_EQ(rx->buffer->newest, 0u);
    reader.state = REP_PLAYING;
    sim_receiver_reset(&reader, rx);
    put(1, 1000, true);
    EXPECT_EQ(rx->buffer->newest, 0u);
    uint32_t len = 77;
    EXPECT_EQ(sim_receiver_get(&reader, rx, out.data(), 10, &len, nullptr), -1);
    EXPECT_EQ(len, 77u) << "an inactive receiver leaves the length alone";
}

}  // namespace
