#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wb_stream.h"
#include "wb_zone_msg.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ParloZoneCodec : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(wb_bin_stream_init(&s_), 0); }
    void TearDown() override { wb_bin_stream_destroy(&s_); }
    Bytes encoded() const { return {s_.buf, s_.buf + s_.used}; }
    void load(const Bytes& b) {
        wb_bin_stream_rewind(&s_, 1);
        wb_mach_block_write(&s_, b.data(), b.size());
    }
    static zone_header_t header(uint32_t sid, uint16_t id, uint8_t channel, uint32_t uid, uint32_t tuid, uint32_t zid,
                                uint32_t cid) {
        zone_header_t h{};
        h.sid = sid;
        h.msgId = id;
        h.version = ZONE_PROTOCOL_VERSION;
        h.channel = channel;
        h.uid = uid;
        h.tuid = tuid;
        h.zid = zid;
        h.cid = cid;
        return h;
    }
    template <typename F>
    static void set(F& field, const std::string& text) {
        field.len = static_cast<uint16_t>(text.size());
        std::memcpy(field.data, text.data(), text.size());
    }
    wb_bin_stream_t s_;
};

// The vectors below are written out by hand from the field tables: a fault shared by the encoder and the
// decoder still fails here. Masks: sid ^ 5A3C96E1, msgId ^ A55A, uid and tuid ^ 3C6EF372.

TEST_F(ParloZoneCodec, GoldenConnect) {
    zone_header_t h = header(ZONE_INITIAL_SID, ZONE_CONNECT, 2, 1001, 0, 12, 0);
    zone_connect_t b{};
    b.pen_acked = 5;
    b.terminal = 2;
    b.flag = 1;
    set(b.nick, "ab");
    b.token.len = 2;
    b.token.data[0] = 0xDE;
    b.token.data[1] = 0xAD;
    set(b.course, "c1");
    b.group_id = 7;
    zone_encode_msg(&s_, &h, &b);
    const Bytes golden = {
        0x52, 0x4D, 0x69, 0x1E,  // sid 0871FFFF masked
        0xA5, 0x5B,              // msgId 1 masked
        0x12, 0x02,              // version 18, ordered channel
        0x3C, 0x6E, 0xF0, 0x9B,  // uid 1001 masked
        0x3C, 0x6E, 0xF3, 0x72,  // tuid 0 masked
        0x00, 0x00, 0x00, 0x0C,  // zid 12
        0x00, 0x00, 0x00, 0x00,  // cid 0
        0x00, 0x00, 0x00, 0x05,  // last acknowledged pen id
        0x02, 0x01,              // terminal kind, connect flag
        0x00, 0x02, 'a',  'b',   // nick name
        0x00, 0x02, 0xDE, 0xAD,  // room token
        0x00, 0x02, 'c',  '1',   // course id
        0x00, 0x00, 0x00, 0x07,  // group id
        0x00, 0x00,              // group name
    };
    EXPECT_EQ(encoded(), golden);

    load(golden);
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    EXPECT_EQ(d.sid, ZONE_INITIAL_SID);
    EXPECT_EQ(d.msgId, ZONE_CONNECT);
    EXPECT_EQ(d.uid, 1001u);
    EXPECT_EQ(d.tuid, 0u);
    zone_connect_t r;
    std::memset(&r, 0xCC, sizeof(r));
    zone_decode_msg(&s_, d.msgId, d.version, &r);
    EXPECT_EQ(+r.pen_acked, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.nick.data), r.nick.len), "ab");
    EXPECT_EQ(+r.token.len, 2);
    EXPECT_STREQ(reinterpret_cast<char*>(r.course.data), "c1");
    EXPECT_EQ(+r.group_id, 7u);
    EXPECT_EQ(+r.group_name.len, 0);
}

