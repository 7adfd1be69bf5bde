// AMR-WB: the glue over the codec cores, the encoder's modes and packets, the mutable encoder's frame
// size rule, and decoding of what the room may send.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioDecoderAmrwb.h"
#include "AudioEncoderAmrwb.h"
#include "AudioEncoderMutableAmrwb.h"
#include "CodecList.h"
#include "VoiceTestSupport.h"
#include "WebRtcAmrWb.h"

using namespace Parlo::Voice;

namespace {

// The defaults describe the one packet length that has an encoder, 20 ms; tests pass another
// frame_ms to see it refused.
AudioEncoderAmrwb::Config config(int bitrate, int frame_ms = 20) {
    AudioEncoderAmrwb::Config c;
    c.payload_type = 114;
    c.frame_size_ms = frame_ms;
    c.bitrate = bitrate;
    return c;
}

TEST(AmrWb, EachRateEncodesInItsModeWithTheStorageFrameSize) {
    // The configured rates are rounded names for the codec's modes, and bytes counts one header
    // byte plus the speech bits rounded up. Mode 4 really runs at 15.85 kbit/s: 317 bits in 20 ms
    // fill 40 bytes, 41 with the header.
    struct Row {
        int bitrate, mode, bytes;
    } rows[] = {{7000, 0, 18},  {9000, 1, 24},  {12000, 2, 33}, {14000, 3, 37}, {16000, 4, 41},
                {18000, 5, 47}, {20000, 6, 51}, {23000, 7, 59}, {24000, 8, 61}};
    auto speech = voice_test::tone(440, 0.2, 16000);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bitrate);
        AudioEncoderAmrwb enc(config(r.bitrate));
        EXPECT_EQ(enc.mode(), r.mode);
        EXPECT_EQ(enc.GetTargetBitrate(), r.bitrate);
        uint8_t out[640];
        // A block of 160 samples is 10 ms, half a codec frame, so the first call only buffers and
        // returns no bytes; the second completes the 320 samples and yields the packet.
        EncodedInfo first = enc.Encode(1000, speech.data(), 160, sizeof(out), out);
        EncodedInfo second = enc.Encode(1160, speech.data() + 160, 160, sizeof(out), out);
        EXPECT_EQ(first.encoded_bytes, 0u);
        ASSERT_EQ(second.encoded_bytes, static_cast<size_t>(r.bytes));
        // Frame type in bits 6..3, the quality bit set.
        EXPECT_EQ(out[0], static_cast<uint8_t>((r.mode << 3) | 0x04));
    }
}

TEST(AmrWb, SixteenKilobitsIsModeFourWithHeader0x24AndTwoBlocksMakeOnePacketStampedWithTheFirst) {
    AudioEncoderAmrwb enc(config(16000));
    EXPECT_EQ(enc.SampleRateHz(), 16000);
    EXPECT_EQ(enc.NumChannels(), 1u);
    EXPECT_EQ(enc.MaxEncodedBytes(), 640u);
    EXPECT_EQ(enc.RtpTimestampRateHz(), 16000);
    EXPECT_EQ(enc.Num10MsFramesInNextPacket(), 2u);
    EXPECT_EQ(enc.Max10MsFramesInAPacket(), 2u);
    auto speech = voice_test::tone(300, 0.1, 16000);
    uint8_t out[640];
    for (int packet = 0; packet < 3; ++packet) {
        // Each packet covers 320 samples, so the stamps run 5000, 5320, 5640. The packet must
        // carry the stamp of its first block, 5000 and not 5160.
        uint32_t ts = 5000 + static_cast<uint32_t>(packet) * 320;
        EncodedInfo a = enc.Encode(ts, speech.data(), 160, sizeof(out), out);
        EXPECT_EQ(a.encoded_bytes, 0u);
        EncodedInfo b = enc.Encode(ts + 160, speech.data() + 160, 160, sizeof(out), out);
        ASSERT_EQ(b.encoded_bytes, 41u);
        EXPECT_EQ(b.encoded_timestamp, ts);
        EXPECT_EQ(b.payload_type, 114);
        // Mode 4 shifted left by three is 0x20, and the quality bit 0x04 makes 0x24.
        EXPECT_EQ(out[0], 0x24);
    }
}

