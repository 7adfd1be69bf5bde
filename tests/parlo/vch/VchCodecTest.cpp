// The video-channel codec against byte vectors written by hand from the field tables. The checksum is
// computed here by a plain bitwise CRC-32 (IEEE 802.3, chained like zlib's) started from the protocol's
// seed, independent of the library's table-driven one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wb_vch_msg.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t referenceCrc(uint32_t crc, const uint8_t* data, size_t len) {
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

Bytes withCrc(Bytes b) {
    uint32_t c = referenceCrc(VCH_CRC_SEED, b.data(), b.size());
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(c >> (8 * i)));
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes encode(const vch_header_t& h, const void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_encode_msg(&s, &h, body);
    Bytes out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

struct Read {
    int header_result = -2;
    int body_result = -2;
    vch_header_t h{};
    vch_msg_body_t body{};
};

Read decode(const Bytes& datagram) {
    Read r;
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    wb_mach_block_write(&s, datagram.data(), datagram.size());
    r.header_result = vch_decode_header(&s, &r.h);
    if (r.header_result == 0) r.body_result = vch_decode_msg(&s, &r.h, &r.body);
    wb_bin_stream_destroy(&s);
    return r;
}

vch_header_t header(uint8_t type) {
    vch_header_t h{};
    h.sid = 0xFFFF;
    h.type = type;
    h.rid = 0x01020304;
    h.uid = 0x0A0B0C0D;
    return h;
}

Bytes headerBytes(uint8_t type) { return {0x00, 0x00, 0xFF, 0xFF, type, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D}; }

vch_segment_t segment(uint32_t seq, uint32_t frame, uint16_t index, uint16_t count, uint8_t key, uint8_t pic,
                      uint8_t codec, const std::string& payload) {
    vch_segment_t g{};
    g.seq = seq;
    g.frame = frame;
    g.ts = 0x01020304;
    g.index = index;
    g.count = count;
    g.key = key;
    g.pic_id = pic;
    g.codec = codec;
    g.fec_set = 0x0102;
    g.len = static_cast<uint16_t>(payload.size());
    std::memcpy(g.payload, payload.data(), payload.size());
    return g;
}

TEST(VchCodec, ConnectGoldenBytes) {
    vch_connect_t c{};
    c.connect_time = 0x11223344;
    c.token_len = 2;
    std::memcpy(c.token, "tk", 2);
    c.course_len = 2;
    std::memcpy(c.course, "c1", 2);
    c.group_id = 7;
    c.group_len = 1;
    c.group[0] = 'g';
    Bytes expected = withCrc(cat({headerBytes(1),
                                  {0x11, 0x22, 0x33, 0x44, 0x00, 0x02, 't', 'k', 0x00, 0x02, 'c', '1', 0x00, 0x00, 0x00,
                                   0x07, 0x00, 0x01, 'g'}}));
    EXPECT_EQ(encode(header(VCH_CONNECT), &c), expected);
    Read r = decode(expected);
    ASSERT_EQ(r.header_result, 0);
    ASSERT_EQ(r.body_result, 0);
    EXPECT_EQ(r.h.sid, 0xFFFFu);
    EXPECT_EQ(r.h.rid, 0x01020304u);
    EXPECT_EQ(r.h.uid, 0x0A0B0C0Du);
    EXPECT_EQ(r.body.connect.connect_time, 0x11223344u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.body.connect.token), r.body.connect.token_len), "tk");
    EXPECT_STREQ(r.body.connect.course, "c1");
    EXPECT_EQ(r.body.connect.group_id, 7u);
    EXPECT_EQ(r.body.connect.group_len, 1u);
}

TEST(VchCodec, SegmentNarrowAndWideGoldenBytes) {
    vch_segment_t narrow = segment(65535, 65535, 254, 255, 0, 1, 0, "abc");
    Bytes narrow_bytes = withCrc(cat({headerBytes(11),
                                      {0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x00, 0x03,
                                       'a', 'b', 'c', 0x01, 0x02}}));
    EXPECT_EQ(encode(header(VCH_SEG), &narrow), narrow_bytes);

    vch_segment_t wide = segment(65536, 65536, 255, 256, 1, 1, 1, "abc");
    Bytes wide_bytes = withCrc(cat({headerBytes(11),
                                    {0xE3, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
                                     0x00, 0xFF, 0x01, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0x01, 0x02}}));
    EXPECT_EQ(encode(header(VCH_SEG), &wide), wide_bytes);

    Read r = decode(wide_bytes);
    ASSERT_EQ(r.body_result, 0);
    EXPECT_EQ(r.body.seg.seq, 65536u);
    EXPECT_EQ(r.body.seg.frame, 65536u);
    EXPECT_EQ(r.body.seg.index, 255u);
    EXPECT_EQ(r.body.seg.count, 256u);
    EXPECT_EQ(r.body.seg.key, 1u);
    EXPECT_EQ(r.body.seg.pic_id, 1u);
    EXPECT_EQ(r.body.seg.codec, 1u);
    EXPECT_EQ(r.body.seg.fec_set, 0x0102u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.body.seg.payload), r.body.seg.len), "abc");
}

