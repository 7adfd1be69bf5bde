// The video receiver and its jitter buffer on a session without its thread, with the test's clock:
// the missing list and its requests, acknowledgement limits, and the buffer's delay and skip rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "VchHarness.h"
#include "wb_vch_receiver.h"

namespace {

using vch_harness::Decoded;
using vch_harness::Harness;

class Receiving : public ::testing::Test {
protected:
    void SetUp() override {
        h.connect();
        h.sent();
        r = open_vch_receiver(h.session());
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(active_vch_receiver(h.session(), r, 20, 0), 0);
    }
    void TearDown() override { close_vch_receiver(h.session(), r); }

    vch_segment_t* seg(uint32_t seq, uint32_t frame, uint16_t index, uint16_t count, uint32_t ts, uint8_t key = 1,
                       uint16_t len = 100) {
        auto* s = static_cast<vch_segment_t*>(pool_alloc(h.session()->seg_pool));
        std::memset(s, 0, sizeof(*s));
        s->seq = seq;
        s->frame = frame;
        s->index = index;
        s->count = count;
        s->ts = ts;
        s->key = key;
        s->len = len;
        for (uint16_t i = 0; i < len; ++i) s->payload[i] = static_cast<uint8_t>(frame + index + i);
        return s;
    }
    void put(uint32_t seq, uint32_t frame, uint16_t index, uint16_t count, uint32_t ts, uint8_t key = 1) {
        vch_receiver_put(h.session(), r, seg(seq, frame, index, count, ts, key));
    }
    std::vector<uint32_t> missing() {
        std::vector<uint32_t> out;
        for (skiplist_node_t* n = skiplist_first(r->missing); n; n = n->forward[0]) out.push_back(static_cast<uint32_t>(n->key));
        return out;
    }
    std::vector<vch_seg_ack_t> acks() {
        std::vector<vch_seg_ack_t> out;
        for (const Decoded& d : h.sentOfType(VCH_SEG_ACK)) out.push_back(d.body.seg_ack);
        return out;
    }
    int get(std::vector<uint8_t>& out, uint32_t capacity = 262144) {
        out.assign(capacity, 0);
        uint32_t len = 0;
        uint8_t codec = 9;
        int rc = vch_receiver_get(h.session(), r, out.data(), capacity, &len, &codec);
        out.resize(rc == 0 ? len : 0);
        last_len = len;
        return rc;
    }

