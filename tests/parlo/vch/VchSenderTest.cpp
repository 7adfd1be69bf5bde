// The video sender on a session without its thread: segmenting, resend guard, rate step, resume and
// the publish handshake, with the test's clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "VchHarness.h"
#include "wb_vch_sender.h"

namespace {

using vch_harness::Decoded;
using vch_harness::Harness;

// Publishes picture `pic` and acknowledges it, the pacer on or off.
wb_vch_sender_t* published(Harness& h, uint8_t pic, bool pacer, uint32_t max_rate = 1000000, uint32_t min_rate = 1000,
                           uint32_t start_rate = 100000) {
    vch_session_t* s = h.session();
    s->pacer_on = pacer ? 1 : 0;
    auto* q = static_cast<vch_request_t*>(calloc(1, sizeof(vch_request_t)));
    q->kind = VCH_REQ_PUBLISH;
    q->u.publish.pic_id = pic;
    q->u.publish.param = 12;
    q->u.publish.max_rate = max_rate;
    q->u.publish.min_rate = min_rate;
    q->u.publish.start_rate = start_rate;
    if (vch_session_put(s, q) != 0) free(q);
    vch_session_run_requests(s);
    vch_stream_ack_t ack{0, 0, s->uid, pic};
    h.deliver(h.header(VCH_PUBLISH_ACK, 0), &ack);
    return s->senders[pic];
}

std::vector<uint8_t> frame(size_t n) {
    std::vector<uint8_t> f(n);
    for (size_t i = 0; i < n; ++i) f[i] = static_cast<uint8_t>(i * 5 + 1);
    return f;
}

std::vector<vch_segment_t> segmentsSent(Harness& h) {
    std::vector<vch_segment_t> out;
    for (const Decoded& d : h.sentOfType(VCH_SEG)) out.push_back(d.body.seg);
    return out;
}

TEST(VchSender, SegmentsEvenlyByMeasuredRate) {
    Harness h;
    h.connect();
    wb_vch_sender_t* snd = published(h, 0, false);
    ASSERT_EQ(snd->state, VCH_SENDER_NORMAL);
    h.sent();
    auto f = frame(1700);
    ASSERT_EQ(vch_session_send(h.session(), 0, 1, VCH_CODEC_H264, f.data(), 1700), 0);
    auto segs = segmentsSent(h);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].len, 850u);
    EXPECT_EQ(segs[1].len, 850u);
    EXPECT_EQ(segs[0].seq, 1u);
    EXPECT_EQ(segs[1].seq, 2u);
    EXPECT_EQ(segs[1].index, 1u);
    EXPECT_EQ(segs[1].count, 2u);
    EXPECT_EQ(segs[0].frame, 1u);
    EXPECT_EQ(segs[0].key, 1u);
    EXPECT_EQ(std::memcmp(segs[1].payload, f.data() + 850, 850), 0);

    // A measured 100000 bits per second: 500-byte segments.
    rate_stat_reset(&snd->rate);
    rate_stat_update(&snd->rate, 12500, h.clock().now_ms - 1999);
    rate_stat_update(&snd->rate, 12500, h.clock().now_ms);
    ASSERT_EQ(rate_stat_rate(&snd->rate, h.clock().now_ms), 100000);
    ASSERT_EQ(vch_session_send(h.session(), 0, 0, VCH_CODEC_H264, f.data(), 1700), 0);
    segs = segmentsSent(h);
    ASSERT_EQ(segs.size(), 4u);
    for (const auto& s : segs) EXPECT_EQ(s.len, 425u);
    EXPECT_EQ(segs[0].frame, 2u);
    auto g = frame(1001);
    ASSERT_EQ(vch_session_send(h.session(), 0, 0, VCH_CODEC_H265, g.data(), 1001), 0);
    segs = segmentsSent(h);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].len, 334u);
    EXPECT_EQ(segs[1].len, 334u);
    EXPECT_EQ(segs[2].len, 333u);
    EXPECT_EQ(segs[2].codec, VCH_CODEC_H265);
}