TEST(VchCodec, SegmentAckGoldenBytes) {
    vch_seg_ack_t a{};
    a.uid = 0x0A0B0C0D;
    a.base = 100;
    a.pic_id = 2;
    a.count = 2;
    a.seqs[0] = 101;
    a.seqs[1] = 103;
    a.rate = 500000;
    Bytes expected = withCrc(cat({headerBytes(12),
                                  {0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x00, 0x00, 0x64, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x65,
                                   0x00, 0x00, 0x00, 0x67, 0x00, 0x07, 0xA1, 0x20}}));
    EXPECT_EQ(encode(header(VCH_SEG_ACK), &a), expected);
    Read r = decode(expected);
    ASSERT_EQ(r.body_result, 0);
    EXPECT_EQ(r.body.seg_ack.count, 2u);
    EXPECT_EQ(r.body.seg_ack.seqs[1], 103u);
    EXPECT_EQ(r.body.seg_ack.rate, 500000);
}

TEST(VchCodec, FecGoldenBytes) {
    vch_fec_t f{};
    f.set = 5;
    f.rows = 2;
    f.row_len = 3;
    f.index = 0x81;
    f.count = 6;
    f.base = 1000;
    f.ts = 2000;
    f.pic_id = 1;
    f.seq_xor = 0x01020304;
    f.frame_xor = 0x05060708;
    f.ts_xor = 0x090A0B0C;
    f.index_xor = 0x0D0E;
    f.count_xor = 0x0F10;
    f.key_xor = 1;
    f.codec_xor = 0;
    f.pic_xor = 1;
    f.len_xor = 0x0203;
    f.parity_len = 3;
    std::memcpy(f.parity, "xyz", 3);
    Bytes expected = withCrc(cat({headerBytes(15),
                                  {0x00, 0x05, 0x02, 0x03, 0x81, 0x00, 0x06, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x07, 0xD0,
                                   0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                   0x0F, 0x10, 0x01, 0x00, 0x01, 0x02, 0x03, 0x00, 0x03, 'x', 'y', 'z'}}));
    EXPECT_EQ(encode(header(VCH_FEC), &f), expected);
    Read r = decode(expected);
    ASSERT_EQ(r.body_result, 0);
    EXPECT_EQ(r.body.fec.index, 0x81u);
    EXPECT_EQ(r.body.fec.len_xor, 0x0203u);
    EXPECT_EQ(r.body.fec.parity_len, 3u);
}

TEST(VchCodec, PublishScopeGoldenBytes) {
    vch_scope_t q{3, 2};
    Bytes expected = withCrc(cat({headerBytes(16), {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02}}));
    EXPECT_EQ(encode(header(VCH_PUBLISH_SCOPE), &q), expected);
    vch_scope_ack_t a{3, 1, 2};
    Bytes ack = withCrc(cat({headerBytes(17), {0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2}}));
    EXPECT_EQ(encode(header(VCH_PUBLISH_SCOPE_ACK), &a), ack);
}

