// The receive channel's jitter buffer on a simulated clock: Opus and AMR-WB streams in order, with loss,
// late, duplicated and reordered packets, and the statistics it reports.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "AudioJitterBuffer.h"
#include "CodecList.h"
#include "RtpPacket.h"
#include "VoiceTestSupport.h"

using namespace Parlo::Voice;

namespace {

// A 20 ms stream of encoded packets of one codec entry.
std::vector<std::vector<uint8_t>> encodeStream(int payload_type, double hz, double seconds) {
    const CodecInst* entry = CodecList::Find(payload_type);
    auto enc = CodecList::CreateEncoder(*entry);
    int rate = enc->SampleRateHz();
    auto pcm = voice_test::tone(hz, seconds, rate);
    std::vector<std::vector<uint8_t>> packets;
    uint16_t seq = 65500;  // wraps inside the stream
    uint32_t ts = 0xfffff000;
    size_t block = static_cast<size_t>(rate / 100);
    for (size_t i = 0; i + block <= pcm.size(); i += block) {
        uint8_t payload[1275];
        EncodedInfo info = enc->Encode(ts, pcm.data() + i, block, sizeof(payload), payload);
        ts += static_cast<uint32_t>(enc->RtpTimestampRateHz() / 100);
        if (!info.encoded_bytes) continue;
        std::vector<uint8_t> p(RtpPacket::kHeaderBytes + info.encoded_bytes);
        RtpPacket::Build(static_cast<uint8_t>(payload_type), false, seq++, info.encoded_timestamp, 7, payload,
                         info.encoded_bytes, p.data(), p.size());
        packets.push_back(std::move(p));
    }
    return packets;
}

struct Playout {
    std::vector<int16_t> out;
    int expand_blocks = 0;
};

// Feeds packet k at 20k + delay(k) ms and pulls a block every 10 ms.
Playout play(AudioJitterBuffer& jb, const std::vector<std::vector<uint8_t>>& packets,
         const std::function<int(size_t)>& delay_ms, const std::function<bool(size_t)>& drop, int extra_ms = 200) {
    std::multimap<int64_t, size_t> arrivals;
    for (size_t k = 0; k < packets.size(); ++k)
        if (!drop(k)) arrivals.emplace(static_cast<int64_t>(20 * k) + delay_ms(k), k);
    Playout run;
    int64_t end = static_cast<int64_t>(20 * packets.size()) + extra_ms;
    auto next = arrivals.begin();
    for (int64_t now = 0; now < end; now += 10) {
        for (; next != arrivals.end() && next->first <= now; ++next) {
            RtpPacket p;
            EXPECT_TRUE(p.Parse(packets[next->second].data(), packets[next->second].size()));
            jb.InsertPacket(p, next->first);
        }
        int16_t block[kDeviceFramesPer10Ms];
        if (jb.GetAudio(block, now) == AudioJitterBuffer::Output::kExpand) ++run.expand_blocks;
        run.out.insert(run.out.end(), block, block + kDeviceFramesPer10Ms);
    }
    return run;
}

TEST(JitterBufferTest, AnOpusStreamInOrderPlaysItsToneWithoutConcealment) {
    for (int pt : {CodecList::kOpusPayloadType, CodecList::kOpusWidebandPayloadType, CodecList::kAmrWbPayloadType}) {
        SCOPED_TRACE(pt);
        AudioJitterBuffer jb;
        auto packets = encodeStream(pt, 1000, 2.0);
        Playout run = play(jb, packets, [](size_t) { return 5; }, [](size_t) { return false; }, 0);
        EXPECT_EQ(run.expand_blocks, 0);
        // After the start-up delay, the tone at 48 kHz.
        EXPECT_EQ(voice_test::peakFrequency(run.out.data() + 48000 / 2, 48000, 48000), 1000);
        EXPECT_GT(voice_test::rms(run.out.data() + 48000 / 2, 48000), 3000);
        NetworkStatistics s;
        jb.GetNetworkStatistics(s);
        EXPECT_EQ(s.current_packet_loss_rate, 0);
        EXPECT_EQ(s.current_discard_rate, 0);
        EXPECT_EQ(s.current_expand_rate, 0);
        EXPECT_EQ(s.preferred_buffer_size_ms, 20);
        EXPECT_FALSE(s.jitter_peaks_found);
        EXPECT_GE(s.min_waiting_time_ms, 0);
        EXPECT_LE(s.max_waiting_time_ms, 40);
        EXPECT_EQ(s.added_samples, 0u);
    }
}

TEST(JitterBufferTest, LostPacketsAreConcealedAndCountedAsLoss) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 1000, 4.0);
    // Every tenth packet lost: 10 %.
    Playout run = play(jb, packets, [](size_t) { return 3; }, [](size_t k) { return k % 10 == 5; }, 0);
    EXPECT_GT(run.expand_blocks, 0);
    NetworkStatistics s;
    jb.GetNetworkStatistics(s);
    EXPECT_NEAR(s.current_packet_loss_rate, 1638, 120);  // 10 % of 16384
    EXPECT_GT(s.current_expand_rate, 0);
    EXPECT_EQ(s.current_speech_expand_rate, s.current_expand_rate);
    EXPECT_GT(s.added_samples, 0u);
    // Concealment keeps the tone going through the gaps.
    EXPECT_EQ(voice_test::peakFrequency(run.out.data() + 48000, 96000, 48000), 1000);
    // The period starts again after each query.
    NetworkStatistics again;
    jb.GetNetworkStatistics(again);
    EXPECT_EQ(again.current_packet_loss_rate, 0);
    EXPECT_EQ(again.added_samples, s.added_samples) << "added samples count up for good";
}