    Harness h;
    wb_vch_receiver_t* r = nullptr;
    uint32_t last_len = 0;
};

TEST_F(Receiving, FirstKeySegmentSetsTheBase) {
    put(50, 1, 0, 1, 100, 0);  // not part of a key frame: refused
    EXPECT_EQ(r->taken, 0);
    put(100, 3, 2, 4, 100, 1);
    EXPECT_EQ(r->base, 97u);
    EXPECT_EQ(r->highest, 100u);
    EXPECT_EQ(missing(), (std::vector<uint32_t>{98, 99}));
    // 2001 ahead of the highest: refused; 2000 ahead: taken.
    put(2101, 4, 0, 1, 150, 0);
    EXPECT_EQ(r->highest, 100u);
    put(2100, 4, 0, 1, 150, 0);
    EXPECT_EQ(r->highest, 2100u);
}

TEST_F(Receiving, GapsBecomeMissingAndLateSegmentsLeave) {
    put(10, 1, 0, 1, 100);
    EXPECT_EQ(r->base, 10u);
    put(13, 2, 2, 3, 133, 0);
    EXPECT_EQ(missing(), (std::vector<uint32_t>{11, 12}));
    put(11, 2, 0, 3, 133, 0);
    EXPECT_EQ(missing(), (std::vector<uint32_t>{12}));
    EXPECT_EQ(r->base, 11u);
    put(12, 2, 1, 3, 133, 0);
    EXPECT_TRUE(missing().empty());
    put(12, 2, 1, 3, 133, 0);  // not above the base any more: refused
    EXPECT_EQ(r->base, 12u);
}

TEST_F(Receiving, RequestsWaitForTheRoundTripAndStopAfterFifteen) {
    vch_session_t* s = h.session();
    s->srtt = 100;
    s->rttvar = 20;
    put(1, 1, 0, 1, 100);
    put(50, 3, 0, 1, 200, 0);  // 2..49 missing: 48 numbers
    h.advance(31);
    vch_receiver_feedback(s, r, VCH_FEEDBACK_SEGMENT);
    auto a = acks();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].count, 30u);  // at most 30 in one acknowledgement
    EXPECT_EQ(a[0].seqs[0], 2u);
    EXPECT_EQ(a[0].seqs[29], 31u);
    // The next ones as soon as another acknowledgement may go.
    h.advance(31);
    vch_receiver_feedback(s, r, VCH_FEEDBACK_SEGMENT);
    a = acks();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].count, 18u);
    EXPECT_EQ(a[0].seqs[0], 32u);
    // Number 2 was asked once: again 120 + 20 x 1 ms after that. Now ask it a second time, then check
    // the wait of 120 + 20 x 2 = 160 ms.
    skiplist_node_t* n = skiplist_search(r->missing, 2);
    ASSERT_NE(n, nullptr);
    auto* loss = static_cast<vch_loss_t*>(n->e);
    EXPECT_EQ(loss->count, 1u);
    int64_t asked = loss->request_ms;
    h.clock().now_ms = asked + 140;
    r->last_ack_ms = 0;
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    EXPECT_EQ(loss->count, 2u);
    asked = loss->request_ms;
    h.clock().now_ms = asked + 159;
    r->last_ack_ms = 0;
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    EXPECT_EQ(loss->count, 2u);
    h.clock().now_ms = asked + 160;
    r->last_ack_ms = 0;
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    EXPECT_EQ(loss->count, 3u);
    // At most 15 requests for one number; it then stays in the list without more.
    for (int i = 0; i < 40; ++i) {
        h.advance(1000);
        vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    }
    EXPECT_EQ(loss->count, 15u);
    EXPECT_NE(skiplist_search(r->missing, 2), nullptr);
    // Above a 1499 ms round trip no number is requested; the acknowledgement still carries base and rate.
    h.sent();
    s->srtt = 1500;
    put(60, 4, 0, 1, 300, 0);
    h.advance(1000);
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    a = acks();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].count, 0u);
    EXPECT_EQ(a[0].base, r->base);
}

TEST_F(Receiving, PlaysCompleteFramesInOrder) {
    std::vector<uint8_t> out;
    EXPECT_EQ(get(out), -1);  // nothing yet
    put(1, 1, 0, 2, 1000);
    EXPECT_EQ(get(out), -1);  // incomplete
    put(2, 1, 1, 2, 1000);
    // The first frame interval is measured from the reset time stamp (100): 200 ms, and the playout clock
    // starts that far behind the frame.
    EXPECT_EQ(get(out), -1);
    EXPECT_EQ(r->buffer->interval, 200u);
    h.advance(200);
    ASSERT_EQ(get(out), 0);
    EXPECT_EQ(out.size(), 200u);
    EXPECT_EQ(out[100], static_cast<uint8_t>(1 + 1));
    // The next frame is late by a lost segment: frame 3 waits behind it.
    put(3, 2, 0, 2, 1033, 0);
    put(5, 3, 0, 1, 1066, 0);
    h.advance(200);
    EXPECT_EQ(get(out), -1);
    put(4, 2, 1, 2, 1033, 0);
    ASSERT_EQ(get(out), 0);  // behind the clock: at once
    EXPECT_EQ(out.size(), 200u);
    EXPECT_EQ(get(out), -1);  // frame 3 is 33 ms ahead of the clock
    h.advance(40);
    ASSERT_EQ(get(out), 0);
    EXPECT_EQ(out.size(), 100u);
}

