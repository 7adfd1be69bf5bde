// RTP packets, combined packets and WAV files: what the room and the disk may hand the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CombinedAudioPacket.h"
#include "RtpPacket.h"
#include "VoiceTrace.h"
#include "TimestampedPcmFile.h"
#include "VoiceTestSupport.h"
#include "WavFile.h"

using namespace Parlo::Voice;

namespace {

using Bytes = std::vector<uint8_t>;

// Makes a packet with a fixed source id and a payload of 0xab bytes. The buffer is sized to
// exactly header plus payload, so the check holds only if Build fills it to the last byte.
Bytes rtp(uint8_t pt, uint16_t seq, uint32_t ts, size_t payload) {
    Bytes p(payload, 0xab), out(RtpPacket::kHeaderBytes + payload);
    EXPECT_EQ(RtpPacket::Build(pt, false, seq, ts, 0x11223344, p.data(), p.size(), out.data(), out.size()), out.size());
    return out;
}

TEST(RtpPacketTest, BuildsTheHeaderByteForByte) {
    uint8_t payload[3] = {1, 2, 3};
    uint8_t out[15];
    // 12 header bytes and 3 of payload fill the buffer exactly, so this also covers the case with
    // no room to spare.
    ASSERT_EQ(RtpPacket::Build(120, true, 0x1234, 0x89abcdef, 0x01020304, payload, 3, out, sizeof(out)), 15u);
    // 0x80 is version 2 with no padding, extension or contributing sources. The marker is the top
    // bit of the second byte, above a seven-bit payload type, so 120 with the marker is 0xf8.
    // Sequence, timestamp and source id follow in big-endian order.
    const uint8_t expected[15] = {0x80, 0x80 | 120, 0x12, 0x34, 0x89, 0xab, 0xcd, 0xef, 1, 2, 3, 4, 1, 2, 3};
    EXPECT_EQ(std::memcmp(out, expected, sizeof(out)), 0);
    // A payload type has seven bits, so 128 is refused with 0, and so is a buffer of 14 bytes when
    // 15 are needed. The same buffer is parsed next, so a refused Build must leave the packet in
    // it intact.
    EXPECT_EQ(RtpPacket::Build(128, false, 0, 0, 0, payload, 3, out, sizeof(out)), 0u);
    EXPECT_EQ(RtpPacket::Build(1, false, 0, 0, 0, payload, 3, out, 14), 0u);
    RtpPacket p;
    ASSERT_TRUE(p.Parse(out, 15));
    EXPECT_EQ(p.payload_type, 120);
    EXPECT_TRUE(p.marker);
    EXPECT_EQ(p.sequence_number, 0x1234);
    EXPECT_EQ(p.timestamp, 0x89abcdefu);
    EXPECT_EQ(p.ssrc, 0x01020304u);
    EXPECT_EQ(p.payload_size, 3u);
    // The payload is a pointer into the parsed buffer and not a copy, so that buffer has to
    // outlive any use of it.
    EXPECT_EQ(p.payload, out + 12);
}

TEST(RtpPacketTest, ReadsContributingSourcesExtensionAndPadding) {
    // The first byte sets version 2, extension, padding and a count of two sources. The payload
    // starts at 12 + 8 + 4 + 4 = 28 of 33 bytes. Of the 5 left, the last byte says that 3 are
    // padding and counts itself, which leaves 2.
    Bytes b = {0x80 | 0x10 | 0x20 | 2, 103, 0, 1, 0, 0, 0, 9, 0, 0, 0, 7,
               1, 1, 1, 1, 2, 2, 2, 2,           // two contributing sources
               0xbe, 0xde, 0, 1, 9, 9, 9, 9,     // an extension of one word
               0x55, 0x66, 0, 0, 3};             // payload and three bytes of padding
    RtpPacket p;
    ASSERT_TRUE(p.Parse(b.data(), b.size()));
    EXPECT_EQ(p.payload_size, 2u);
    EXPECT_EQ(p.payload[0], 0x55);
}

TEST(RtpPacketTest, RefusesEveryLengthThatRunsPastThePacket) {
    // 22 bytes: 12 of header and 10 of payload. Most cases below change one field of it, so each
    // is refused for one reason.
    Bytes good = rtp(120, 1, 2, 10);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", Bytes(good.begin(), good.begin() + 11)});
    // A complete header with nothing after it is refused too: Parse wants at least one byte of
    // payload.
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 12)});
    Bytes v1 = good;
    // The version is in the top two bits, so 0x40 reads as 1.
    v1[0] = 0x40;
    cases.push_back({"version 1", v1});
    Bytes csrc = good;
    csrc[0] = 0x8f;  // 15 sources = 60 bytes
    cases.push_back({"sources past the end", csrc});
    Bytes ext = good;
    ext[0] = 0x90;
    // Bytes 14 and 15 are the extension's length in 32-bit words, so 0xffff claims 262140 bytes.
    ext[14] = 0xff;
    ext[15] = 0xff;
    cases.push_back({"extension past the end", ext});
    // Two bytes are left after the fixed header, but the extension's own header takes four.
    Bytes ext_short = Bytes(good.begin(), good.begin() + 14);
    ext_short[0] = 0x90;
    cases.push_back({"extension header cut", ext_short});
    Bytes pad = good;
    pad[0] = 0xa0;
    // One more than the 10 bytes of payload; subtracting it unchecked would wrap an unsigned size.
    pad.back() = 11;
    cases.push_back({"padding past the payload", pad});
    Bytes pad0 = good;
    pad0[0] = 0xa0;
    // The padding count includes the byte that holds it, so a padded packet cannot say zero.
    pad0.back() = 0;
    cases.push_back({"zero padding", pad0});
    Bytes pad_all = good;
    pad_all[0] = 0xa0;
    // The count is within bounds here, but 10 - 10 leaves no payload, which is refused like the
    // bare header.
    pad_all.back() = 10;
    cases.push_back({"padding eats the payload", pad_all});
    for (auto& c : cases) {
        RtpPacket p;
        EXPECT_FALSE(p.Parse(c.bytes.data(), c.bytes.size())) << c.what;
    }
    RtpPacket p;
    EXPECT_FALSE(p.Parse(nullptr, 20));
}