TEST(VchSender, RefusalsChangeNothing) {
    Harness h;
    h.connect();
    uint8_t byte = 1;
    EXPECT_EQ(vch_session_send(h.session(), 1, 1, 0, &byte, 1), -1);  // not published
    EXPECT_EQ(vch_session_send(h.session(), 4, 1, 0, &byte, 1), -1);  // no such picture
    wb_vch_sender_t* snd = published(h, 1, false);
    EXPECT_EQ(vch_session_send(h.session(), 1, 1, 0, &byte, 0), -1);  // empty
    // More than 4096 segments: refused, and neither the frame number nor the rate moves.
    std::vector<uint8_t> huge(4096u * 850u + 1u, 0);
    EXPECT_EQ(vch_session_send(h.session(), 1, 1, 0, huge.data(), static_cast<uint32_t>(huge.size())), -1);
    EXPECT_EQ(snd->frame, 0u);
    EXPECT_EQ(snd->rate.total_count, 0);
    EXPECT_TRUE(h.sentOfType(VCH_SEG).empty());
    std::vector<uint8_t> largest(4096u * 850u, 0);
    EXPECT_EQ(vch_session_send(h.session(), 1, 1, 0, largest.data(), static_cast<uint32_t>(largest.size())), 0);
    EXPECT_EQ(snd->frame, 1u);
}

TEST(VchSender, ResumeWaitsForAKeyFrame) {
    Harness h;
    h.connect();
    wb_vch_sender_t* snd = published(h, 0, false);
    vch_sender_pasue(h.session(), snd);
    uint8_t data[10] = {};
    EXPECT_EQ(vch_session_send(h.session(), 0, 1, 0, data, 10), -1);
    vch_sender_resume(h.session(), snd);
    ASSERT_FALSE(h.event_log.empty());
    EXPECT_EQ(h.event_log.back().code, VCH_EVT_KEY_FRAME);
    EXPECT_EQ(h.event_log.back().value, 1u);
    EXPECT_EQ(vch_session_send(h.session(), 0, 0, 0, data, 10), -1);
    EXPECT_EQ(snd->state, VCH_SENDER_RESUMED);
    EXPECT_EQ(vch_session_send(h.session(), 0, 1, 0, data, 10), 0);
    EXPECT_EQ(snd->state, VCH_SENDER_NORMAL);
    EXPECT_EQ(vch_session_send(h.session(), 0, 0, 0, data, 10), 0);
}

TEST(VchSender, ResendGuardFollowsTheRoundTrip) {
    Harness h;
    h.connect();
    published(h, 0, false);
    h.session()->srtt = 40;
    uint8_t data[100] = {};
    ASSERT_EQ(vch_session_send(h.session(), 0, 1, 0, data, 100), 0);
    h.sent();
    vch_seg_ack_t ack{};
    ack.uid = h.session()->uid;
    ack.count = 1;
    ack.seqs[0] = 1;
    h.advance(10);
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_TRUE(h.sentOfType(VCH_SEG).empty());
    h.advance(21);  // 31 ms after the send
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    auto again = segmentsSent(h);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].seq, 1u);
    // Right after the resend the guard holds again; an unknown number is only logged.
    ack.seqs[0] = 99;
    ack.count = 1;
    h.advance(5);
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_TRUE(h.sentOfType(VCH_SEG).empty());
}

TEST(VchSender, GuardTable) {
    struct Row {
        uint32_t srtt, guard;
    } rows[] = {{40, 30}, {59, 30}, {60, 30}, {80, 40}, {101, 50}, {102, 50}, {900, 50}};
    for (const Row& r : rows) {
        Harness h;
        h.connect();
        published(h, 0, false);
        h.session()->srtt = r.srtt;
        uint8_t data[10] = {};
        ASSERT_EQ(vch_session_send(h.session(), 0, 1, 0, data, 10), 0);
        h.sent();
        vch_seg_ack_t ack{};
        ack.count = 1;
        ack.seqs[0] = 1;
        h.advance(r.guard);
        h.deliver(h.header(VCH_SEG_ACK), &ack);
        EXPECT_TRUE(h.sentOfType(VCH_SEG).empty()) << r.srtt;
        h.advance(1);
        h.deliver(h.header(VCH_SEG_ACK), &ack);
        EXPECT_EQ(h.sentOfType(VCH_SEG).size(), 1u) << r.srtt;
    }
}