TEST_F(ParloZoneCodec, GoldenConnectAck) {
    const Bytes golden = {
        0x4B, 0x1E, 0xA5, 0xA5,  // sid 11223344 masked
        0xA5, 0x58,              // msgId 2 masked
        0x12, 0x02,              //
        0x3C, 0x6E, 0xF3, 0x72,  // uid 0
        0x3C, 0x6E, 0xF0, 0x9B,  // tuid 1001
        0x00, 0x00, 0x00, 0x0C,  //
        0x00, 0x00, 0x00, 0x10,  // cid 16
        0x00, 0x00, 0x00, 0x00,  // accepted
        0x00, 0x00, 0x00, 0x00,  // answers ordered id 0
        0x00, 0x00, 0x00, 0x01,  // first pen id
        0x00, 0x00, 0x00, 0x03,  // state bits
        0x06,                    // identity
        0x00, 0x00, 0x0A, 0x01,  // mode word
        0x01,                    // zone state
        0x00, 0x02,              // two in the microphone queue
        0x00, 0x00, 0x03, 0xE9, 0x00, 0x00, 0x03, 0xEA,
    };
    load(golden);
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    EXPECT_EQ(d.sid, 0x11223344u);
    EXPECT_EQ(d.msgId, ZONE_CONNECT_ACK);
    EXPECT_EQ(d.tuid, 1001u);
    EXPECT_EQ(d.cid, 16u);
    zone_connect_ack_t r{};
    zone_decode_msg(&s_, d.msgId, d.version, &r);
    EXPECT_EQ(+r.result, 0u);
    EXPECT_EQ(+r.pen_first, 1u);
    EXPECT_EQ(+r.state, 3u);
    EXPECT_EQ(+r.identity, 6);
    EXPECT_EQ(+r.mode, 0x0A01u);
    EXPECT_EQ(+r.zone_state, 1);
    ASSERT_EQ(+r.mic_count, 2);
    EXPECT_EQ(+r.mic[0], 1001u);
    EXPECT_EQ(+r.mic[1], 1002u);
    zone_encode_msg(&s_, &d, &r);
    EXPECT_EQ(encoded(), golden);
}

TEST_F(ParloZoneCodec, GoldenPenKvSyncAndSignalAck) {
    zone_header_t h = header(0x11223344, ZONE_PEN, 1, 1001, 0, 12, 3);
    zone_pen_t pen{};
    set(pen.data, "xyz");
    zone_encode_msg(&s_, &h, &pen);
    EXPECT_EQ(encoded(),
              (Bytes{0x4B, 0x1E, 0xA5, 0xA5, 0xA5, 0x3A, 0x12, 0x01, 0x3C, 0x6E, 0xF0, 0x9B, 0x3C, 0x6E, 0xF3,
                     0x72, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 'x',  'y',  'z'}));

    h = header(0x11223344, ZONE_KV_SYNC, 2, 0, 1001, 12, 0x20);
    zone_sync_seg_t seg{};
    seg.total = 10;
    seg.flags = SYNC_FIRST_FLAG | SYNC_LAST_FLAG;
    const uint8_t page[] = {0x64, 0x00, 0x00, 0x01, 0x00, 0x00};
    seg.page.len = sizeof(page);
    std::memcpy(seg.page.data, page, sizeof(page));
    zone_encode_msg(&s_, &h, &seg);
    EXPECT_EQ(encoded(), (Bytes{0x4B, 0x1E, 0xA5, 0xA5, 0xA5, 0x42, 0x12, 0x02, 0x3C, 0x6E, 0xF3, 0x72, 0x3C,
                                0x6E, 0xF0, 0x9B, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
                                0x00, 0x0A, 0x03, 0x00, 0x06, 0x64, 0x00, 0x00, 0x01, 0x00, 0x00}));

    h = header(0x11223344, ZONE_SIGNAL_ACK, 0, 1001, 0, 12, 7);
    zone_encode_msg(&s_, &h, nullptr);
    EXPECT_EQ(encoded(), (Bytes{0x4B, 0x1E, 0xA5, 0xA5, 0xA5, 0x4A, 0x12, 0x00, 0x3C, 0x6E, 0xF0, 0x9B,
                                0x3C, 0x6E, 0xF3, 0x72, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x07}));
}

TEST_F(ParloZoneCodec, HeaderPatchesWriteMaskedValues) {
    zone_header_t h = header(ZONE_INITIAL_SID, ZONE_SIGNAL_ACK, 0, 1, 2, 3, 4);
    zone_encode_msg(&s_, &h, nullptr);
    zone_encode_msg_sid(&s_, 0x11223344);
    zone_encode_msg_tuid(&s_, 1001);
    Bytes b = encoded();
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x4B, 0x1E, 0xA5, 0xA5}));
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 16), (Bytes{0x3C, 0x6E, 0xF0, 0x9B}));
    // A stream shorter than a header is left alone.
    wb_bin_stream_rewind(&s_, 1);
    wb_mach_block_write(&s_, b.data(), 23);
    zone_encode_msg_sid(&s_, 0);
    EXPECT_EQ(s_.buf[0], 0x4B);
}