TEST_F(Receiving, LargerFrameThanTheBufferWaits) {
    std::vector<uint8_t> out;
    put(1, 1, 0, 3, 1000);
    put(2, 1, 1, 3, 1000);
    put(3, 1, 2, 3, 1000);
    EXPECT_EQ(get(out), -1);  // starts the playout clock
    h.advance(200);
    EXPECT_EQ(get(out, 299), -1);
    EXPECT_EQ(last_len, 300u);  // what the caller needs
    ASSERT_EQ(get(out, 300), 0);
    EXPECT_EQ(out.size(), 300u);
}

TEST_F(Receiving, FrameIntervalAfterReset) {
    reset_vch_buffer(h.session(), r->buffer);
    vch_segment_t* s = seg(1, 5, 0, 1, 1100);
    ASSERT_EQ(buffer_put(h.session(), r->buffer, s), 0);
    EXPECT_EQ(r->buffer->interval, 200u);  // (1100 - 100) / 5
    EXPECT_EQ(r->buffer->last_played, 4u);
    vch_segment_t* old = seg(2, 4, 0, 1, 1000);
    EXPECT_EQ(buffer_put(h.session(), r->buffer, old), -1);  // not above the last played
    vch_session_free_segment(h.session(), old);
}

TEST_F(Receiving, SkipsToTheBufferedKeyFrameWhenFarBehind) {
    std::vector<uint8_t> out;
    put(1, 1, 0, 1, 1000);
    EXPECT_EQ(get(out), -1);  // starts the playout clock
    h.advance(200);
    ASSERT_EQ(get(out), 0);
    // Frame 2 never completes; frames 3-4 arrive, then a key frame 5 and frame 6 more than 4 s later.
    put(2, 2, 0, 2, 1100, 0);
    put(4, 3, 0, 1, 1200, 0);
    put(5, 4, 0, 1, 1300, 0);
    put(6, 5, 0, 1, 5000, 1);
    EXPECT_EQ(get(out), -1);
    put(7, 6, 0, 1, 5101, 0);
    h.advance(5000);
    // The first call drops everything before the key frame; the buffered time then lets it go.
    int rc = get(out);
    if (rc != 0) rc = get(out);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(r->buffer->last_played, 5u);
    EXPECT_EQ(out[0], static_cast<uint8_t>(5));
}

TEST_F(Receiving, FrameAheadOfTheClockGoesWhenMuchIsBuffered) {
    std::vector<uint8_t> out;
    put(1, 1, 0, 1, 1000);
    EXPECT_EQ(get(out), -1);  // starts the playout clock
    h.advance(200);
    ASSERT_EQ(get(out), 0);
    wb_vch_buffer_t* b = r->buffer;
    b->delay = 50;
    // Frames 2..12, 100 ms apart: far more than 4 x 100 ms buffered behind frame 2.
    for (uint32_t f = 2; f <= 12; ++f) put(f, f, 0, 1, 1000 + (f - 1) * 100, 0);
    b->clock = 1000;  // the clock has not reached frame 2 (1100)
    b->clock_update_ms = h.clock().now_ms;
    ASSERT_EQ(get(out), 0);
    EXPECT_EQ(b->last_played, 2u);
}

TEST_F(Receiving, DelayTargetFollowsTheRoundTrip) {
    vch_session_t* s = h.session();
    s->srtt = 40;
    s->rttvar = 10;
    wb_vch_buffer_t* b = r->buffer;
    b->delay = 400;
    b->interval = 33;
    // No requests in the period: 7/8 per period of max(srtt + rttvar, 500) ms, down to srtt + rttvar.
    r->last_delay_ms = h.clock().now_ms;
    r->last_ack_ms = h.clock().now_ms;
    h.advance(501);
    vch_receiver_timer(s, r);
    EXPECT_EQ(b->delay, (7u * 400u + 50u) / 8u * 7u / 8u);
    for (int i = 0; i < 60; ++i) {
        h.advance(501);
        vch_receiver_timer(s, r);
    }
    EXPECT_EQ(b->delay, 50u);
    // The feedback's target is at least the frame interval.
    b->interval = 120;
    h.advance(201);
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    EXPECT_EQ(b->delay, 120u);
}

}  // namespace