struct Collector {
    std::vector<Bytes> out;
    // Copies each part, so it can be compared after the call that emitted it has returned. The
    // callback captures `this`, so the Collector must outlive it.
    CombinedAudioPacket::Emit emit() {
        return [this](const uint8_t* d, size_t n) { out.emplace_back(d, d + n); };
    }
};

TEST(CombinedAudioPacketTest, TwoPacketsTravelAsOneWithTheirLengths) {
    CombinedAudioPacket c;
    Collector sent;
    Bytes a = rtp(120, 1, 0, 5), b = rtp(120, 2, 960, 7);
    c.Add(a.data(), a.size(), true, sent.emit());
    // The first packet is only held; nothing is emitted until a second one completes the pair.
    EXPECT_TRUE(sent.out.empty());
    EXPECT_EQ(c.held(), 1);
    c.Add(b.data(), b.size(), true, sent.emit());
    ASSERT_EQ(sent.out.size(), 1u);
    const Bytes& pc = sent.out[0];
    // 'P', 'C' and a count, then a two-byte length for each part, then the parts themselves: 3 + 4
    // + 17 + 19 = 43 bytes.
    ASSERT_EQ(pc.size(), 3 + 4 + a.size() + b.size());
    EXPECT_EQ(pc[0], 'P');
    EXPECT_EQ(pc[1], 'C');
    EXPECT_EQ(pc[2], 2);
    // Lengths are big-endian and all stand before the first part, so part data starts at 3 + 2 * 2
    // = 7.
    EXPECT_EQ((pc[3] << 8) | pc[4], static_cast<int>(a.size()));
    EXPECT_EQ((pc[5] << 8) | pc[6], static_cast<int>(b.size()));
    EXPECT_EQ(Bytes(pc.begin() + 7, pc.begin() + 7 + static_cast<long>(a.size())), a);

    Collector received;
    // Split must undo what Add built, giving the same bytes in the same order.
    EXPECT_EQ(CombinedAudioPacket::Split(pc.data(), pc.size(), received.emit()), 2);
    ASSERT_EQ(received.out.size(), 2u);
    EXPECT_EQ(received.out[0], a);
    EXPECT_EQ(received.out[1], b);
}