TEST(AmrWb, RatesOutsideTheTableAreRefused) {
    // 6600 and 15850 are true AMR-WB rates, yet they are refused because only the rounded figures
    // are accepted; 16001 shows that nothing is rounded to the nearest entry.
    for (int rate : {0, 6600, 15850, 16001, 25000, -1}) EXPECT_EQ(AudioEncoderAmrwb::ModeForBitrate(rate), -1) << rate;
    AudioEncoderMutableAmrwb mutable_enc;
    EXPECT_FALSE(mutable_enc.Reconfigure(config(15000)));
}

TEST(AmrWb, OnlyTwentyMillisecondPacketsHaveAnEncoder) {
    AudioEncoderMutableAmrwb enc;
    EXPECT_FALSE(enc.Reconfigure(config(16000, 40)));
    EXPECT_FALSE(enc.Reconfigure(config(16000, 60)));
    // Refused configurations leave no encoder behind, which shows as zero frames until the 20 ms
    // one is accepted.
    EXPECT_EQ(enc.Num10MsFramesInNextPacket(), 0u);
    EXPECT_TRUE(enc.Reconfigure(config(16000, 20)));
    EXPECT_EQ(enc.Num10MsFramesInNextPacket(), 2u);
    EXPECT_EQ(enc.SampleRateHz(), 16000);
    EXPECT_EQ(enc.MaxEncodedBytes(), 640u);

    CodecInst c;
    const CodecInst* listed = CodecList::Find(CodecList::kAmrWbPayloadType);
    ASSERT_NE(listed, nullptr);
    EXPECT_STREQ(listed->plname, "AMR-WB");
    EXPECT_EQ(listed->plfreq, 16000);
    EXPECT_EQ(listed->pacsize, 320);
    EXPECT_EQ(listed->rate, 16000);
    // Works on a copy, since the listed entry is const.
    c = *listed;
    // At 16 kHz these are 40 and 60 ms. Acceptable says yes while CreateEncoder gives null, so
    // acceptance alone does not promise an encoder and the pointer has to be checked.
    for (int pacsize : {640, 960}) {
        c.pacsize = pacsize;
        EXPECT_TRUE(CodecList::Acceptable(c)) << "listed: " << pacsize;
        EXPECT_EQ(CodecList::CreateEncoder(c), nullptr) << "no encoder for " << pacsize;
    }
    c.pacsize = 320;
    std::strcpy(c.plname, "amr-wb");  // names compare without case
    EXPECT_NE(CodecList::CreateEncoder(c), nullptr);
    // Everything else in the entry is valid by now, so the rate alone causes the refusal.
    c.rate = 16001;
    EXPECT_FALSE(CodecList::Acceptable(c));
}

TEST(AmrWb, ResetRebuildsTheEncoderWithoutBufferedBlocks) {
    AudioEncoderMutableAmrwb enc;
    ASSERT_TRUE(enc.Reconfigure(config(23000)));
    auto speech = voice_test::tone(300, 0.1, 16000);
    uint8_t out[640];
    EXPECT_EQ(enc.Encode(10, speech.data(), 160, sizeof(out), out).encoded_bytes, 0u);
    enc.Reset();
    // Had the block stamped 10 survived the reset, this call would have completed a frame and
    // returned 59 bytes. The zero here and the stamp 500 below prove the buffer was emptied, while
    // the 59 bytes show that the configured rate was kept.
    EXPECT_EQ(enc.Encode(500, speech.data(), 160, sizeof(out), out).encoded_bytes, 0u);
    EncodedInfo b = enc.Encode(660, speech.data(), 160, sizeof(out), out);
    EXPECT_EQ(b.encoded_bytes, 59u);
    EXPECT_EQ(b.encoded_timestamp, 500u);
}