TEST_F(ParloZoneCodec, EveryKnownIdRoundTrips) {
    const uint16_t ids[] = {1,  2,  3,  4,  5,  6,  7,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                            23, 24, 25, 26, 27, 28, 64, 65, 66, 67, 68, 69, 70, 96, 97, 98, 99};
    for (uint16_t id : ids) {
        zone_msg_body_t body;
        uint8_t* raw = reinterpret_cast<uint8_t*>(&body);
        for (size_t i = 0; i < sizeof(body); ++i) raw[i] = static_cast<uint8_t>(i * 31 + id);
        // Keep lengths and counts inside their fields so the record is a valid one.
        switch (id) {
            case 1:
                body.connect.nick.len = 5;
                body.connect.token.len = 128;
                body.connect.course.len = 32;
                body.connect.group_name.len = 0;
                break;
            case 2:
                body.connect_ack.mic_count = 20;
                break;
            case 3:
            case 24:
                body.sync.page.len = 900;
                break;
            case 4:
                body.user_notify.count = 10;
                for (auto& m : body.user_notify.members) {
                    m.nick.len = 3;
                    m.group_name.len = 32;
                }
                break;
            case 5:
            case 26:
                body.message.text.len = 899;
                break;
            case 12:
                body.mic_queue.count = 7;
                break;
            case 14:
                body.usrstat.count = 100;
                break;
            case 19:
            case 20:
                body.publish.data.len = 920;
                break;
            case 21:
                body.blob.seg.len = 1;
                break;
            case 23:
                body.kv.value.len = 1000;
                break;
            case 66:
                body.audio.flags = ZONE_AUDIO_REDUNDANT | ZONE_AUDIO_SECOND | ZONE_AUDIO_TRAILER;
                body.audio.frame.len = 480;
                body.audio.previous.len = 17;
                body.audio.trailer = 9;
                break;
            case 96:
                body.pen.data.len = 900;
                break;
            default:
                break;
        }
        zone_header_t h = header(77, id, 0, 5, 6, 7, 8);
        zone_encode_msg(&s_, &h, &body);
        Bytes first = encoded();
        zone_header_t d{};
        zone_decode_header(&s_, &d);
        EXPECT_EQ(d.msgId, id);
        EXPECT_EQ(d.sid, 77u);
        EXPECT_EQ(d.uid, 5u);
        EXPECT_EQ(d.tuid, 6u);
        EXPECT_EQ(d.zid, 7u);
        EXPECT_EQ(d.cid, 8u);
        zone_msg_body_t back;
        std::memset(&back, 0, sizeof(back));
        zone_decode_msg(&s_, id, d.version, &back);
        EXPECT_EQ(wb_bin_stream_available_read(&s_), 0u) << zone_get_msg_name(id);
        zone_encode_msg(&s_, &d, &back);
        EXPECT_EQ(encoded(), first) << zone_get_msg_name(id);
    }
}

TEST_F(ParloZoneCodec, CountsBeyondCapacityAreCut) {
    // Microphone queue of 21: read as empty.
    zone_header_t h = header(1, ZONE_MIC_QUEUE_INFO, 0, 0, 0, 0, 0);
    zone_mic_queue_t mic{};
    zone_encode_msg(&s_, &h, &mic);
    s_.buf[24] = 0;
    s_.buf[25] = 21;
    for (int i = 0; i < 21; ++i) wb_mach_uint32_write(&s_, 1000u + static_cast<uint32_t>(i));
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    zone_mic_queue_t rm{};
    rm.count = 99;
    zone_decode_msg(&s_, d.msgId, d.version, &rm);
    EXPECT_EQ(+rm.count, 0);

    // Twelve members: ten are read.
    zone_user_notify_t un{};
    un.enter = 1;
    un.count = 10;
    for (int i = 0; i < 10; ++i) un.members[i].uid = 100u + static_cast<uint32_t>(i);
    h = header(1, ZONE_USER_NOTIFY, 0, 0, 0, 0, 0);
    zone_encode_msg(&s_, &h, &un);
    s_.buf[25] = 12;
    zone_decode_header(&s_, &d);
    zone_user_notify_t ru{};
    zone_decode_msg(&s_, d.msgId, d.version, &ru);
    EXPECT_EQ(+ru.count, 10);
    EXPECT_EQ(+ru.members[9].uid, 109u);

    // The user-state count is capped at 100 by the encoder too, and stored back.
    zone_usrstat_t us{};
    us.count = 150;
    h = header(1, ZONE_USRSTAT_NOTIFY, 0, 0, 0, 0, 0);
    zone_encode_msg(&s_, &h, &us);
    EXPECT_EQ(+us.count, 100);
    EXPECT_EQ(s_.used, 24u + 2u + 800u);
}

TEST_F(ParloZoneCodec, OlderVersionWritesTheShortMemberLayout) {
    zone_user_notify_t un{};
    un.count = 1;
    un.members[0].uid = 1;
    set(un.members[0].nick, "n");
    set(un.members[0].group_name, "g");
    zone_header_t h = header(1, ZONE_USER_NOTIFY, 0, 0, 0, 0, 0);
    h.version = 17;
    zone_encode_msg(&s_, &h, &un);
    EXPECT_EQ(s_.used, 24u + 2u + 1u + 4u + 4u + 3u);
}