TEST(CombinedAudioPacketTest, SwitchingCombiningOffSendsTheHeldPacketFirst) {
    CombinedAudioPacket c;
    Collector sent;
    Bytes a = rtp(120, 1, 0, 5), b = rtp(120, 2, 960, 5);
    c.Add(a.data(), a.size(), true, sent.emit());
    // With combining off, the held packet has to leave before this one, or the two would be sent
    // out of order. It still goes in the combined form with a count of 1, while the new packet
    // goes bare.
    c.Add(b.data(), b.size(), false, sent.emit());
    ASSERT_EQ(sent.out.size(), 2u);
    EXPECT_EQ(sent.out[0][0], 'P');
    EXPECT_EQ(sent.out[0][2], 1);
    EXPECT_EQ(sent.out[1], b);
}

TEST(CombinedAudioPacketTest, APacketThatDoesNotFitSendsWhatIsHeldFirst) {
    voice_test::TraceRecorder trace;
    Parlo::Voice::VoiceTrace::SetCallback(&trace);
    CombinedAudioPacket c;
    Collector sent;
    // Together these would take 3 + 4 + 1600 = 1607 bytes, more than one combined packet may hold.
    Bytes a(900, 1), b(700, 2);
    c.Add(a.data(), a.size(), true, sent.emit());
    c.Add(b.data(), b.size(), true, sent.emit());
    ASSERT_EQ(sent.out.size(), 1u);
    // The first goes out alone as 905 bytes, and the second takes its place as the held packet.
    EXPECT_EQ(sent.out[0].size(), 3 + 2 + a.size());
    EXPECT_EQ(c.held(), 1);
    EXPECT_TRUE(trace.has("SendPacket: buffer overflow, error!!!"));
    Parlo::Voice::VoiceTrace::SetCallback(nullptr);
}

TEST(CombinedAudioPacketTest, SplitStopsAtZeroOrOverrunningLengthsAndDropsShortPackets) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Expected size of each emitted part, in order; empty when nothing may be emitted.
        std::vector<size_t> parts;
    };
    // A buffer without the 'P', 'C' prefix passes through whole as one part. In the zero-length
    // case the lengths are 2, 0 and 1: the first part is emitted, the zero ends the walk and the
    // third is never reached. In the overrun case the second length is 9 with 2 bytes left, so
    // only the first part comes out. A count of 200 would need 400 bytes of lengths.
    std::vector<Case> cases = {
        {"shorter than 4", {'P', 'C', 1}, {}},
        {"plain packet", {1, 2, 3, 4, 5}, {5}},
        {"zero length stops", {'P', 'C', 3, 0, 2, 0, 0, 0, 1, 7, 7, 9}, {2}},
        {"overrun stops", {'P', 'C', 2, 0, 2, 0, 9, 7, 7, 1, 1}, {2}},
        {"lengths past the end", {'P', 'C', 200, 0, 1}, {}},
        {"no parts", {'P', 'C', 0, 0}, {}},
        {"first overruns", {'P', 'C', 1, 0xff, 0xff, 1}, {}},
    };
    for (auto& c : cases) {
        Collector got;
        int n = CombinedAudioPacket::Split(c.bytes.data(), c.bytes.size(), got.emit());
        ASSERT_EQ(static_cast<size_t>(n), c.parts.size()) << c.what;
        for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(got.out[i].size(), c.parts[i]) << c.what;
    }
}

// A 44-byte header and then `data_bytes` bytes of 0x10. `data_size` is only what the data chunk
// claims, so it can disagree with what follows. The RIFF size stays zero, so the good case also
// shows that Parse does not depend on it.
Bytes wavBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t data_size, size_t data_bytes) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    auto put16 = [&](uint16_t v) { b.push_back(v & 0xff), b.push_back(v >> 8); };
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff); };
    put16(format);
    put16(channels);
    put32(rate);
    // Byte rate and block size are worked out for two-byte samples, whatever `bits` says.
    put32(rate * channels * 2);
    put16(static_cast<uint16_t>(channels * 2));
    put16(bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(data_size);
    b.insert(b.end(), data_bytes, 0x10);
    return b;
}