// The codec's edge cases, one row each.
TEST(VchCodec, EdgeCases) {
    // A key frame of picture 1 in narrow form has flags 0x03.
    {
        vch_segment_t g = segment(1, 1, 0, 1, 1, 1, 0, "p");
        Bytes b = encode(header(VCH_SEG), &g);
        EXPECT_EQ(b[13], 0x03);
        EXPECT_EQ(b.size(), 13u + 1 + 1 + 2 + 2 + 4 + 1 + 1 + 2 + 1 + 2 + 4);
    }
    // Sequence number 65536 alone sets bit 7 and takes four bytes.
    {
        vch_segment_t g = segment(65536, 1, 0, 1, 0, 0, 0, "p");
        Bytes b = encode(header(VCH_SEG), &g);
        EXPECT_EQ(b[13], 0x80);
        EXPECT_EQ(b.size(), 13u + 1 + 1 + 4 + 2 + 4 + 1 + 1 + 2 + 1 + 2 + 4);
    }
    // 31 negative acknowledgements read as 30, and the rate is still read from its place.
    {
        Bytes body = {0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 31};
        for (uint32_t i = 0; i < 31; ++i) body.insert(body.end(), {0, 0, 0, static_cast<uint8_t>(i + 2)});
        body.insert(body.end(), {0x00, 0x01, 0x86, 0xA0});
        Read r = decode(withCrc(cat({headerBytes(12), body})));
        ASSERT_EQ(r.body_result, 0);
        EXPECT_EQ(r.body.seg_ack.count, 30u);
        EXPECT_EQ(r.body.seg_ack.seqs[29], 31u);
        EXPECT_EQ(r.body.seg_ack.rate, 100000);
    }
    // Changing any byte of a VCH_SEG_ACK fails the checksum.
    {
        vch_seg_ack_t a{};
        a.uid = 9;
        a.count = 1;
        a.seqs[0] = 5;
        Bytes good = encode(header(VCH_SEG_ACK), &a);
        ASSERT_EQ(decode(good).header_result, 0);
        for (size_t i = 0; i < good.size(); ++i) {
            Bytes bad = good;
            bad[i] ^= 0x10;
            EXPECT_EQ(decode(bad).header_result, -1) << "byte " << i;
        }
    }
    // Type 101 has the extension and no checksum: a changed byte still passes.
    {
        vch_header_t h = header(101);
        h.ext1 = 0xA1A2A3A4;
        h.ext2 = 0xB1B2B3B4;
        h.ext3 = 0xC1;
        Bytes b = encode(h, nullptr);
        EXPECT_EQ(b, cat({headerBytes(101), {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4, 0xC1}}));
        b[20] ^= 0xFF;
        Read r = decode(b);
        EXPECT_EQ(r.header_result, 0);
        EXPECT_EQ(r.h.ext2, 0xB1B2B34Bu);
        EXPECT_EQ(r.body_result, -1);  // no type above 33 has a body
    }
    // A connect that ends right after the course id has no group.
    {
        Read r = decode(withCrc(cat({headerBytes(1), {0, 0, 0, 1, 0, 0, 0, 1, 'c'}})));
        ASSERT_EQ(r.body_result, 0);
        EXPECT_EQ(r.body.connect.group_id, 0u);
        EXPECT_EQ(r.body.connect.group_len, 0u);
        EXPECT_STREQ(r.body.connect.course, "c");
    }
    // Types without a body decode as -1, VCH_PING with one as 0.
    {
        Read r = decode(withCrc(headerBytes(14)));
        EXPECT_EQ(r.header_result, 0);
        EXPECT_EQ(r.body_result, -1);
        vch_ping_t p{0x0102030405060708ull, 0};
        Read ping = decode(encode(header(VCH_PING), &p));
        EXPECT_EQ(ping.body_result, 0);
        EXPECT_EQ(ping.body.ping.ts, 0x0102030405060708ull);
    }
    // A parity packet whose bytes run past the datagram: -1 and parity length 0.
    {
        Bytes body(37, 0);  // the fixed fields
        body.insert(body.end(), {0x00, 0x10, 'a', 'b'});
        Read r = decode(withCrc(cat({headerBytes(15), body})));
        EXPECT_EQ(r.body_result, -1);
        EXPECT_EQ(r.body.fec.parity_len, 0u);
    }
    // Segments the receiver could not place: payload over 900 bytes, index not below count, count 0.
    {
        vch_segment_t g = segment(1, 1, 0, 1, 0, 0, 0, "p");
        Bytes head = {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
        Bytes over = cat({headerBytes(11), head, {0x00, 0x01}, {0x03, 0x85}, Bytes(901, 7), {0x00, 0x00}});
        EXPECT_EQ(decode(withCrc(over)).body_result, -1);
        Bytes index = cat({headerBytes(11), {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0x01, 0x01}, {0x00, 0x01, 'p'},
                           {0x00, 0x00}});
        EXPECT_EQ(decode(withCrc(index)).body_result, -1);
        Bytes zero = cat({headerBytes(11), {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0x00, 0x00}, {0x00, 0x01, 'p'},
                          {0x00, 0x00}});
        EXPECT_EQ(decode(withCrc(zero)).body_result, -1);
        EXPECT_EQ(decode(encode(header(VCH_SEG), &g)).body_result, 0);
    }
    // An over-long string in a record is cut to its capacity by the encoder.
    {
        vch_connect_t c{};
        c.token_len = 300;
        Read r = decode(encode(header(VCH_CONNECT), &c));
        ASSERT_EQ(r.body_result, 0);
        EXPECT_EQ(r.body.connect.token_len, VCH_TOKEN_CAPACITY);
    }
    // Datagrams too short for a checksum fail.
    EXPECT_EQ(decode(headerBytes(9)).header_result, -1);
}

TEST(VchCodec, Names) {
    struct Row {
        uint8_t type;
        const char* name;
    } rows[] = {{1, "VCH_CONNECT"},          {11, "VCH_SEG"},           {14, "unknown message"},
                {15, "VCH_FEC"},             {17, "VCH_PUBLISH_SCOPE_ACK"}, {18, "unknown message"},
                {29, "unknown message"},     {30, "VCH_SUBSCRIBE"},     {33, "VCH_UNSUBSCRIBE_ACK"},
                {0, "unknown message"},      {34, "unknown message"},   {255, "unknown message"}};
    for (const Row& r : rows) EXPECT_STREQ(vch_get_name(r.type), r.name) << int(r.type);
}

// Every message the client reads survives a round trip through the encoder.
TEST(VchCodec, RoundTripOfEveryBody) {
    for (uint8_t type : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 16, 17, 30, 31, 32, 33}) {
        vch_msg_body_t body;
        std::memset(&body, 0, sizeof(body));
        auto* raw = reinterpret_cast<uint8_t*>(&body);
        for (size_t i = 0; i < 24; ++i) raw[i] = static_cast<uint8_t>(i * 13 + type);
        Bytes once = encode(header(type), &body);
        Read r = decode(once);
        ASSERT_EQ(r.body_result, 0) << int(type);
        EXPECT_EQ(encode(r.h, &r.body), once) << int(type);
    }
}

}  // namespace