TEST(VchSender, RateStepAndAdjustment) {
    Harness h;
    h.connect();
    wb_vch_sender_t* snd = published(h, 0, false, 1000000, 1000, 100000);
    snd->estimate = 300000;
    snd->loss = 0;
    h.advance(201);
    // Own rate 400000 bits per second: 100000 bytes over the 2 s window.
    rate_stat_update(&snd->rate, 50000, h.clock().now_ms - 1999);
    rate_stat_update(&snd->rate, 50000, h.clock().now_ms);
    vch_seg_ack_t ack{};
    ack.rate = 500000;
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_EQ(snd->estimate, 516000u);
    ASSERT_EQ(h.adjustments.size(), 1u);
    EXPECT_EQ(h.adjustments[0], 516000u / 8u);  // bytes per second at no loss
    EXPECT_EQ(snd->protection, 3u);
    // Within 200 ms of the last step nothing moves; a report below 80000 is ignored.
    h.advance(100);
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_EQ(h.adjustments.size(), 1u);
    h.advance(200);
    ack.rate = 79999;
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_EQ(h.adjustments.size(), 1u);
    // With loss 64/256, the loss becomes the protection and the reported rate the estimate.
    snd->loss = 64;
    ack.rate = 200000;
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_EQ(snd->estimate, 200000u);
    EXPECT_EQ(snd->protection, 64u);
    ASSERT_EQ(h.adjustments.size(), 2u);
    EXPECT_EQ(h.adjustments[1], (256u - 64u) * 200000u / 8u / 256u);
    // The estimate stays within 8 x the minimum and maximum rates.
    snd->loss = 0;
    snd->estimate = 9000000;
    h.advance(201);
    ack.rate = 100000000;
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    EXPECT_EQ(snd->estimate, 8000000u);
}

TEST(VchSender, PublishRatesAndGiveUp) {
    Harness h;
    h.connect();
    h.sent();
    h.event_log.clear();
    vch_session_t* s = h.session();
    wb_vch_sender_t* snd = s->senders[2];
    ASSERT_EQ(vch_sender_publish(s, snd, 2, 0, 0, 0), 0);
    EXPECT_EQ(snd->max_rate, 8000u);
    EXPECT_EQ(snd->start_rate, 8000u);
    EXPECT_EQ(snd->min_rate, 4000u);
    EXPECT_EQ(vch_sender_publish(s, snd, 2, 0, 0, 0), -1);  // not idle
    // Never acknowledged: 19 VCH_PUBLISH messages, then event 1005 value 1 for picture 2.
    size_t publishes = h.sentOfType(VCH_PUBLISH).size();
    for (int i = 0; i < 25 && h.event_log.empty(); ++i) {
        h.advance(1001);
        vch_sender_timer(s, snd);
        publishes += h.sentOfType(VCH_PUBLISH).size();
    }
    EXPECT_EQ(publishes, 19u);
    ASSERT_EQ(h.event_log.size(), 1u);
    EXPECT_EQ(h.event_log[0].code, VCH_EVT_PUBLISH);
    EXPECT_EQ(h.event_log[0].pic, 2u);
    EXPECT_EQ(h.event_log[0].value, 1u);
    EXPECT_EQ(snd->state, VCH_SENDER_IDLE);
}

TEST(VchSender, PacerSpacesSegmentsAndResendsGoFirst) {
    Harness h;
    h.connect();
    wb_vch_sender_t* snd = published(h, 0, true, 1000000, 1000, 100000);
    ASSERT_NE(snd->pacer, nullptr);
    h.sent();
    std::vector<uint8_t> f(8500, 3);
    ASSERT_EQ(vch_session_send(h.session(), 0, 1, 0, f.data(), 8500), 0);
    EXPECT_TRUE(h.sentOfType(VCH_SEG).empty());  // queued, not sent
    // 150000 bytes per second = 150 per ms: one 10 ms pass lets 1500 bytes (two segments) go.
    h.advance(10);
    vch_sender_timer(h.session(), snd);
    auto first = segmentsSent(h);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].seq, 1u);
    // Segment 2 reported missing goes ahead of segments 3 and on.
    h.advance(45);  // past the resend guard (50 ms at the reset round trip) since the segment was queued
    vch_seg_ack_t ack{};
    ack.count = 1;
    ack.seqs[0] = 2;
    h.deliver(h.header(VCH_SEG_ACK), &ack);
    h.advance(10);
    vch_sender_timer(h.session(), snd);
    auto next = segmentsSent(h);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].seq, 2u);
    // Everything leaves within the queue's time limit.
    for (int i = 0; i < 200; ++i) {
        h.advance(5);
        vch_sender_timer(h.session(), snd);
    }
    size_t total = first.size() + next.size() + segmentsSent(h).size();
    EXPECT_EQ(total, 11u);  // 10 segments and the resend
}

}  // namespace