TEST(AmrWb, EncodeDecodeKeepsTheTone) {
    AudioEncoderAmrwb enc(config(23000));
    AudioDecoderAmrwb dec;
    ASSERT_TRUE(dec.ok());
    auto speech = voice_test::tone(1000, 1.0, 16000);
    std::vector<int16_t> decoded;
    uint8_t out[640];
    for (size_t i = 0; i + 160 <= speech.size(); i += 160) {
        EncodedInfo e = enc.Encode(static_cast<uint32_t>(i), speech.data() + i, 160, sizeof(out), out);
        // Every second block gives a packet, so 100 blocks become 50 packets of 320 samples, the
        // 16000 checked after the loop.
        if (!e.encoded_bytes) continue;
        int16_t pcm[320];
        ASSERT_EQ(dec.PacketDuration(out, e.encoded_bytes), 320);
        ASSERT_EQ(dec.Decode(out, e.encoded_bytes, pcm, 320), 320);
        decoded.insert(decoded.end(), pcm, pcm + 320);
    }
    ASSERT_EQ(decoded.size(), 16000u);
    // Skips the first 0.2 s, where the codec is still settling, and measures the next 0.5 s.
    EXPECT_EQ(voice_test::peakFrequency(decoded.data() + 3200, 8000, 16000), 1000);
    EXPECT_GT(voice_test::rms(decoded.data() + 3200, 8000), 3000);
}

TEST(AmrWb, FramesTheDecoderCannotReadAreConcealedNotRead) {
    AudioDecoderAmrwb dec;
    AudioEncoderAmrwb enc(config(16000));
    auto speech = voice_test::tone(700, 0.2, 16000);
    uint8_t frame[640];
    enc.Encode(0, speech.data(), 160, sizeof(frame), frame);
    ASSERT_EQ(enc.Encode(160, speech.data() + 160, 160, sizeof(frame), frame).encoded_bytes, 41u);
    int16_t pcm[320];
    ASSERT_EQ(dec.Decode(frame, 41, pcm, 320), 320);
    // Unused frame types 10..13, a frame cut short, a lone header byte: all concealed, 320 samples each.
    for (int type = 10; type <= 13; ++type) {
        // Only the header is set, 0x54 for type 10, and the rest is zero. The buffer is as long as
        // the largest speech frame, so the type and not the length makes it unreadable.
        uint8_t bad[61] = {static_cast<uint8_t>((type << 3) | 0x04)};
        EXPECT_EQ(dec.Decode(bad, sizeof(bad), pcm, 320), 320) << type;
    }
    // One byte short of the 41 that mode 4 needs.
    EXPECT_EQ(dec.Decode(frame, 40, pcm, 320), 320);
    EXPECT_EQ(dec.Decode(frame, 1, pcm, 320), 320);
    EXPECT_EQ(dec.Decode(nullptr, 0, pcm, 320), 320);
    // The capacity is in samples. Unreadable input still returns 320 samples, whereas an output
    // buffer too small for a frame is an error.
    EXPECT_EQ(dec.Decode(frame, 41, pcm, 100), -1) << "no room for a frame";
    EXPECT_EQ(dec.DecodePlc(320, pcm, 320), 320);
    EXPECT_EQ(WebRtcAmrWb_FrameBytes(4), 41);
    EXPECT_EQ(WebRtcAmrWb_FrameBytes(12), -1);
    // Frame types have four bits, so 16 lies outside the field, while 12 fits but is unused.
    EXPECT_EQ(WebRtcAmrWb_FrameBytes(16), -1);
}

TEST(AmrWb, GlueRefusesMoreThanOneFrameAndBadArguments) {
    AmrWbEncInst* inst = nullptr;
    ASSERT_EQ(WebRtcAmrWb_CreateEnc(&inst), 0);
    ASSERT_EQ(WebRtcAmrWb_EncoderInit(inst, 0), 0);
    std::vector<int16_t> speech(640, 0);
    // Holds the largest frame, the 61 bytes of mode 8.
    uint8_t out[61];
    // One sample over a 20 ms frame is refused; the next call has a good length but a mode beyond
    // 8.
    EXPECT_EQ(WebRtcAmrWb_Encode(inst, speech.data(), 321, out, 4), -1);
    EXPECT_EQ(WebRtcAmrWb_Encode(inst, speech.data(), 320, out, 9), -1);
    EXPECT_EQ(WebRtcAmrWb_Encode(inst, speech.data(), 160, out, 4), 41) << "a short block is padded";
    EXPECT_EQ(WebRtcAmrWb_FreeEnc(inst), 0);
    EXPECT_EQ(WebRtcAmrWb_CreateEnc(nullptr), -1);
}

}  // namespace