TEST_F(ParloZoneCodec, LongStringSkipsItsRestAndKeepsTheFieldsAfterIt) {
    // A chat message whose text claims 1000 bytes (more than its 900-byte field) and a group id after it.
    zone_header_t h = header(1, ZONE_CHAT_MESSAGE, 2, 0, 0, 0, 0);
    zone_encode_msg(&s_, &h, nullptr);
    wb_mach_uint32_write(&s_, 11);
    wb_mach_uint32_write(&s_, 0);
    wb_mach_uint8_write(&s_, 1);
    std::vector<uint8_t> text(1000, 'q');
    wb_mach_data_write(&s_, text.data(), 1000);
    wb_mach_uint32_write(&s_, 4242);
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    zone_message_t m{};
    zone_decode_msg(&s_, d.msgId, d.version, &m);
    EXPECT_EQ(+m.from, 11u);
    EXPECT_EQ(+m.text.len, 900);
    EXPECT_EQ(+m.group_id, 4242u);
}

TEST_F(ParloZoneCodec, TruncatedDatagramsReadAsZeroAndEmpty) {
    zone_header_t h = header(1, ZONE_MESSAGE, 2, 0, 0, 0, 0);
    zone_message_t m{};
    m.from = 5;
    m.to = 6;
    set(m.text, "hello");
    m.group_id = 9;
    zone_encode_msg(&s_, &h, &m);
    s_.used -= 8;  // cut into the text
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    zone_message_t r;
    std::memset(&r, 0x55, sizeof(r));
    zone_decode_msg(&s_, d.msgId, d.version, &r);
    EXPECT_EQ(+r.from, 5u);
    EXPECT_EQ(+r.text.len, 0);
    EXPECT_EQ(+r.group_id, 0u);
}

TEST_F(ParloZoneCodec, AudioFlagsFollowTheRecord) {
    zone_audio_t a{};
    set(a.frame, "frame");
    zone_header_t h = header(1, ZONE_AUDIO, 0, 0, 0, 0, 3);
    zone_encode_msg(&s_, &h, &a);
    EXPECT_EQ(s_.buf[24], 0);
    EXPECT_EQ(s_.used, 24u + 1u + 7u);
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    zone_audio_t r;
    std::memset(&r, 0x77, sizeof(r));
    zone_decode_msg(&s_, d.msgId, d.version, &r);
    EXPECT_EQ(+r.previous.len, 0);
    EXPECT_EQ(+r.trailer, 0u);
    EXPECT_EQ(+r.frame.len, 5);
    a.flags = ZONE_AUDIO_REDUNDANT;
    set(a.previous, "prev");
    zone_encode_msg(&s_, &h, &a);
    EXPECT_EQ(s_.buf[24], ZONE_AUDIO_REDUNDANT | ZONE_AUDIO_SECOND);
}

TEST_F(ParloZoneCodec, GetPutsSequenceBeforeUid) {
    zone_get_t g{};
    g.seq = 7;
    g.uid = 1001;
    zone_header_t h = header(1, ZONE_GET, 0, 0, 0, 0, 0);
    zone_encode_msg(&s_, &h, &g);
    Bytes b = encoded();
    EXPECT_EQ(Bytes(b.begin() + 24, b.end()), (Bytes{0, 0, 0, 7, 0, 0, 0x03, 0xE9}));
}

TEST_F(ParloZoneCodec, UnknownIdWritesHeaderOnlyAndReadsNothing) {
    zone_header_t h = header(1, 8, 0, 0, 0, 0, 0);
    zone_msg_body_t body{};
    zone_encode_msg(&s_, &h, &body);
    EXPECT_EQ(s_.used, 24u);
    wb_mach_uint32_write(&s_, 5);
    zone_header_t d{};
    zone_decode_header(&s_, &d);
    EXPECT_EQ(zone_decode_msg(&s_, d.msgId, d.version, &body), 0);
    EXPECT_EQ(wb_bin_stream_available_read(&s_), 4u);
}

TEST(ParloZoneTables, NamesAndSizes) {
    EXPECT_STREQ(zone_get_msg_name(8), "UNKNOW MESSAGE");
    EXPECT_STREQ(zone_get_msg_name(99), "ZONE_TRACE_PONG");
    EXPECT_STREQ(zone_get_msg_name(1), "ZONE_CONNECT");
    struct {
        uint16_t id;
        uint32_t size;
    } sizes[] = {{1, 243},  {2, 104},  {3, 7},    {4, 812},  {5, 915}, {26, 915}, {12, 82}, {13, 9}, {14, 802},
                 {17, 4},   {22, 4},   {19, 922}, {20, 922}, {25, 10}, {64, 8},   {67, 8},  {97, 8}, {65, 12},
                 {66, 969}, {96, 902}, {98, 21},  {99, 21},  {24, 0},  {21, 0},   {6, 0},   {8, 0}};
    for (const auto& c : sizes) EXPECT_EQ(zone_msg_body_size(c.id), c.size) << c.id;
}

}  // namespace