TEST(WavFileTest, ReadsWhatItWritesAndRefusesWhatItCannotPlay) {
    voice_test::TempDir dir;
    WavFile w;
    w.sample_rate_hz = 16000;
    w.channels = 2;
    // Six interleaved samples are three stereo frames, and both ends of the 16-bit range must
    // survive the round trip.
    w.samples = {1, -2, 3, -4, 32767, -32768};
    ASSERT_TRUE(w.Write(dir.file("a.wav")));
    WavFile r;
    ASSERT_TRUE(r.Read(dir.file("a.wav")));
    EXPECT_EQ(r.sample_rate_hz, 16000);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.samples, w.samples);
    EXPECT_EQ(r.frames(), 3u);

    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        size_t samples;
    };
    // A data size past the end is cut to the 8 bytes present, 4 samples. Seven bytes hold three
    // whole samples, but with two channels only one whole frame, so 2 samples remain.
    std::vector<Case> cases = {
        {"good", wavBytes(1, 1, 48000, 16, 8, 8), true, 4},
        {"data size past the end is cut", wavBytes(1, 1, 48000, 16, 1000000, 8), true, 4},
        {"odd byte dropped", wavBytes(1, 2, 48000, 16, 7, 7), true, 2},
        {"float", wavBytes(3, 1, 48000, 32, 8, 8), false, 0},
        {"8 bit", wavBytes(1, 1, 48000, 8, 8, 8), false, 0},
        {"no channels", wavBytes(1, 0, 48000, 16, 8, 8), false, 0},
        {"nine channels", wavBytes(1, 9, 48000, 16, 8, 8), false, 0},
        {"rate 0", wavBytes(1, 1, 0, 16, 8, 8), false, 0},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"no chunks", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
    };
    Bytes huge_fmt = wavBytes(1, 1, 48000, 16, 8, 8);
    // Bytes 16 to 19 are the format chunk's size in little-endian order. 0x7fffffff is the largest
    // signed 32-bit value, so adding an offset to it in that type would overflow.
    huge_fmt[16] = 0xff;
    huge_fmt[17] = 0xff;
    huge_fmt[18] = 0xff;
    huge_fmt[19] = 0x7f;
    cases.push_back({"format chunk past the end", huge_fmt, false, 0});
    Bytes truncated = wavBytes(1, 1, 48000, 16, 8, 8);
    // The format chunk's 16 bytes start at offset 20, so 30 bytes cut it after ten.
    truncated.resize(30);
    cases.push_back({"cut inside the format chunk", truncated, false, 0});
    for (auto& c : cases) {
        WavFile f;
        std::string error;
        EXPECT_EQ(f.Parse(c.bytes.data(), c.bytes.size(), &error), c.ok) << c.what << ": " << error;
        // A refused input must also leave no samples behind.
        EXPECT_EQ(f.samples.size(), c.samples) << c.what;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
    EXPECT_FALSE(r.Read(dir.file("missing.wav")));
}

TEST(TimestampedPcmFileTest, BlocksComeBackWithTheirTimes) {
    voice_test::TempDir dir;
    TimestampedPcmFile f;
    ASSERT_TRUE(f.Create(dir.file("out.pcm"), 48000, 2));
    int16_t a[4] = {1, 2, 3, 4}, b[2] = {5, 6};
    // Append counts frames and not samples: 2 stereo frames take all four values of `a`, and 1
    // frame takes both of `b`.
    ASSERT_TRUE(f.Append(1000, a, 2));
    ASSERT_TRUE(f.Append(2000, b, 1));
    f.Close();
    int rate = 0, ch = 0;
    std::vector<TimestampedPcmFile::Block> blocks;
    ASSERT_TRUE(TimestampedPcmFile::Read(dir.file("out.pcm"), &rate, &ch, &blocks));
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(ch, 2);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].time_us, 1000);
    // Each Append comes back as a block of its own; the blocks are not merged.
    EXPECT_EQ(blocks[0].samples, std::vector<int16_t>(a, a + 4));
    EXPECT_EQ(blocks[1].samples, std::vector<int16_t>(b, b + 2));
}

}  // namespace