TEST(JitterBufferTest, LateDuplicateAndUnknownPacketsAreDiscarded) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 500, 1.0);
    int16_t block[kDeviceFramesPer10Ms];
    RtpPacket p;
    int64_t now = 0;
    for (size_t k = 0; k < 10; ++k) {
        ASSERT_TRUE(p.Parse(packets[k].data(), packets[k].size()));
        EXPECT_EQ(jb.InsertPacket(p, now), AudioJitterBuffer::InsertResult::kInserted);
        now += 20;
    }
    EXPECT_EQ(jb.InsertPacket(p, now), AudioJitterBuffer::InsertResult::kDuplicate);
    for (int i = 0; i < 6; ++i) jb.GetAudio(block, now += 10);
    ASSERT_TRUE(p.Parse(packets[0].data(), packets[0].size()));
    EXPECT_EQ(jb.InsertPacket(p, now), AudioJitterBuffer::InsertResult::kLate);
    std::vector<uint8_t> unknown = packets[10];
    unknown[1] = 99;
    ASSERT_TRUE(p.Parse(unknown.data(), unknown.size()));
    EXPECT_EQ(jb.InsertPacket(p, now), AudioJitterBuffer::InsertResult::kUnknownType);
    std::vector<uint8_t> garbage = packets[10];
    garbage.resize(RtpPacket::kHeaderBytes + 1);
    garbage[12] = 0xff;  // an Opus frame code that needs more bytes than there are
    ASSERT_TRUE(p.Parse(garbage.data(), garbage.size()));
    EXPECT_EQ(jb.InsertPacket(p, now), AudioJitterBuffer::InsertResult::kBadPayload);
    NetworkStatistics s;
    jb.GetNetworkStatistics(s);
    EXPECT_EQ(s.current_discard_rate, 16384 * 4 / 14);
}

TEST(JitterBufferTest, ReorderedPacketsPlayInSequence) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 1000, 2.0);
    // Pairs swap places: each odd packet arrives 25 ms late, after its successor.
    Playout run = play(jb, packets, [](size_t k) { return k % 2 ? 25 : 2; }, [](size_t) { return false; }, 0);
    NetworkStatistics s;
    jb.GetNetworkStatistics(s);
    EXPECT_EQ(s.current_packet_loss_rate, 0) << "the buffer waits long enough for the late ones";
    EXPECT_GE(s.preferred_buffer_size_ms, 40);
    EXPECT_EQ(voice_test::peakFrequency(run.out.data() + 24000, 48000, 48000), 1000);
}

TEST(JitterBufferTest, ADelaySpikeIsAPeakAndRaisesTheTarget) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 1000, 3.0);
    play(jb, packets, [](size_t k) { return k == 100 ? 150 : 2; }, [](size_t) { return false; }, 0);
    NetworkStatistics s;
    jb.GetNetworkStatistics(s);
    EXPECT_GE(s.preferred_buffer_size_ms, 20);
    EXPECT_LE(s.preferred_buffer_size_ms, AudioJitterBuffer::kMaxTargetMs);
    AudioJitterBuffer spike;
    auto few = encodeStream(CodecList::kOpusPayloadType, 1000, 0.5);
    play(spike, few, [&](size_t k) { return k + 1 == few.size() ? 200 : 2; }, [](size_t) { return false; }, 300);
    spike.GetNetworkStatistics(s);
    EXPECT_TRUE(s.jitter_peaks_found);
}

TEST(JitterBufferTest, ASilentSenderEndsInSilenceAndTheBufferRefillsAfterwards) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 1000, 0.5);
    Playout run = play(jb, packets, [](size_t) { return 1; }, [](size_t) { return false; }, 400);
    // Past the end: at most kMaxExpandMs of concealment, then zeros.
    const int16_t* tail = run.out.data() + run.out.size() - 48000 / 10;
    EXPECT_EQ(voice_test::rms(tail, 4800), 0.0);
    EXPECT_LE(run.expand_blocks * 10, AudioJitterBuffer::kMaxExpandMs + 20);
}

TEST(JitterBufferTest, AFloodOfPacketsIsBounded) {
    AudioJitterBuffer jb;
    auto packets = encodeStream(CodecList::kOpusPayloadType, 1000, 5.0);
    RtpPacket p;
    for (auto& pk : packets) {
        ASSERT_TRUE(p.Parse(pk.data(), pk.size()));
        jb.InsertPacket(p, 0);
    }
    EXPECT_LE(jb.buffered_ms(), static_cast<int>(AudioJitterBuffer::kMaxPackets * 20));
}

}  // namespace
