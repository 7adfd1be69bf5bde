// The peek message codec against byte vectors written from the field tables, and the session's
// reassembly and bounds driven without its thread.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PeekTestSupport.h"
#include "api_peek.h"
#include "wb_peek_msg.h"
#include "wb_peek_session.h"

using peek_test::dataPart;
using peek_test::encode;
using peek_test::header;
using peek_test::PeekEvents;
using Bytes = std::vector<uint8_t>;

namespace {

const Bytes kHeaderFromClient(uint8_t type) { return {0, 0, 0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0}; }

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Stream {
    wb_bin_stream_t s;
    explicit Stream(const Bytes& b) {
        wb_bin_stream_init(&s);
        wb_mach_block_write(&s, b.data(), b.size());
    }
    ~Stream() { wb_bin_stream_destroy(&s); }
};

int decode(const Bytes& b, pk_header_t* h, pk_body_t* body) {
    Stream st(b);
    pk_decode_header(&st.s, h);
    return pk_decode_msg(&st.s, h, body);
}

}  // namespace

TEST(PeekCodec, ConnectGolden) {
    pk_body_t body{};
    body.connect.uid = 0x01020304;
    body.connect.num = 2;
    body.connect.access_len = 2;
    std::memcpy(body.connect.access, "ab", 2);
    body.connect.count = 2;
    body.connect.uids[0] = 0x0A0B0C0D;
    body.connect.uids[1] = 0x11121314;
    const Bytes want = cat(kHeaderFromClient(0x81), {0x01, 0x02, 0x03, 0x04, 0,    0,    0,    2,    0,    2,   'a',
                                                     'b',  2,    0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x14});
    EXPECT_EQ(encode(header(PK_CONNECT), body), want);
    pk_header_t h{};
    pk_body_t back{};
    ASSERT_EQ(decode(want, &h, &back), 0);
    EXPECT_EQ(h.type, PK_CONNECT);
    EXPECT_EQ(back.connect.uid, 0x01020304u);
    EXPECT_STREQ(back.connect.access, "ab");
    EXPECT_EQ(back.connect.uids[1], 0x11121314u);
}

TEST(PeekCodec, DataGoldenNarrowAndWide) {
    struct Case {
        uint32_t seq, frame;
        uint16_t index, count;
        Bytes payload;
        uint8_t codec;
        Bytes body;
    };
    const Case cases[] = {
        {0x0102,
         0x0304,
         1,
         3,
         {'x', 'y', 'z'},
         1,
         {0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 1, 3, 0, 3, 'x', 'y', 'z', 1}},
        {0x00010000, 0x00020000, 300, 400, {'q'}, 0, {0xE1, 0,    1,    0,    0,    0,    2, 0, 0,   0x05, 0x06,
                                                      0x07, 0x08, 0x01, 0x2C, 0x01, 0x90, 0, 1, 'q', 0}},
    };
    for (const Case& c : cases) {
        pk_body_t body{};
        body.data.flags = PK_DATA_FLAG_KEY;
        body.data.seq = c.seq;
        body.data.frame = c.frame;
        body.data.ts = 0x05060708;
        body.data.index = c.index;
        body.data.count = c.count;
        body.data.size = static_cast<uint16_t>(c.payload.size());
        std::memcpy(body.data.data, c.payload.data(), c.payload.size());
        body.data.codec = c.codec;
        const Bytes want = cat({0, 0, 0, 0, 0x90, 0, 0, 0, 7, 0, 0, 0, 9}, c.body);
        EXPECT_EQ(encode(header(PK_DATA, 7, 9), body), want);
        pk_header_t h{};
        pk_body_t back{};
        ASSERT_EQ(decode(want, &h, &back), 0);
        EXPECT_EQ(h.rid, 7u);
        EXPECT_EQ(h.uid, 9u);
        EXPECT_EQ(back.data.seq, c.seq);
        EXPECT_EQ(back.data.frame, c.frame);
        EXPECT_EQ(back.data.index, c.index);
        EXPECT_EQ(back.data.count, c.count);
        EXPECT_EQ(Bytes(back.data.data, back.data.data + back.data.size), c.payload);
        EXPECT_EQ(back.data.codec, c.codec);
    }
}

TEST(PeekCodec, SubGoldenAndOneWordBodies) {
    pk_body_t body{};
    body.sub.flush = 1;
    body.sub.count = 2;
    body.sub.uids[0] = 5;
    body.sub.uids[1] = 0x01000000;
    EXPECT_EQ(encode(header(PK_SUB), body), cat(kHeaderFromClient(0x93), {1, 2, 0, 0, 0, 5, 1, 0, 0, 0}));
    pk_body_t v{};
    v.value = 0x0A0B0C0D;
    EXPECT_EQ(encode(header(PK_PING), v), cat(kHeaderFromClient(0x83), {0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(encode(header(PK_IGNORE), v), cat(kHeaderFromClient(0x92), {0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(encode(header(PK_STOP, 1, 2), v), Bytes({0, 0, 0, 0, 0x91, 0, 0, 0, 1, 0, 0, 0, 2}));
}

TEST(PeekCodec, Names) {
    EXPECT_STREQ(pk_get_name(0x85), "unknown msg");
    EXPECT_STREQ(pk_get_name(0x93), "PK_SUB");
    EXPECT_STREQ(pk_get_name(0x81), "PK_CONNECT");
    EXPECT_STREQ(pk_get_name(0x90), "PK_DATA");
    EXPECT_STREQ(pk_get_name(0), "unknown msg");
}

TEST(PeekCodec, DecoderResults) {
    // PK_IGNORE and PK_SUB are read but not the client's to handle; a PK_SUB count over 100 reads as 0 and
    // a PK_CONNECT count over 100 is cut to 100.
    pk_header_t h{};
    pk_body_t body{};
    EXPECT_EQ(decode(cat(kHeaderFromClient(0x92), {0, 0, 0, 7}), &h, &body), -1);
    EXPECT_EQ(body.value, 7u);
    EXPECT_EQ(decode(cat(kHeaderFromClient(0x93), {0, 101}), &h, &body), -1);
    EXPECT_EQ(body.sub.count, 0);
    Bytes connect = cat(kHeaderFromClient(0x81), {0, 0, 0, 1, 0, 0, 0, 120, 0, 0, 120});
    for (int i = 0; i < 120; ++i) connect = cat(connect, {0, 0, 0, static_cast<uint8_t>(i)});
    EXPECT_EQ(decode(connect, &h, &body), 0);
    EXPECT_EQ(body.connect.count, PK_SPEAKERS_MAX);
    EXPECT_EQ(body.connect.uids[99], 99u);
    EXPECT_EQ(decode(cat(kHeaderFromClient(0x85), {0, 0, 0, 0}), &h, &body), -1);
}

TEST(PeekCodec, DamagedBodiesAreRefused) {
    const Bytes part = dataPart(1, 2, 3, 0, 1, 10, 0xAB);
    pk_header_t h{};
    pk_body_t body{};
    for (size_t cut = PK_HEADER_BYTES; cut < part.size(); ++cut)
        EXPECT_EQ(decode(Bytes(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(cut)), &h, &body), -1) << cut;
    // A payload length over 900, with the bytes present.
    Bytes big = cat({0, 0, 0, 0, 0x90, 0, 0, 0, 1, 0, 0, 0, 2}, {0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0x03, 0x85});
    big.resize(big.size() + 901 + 1, 0);
    EXPECT_EQ(decode(big, &h, &body), -1);
    // An access text over 128 bytes.
    Bytes connect = cat(kHeaderFromClient(0x81), {0, 0, 0, 1, 0, 0, 0, 0, 0, 129});
    connect.resize(connect.size() + 129 + 1, 'a');
    EXPECT_EQ(decode(connect, &h, &body), -1);
    // An encoder refuses what a decoder would refuse.
    pk_body_t over{};
    over.data.size = PK_PAYLOAD_MAX + 1;
    EXPECT_TRUE(encode(header(PK_DATA), over).empty());
}

// ---- reassembly on a session without its thread ----

class PeekReassembly : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = peek_session_open(&events_, PeekEvents::notify, PeekEvents::log, nullptr, 0);
        ASSERT_NE(session_, nullptr);
        session_->state = session_connected;
    }
    void TearDown() override {
        while (peek_frame_t* f = peek_get_frame(session_)) peek_release_frame(session_, f);
        peek_session_destroy(session_);
    }
    void feed(const Bytes& msg) {
        Stream st(msg);
        peek_session_process(session_, &st.s);
    }
    std::vector<Bytes> frames() {
        std::vector<Bytes> out;
        while (peek_frame_t* f = peek_get_frame(session_)) {
            out.emplace_back(f->data, f->data + f->length);
            peek_release_frame(session_, f);
        }
        return out;
    }
    peek_drop_counts_t drops() {
        peek_drop_counts_t d;
        peek_session_get_drops(session_, &d);
        return d;
    }

    PeekEvents events_;
    peek_session_t* session_ = nullptr;
};

TEST_F(PeekReassembly, PartsOutOfOrderGiveOneFrameInIndexOrder) {
    feed(dataPart(7, 9, 1, 2, 3, 2, 0x22, 1));
    feed(dataPart(7, 9, 1, 0, 3, 3, 0x00, 1));
    EXPECT_TRUE(frames().empty());
    feed(dataPart(7, 9, 1, 1, 3, 1, 0x11, 1));
    peek_frame_t* f = peek_get_frame(session_);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->uid, 9u);
    EXPECT_EQ(f->rid, 7u);
    EXPECT_EQ(f->codec, 1);
    EXPECT_EQ(Bytes(f->data, f->data + f->length), Bytes({0, 0, 0, 0x11, 0x22, 0x22}));
    peek_release_frame(session_, f);
}

TEST_F(PeekReassembly, NewFrameNumberDropsUnfinishedFrame) {
    feed(dataPart(7, 9, 1, 0, 2, 4, 0xAA));
    feed(dataPart(7, 9, 2, 0, 2, 4, 0xBB));
    feed(dataPart(7, 9, 1, 1, 2, 4, 0xAA));  // a late part of the dropped frame starts it anew
    feed(dataPart(7, 9, 2, 1, 2, 4, 0xBB));
    feed(dataPart(7, 9, 2, 0, 2, 4, 0xBB));
    const std::vector<Bytes> got = frames();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Bytes(8, 0xBB));
    EXPECT_EQ(drops().lost_frames, 3u);
}

TEST_F(PeekReassembly, RefusedParts) {
    struct Case {
        const char* what;
        Bytes first, second;
    };
    const Case cases[] = {
        {"index not below count", dataPart(1, 5, 1, 2, 2, 4, 1), {}},
        {"count over the bound", dataPart(1, 5, 1, 0, PEEK_FRAME_PARTS_MAX + 1, 4, 1), {}},
        {"index beyond the started frame", dataPart(1, 5, 1, 0, 2, 4, 1), dataPart(1, 5, 1, 2, 3, 4, 1)},
        {"duplicate index", dataPart(1, 5, 1, 0, 2, 4, 1), dataPart(1, 5, 1, 0, 2, 4, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = drops().refused_parts;
        feed(c.first);
        if (!c.second.empty()) feed(c.second);
        EXPECT_EQ(drops().refused_parts, before + 1);
        EXPECT_TRUE(frames().empty());
        feed(dataPart(1, 5, 99, 0, 1, 0, 0));  // an empty frame gives nothing and resets the speaker
    }
}

TEST_F(PeekReassembly, FrameOverOneMebibyteIsDropped) {
    const uint16_t count = 1200;  // 1200 x 900 bytes > 1 MiB
    for (uint16_t i = 0; i < count; ++i) feed(dataPart(1, 5, 1, i, count, PK_PAYLOAD_MAX, 1));
    EXPECT_TRUE(frames().empty());
    EXPECT_GE(drops().refused_parts, 1u);
    feed(dataPart(1, 5, 2, 0, 1, 3, 7));
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(PeekReassembly, LaggingPlayerKeepsTheNewestFramesPerSpeaker) {
    for (uint32_t n = 1; n <= 6; ++n) {
        feed(dataPart(1, 5, n, 0, 1, 1, static_cast<uint8_t>(n)));
        feed(dataPart(1, 6, n, 0, 1, 1, static_cast<uint8_t>(100 + n)));
    }
    std::vector<Bytes> got = frames();
    ASSERT_EQ(got.size(), 2u * PEEK_QUEUED_FRAMES_PER_SPEAKER);
    EXPECT_EQ(got.front(), Bytes({4}));
    EXPECT_EQ(got.back(), Bytes({106}));
    EXPECT_EQ(drops().lagged_frames, 6u);
}

TEST_F(PeekReassembly, SpeakerRecordsAreBounded) {
    for (uint32_t uid = 1; uid <= PEEK_SPEAKERS_RECORDS_MAX + 10; ++uid) feed(dataPart(1, uid, 1, 0, 2, 1, 1));
    EXPECT_EQ(skiplist_size(session_->speakers), static_cast<uint64_t>(PEEK_SPEAKERS_RECORDS_MAX));
    EXPECT_EQ(drops().speakers_let_go, 10u);
}

TEST_F(PeekReassembly, DataBeforeAcknowledgementAndStop) {
    session_->state = session_connecting;
    feed(dataPart(1, 5, 1, 0, 1, 3, 1));
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(drops().early_data, 1u);
    EXPECT_EQ(skiplist_size(session_->speakers), 0u);
    feed(encode(header(PK_CONNECT_ACK), pk_body_t{}));
    EXPECT_EQ(session_->state, session_connected);
    EXPECT_EQ(events_.notes(PEEK_EVT_CONNECT), 1u);
    feed(dataPart(3, 5, 1, 0, 2, 3, 1));
    feed(encode(header(PK_STOP, 3, 6), pk_body_t{}));  // an unknown speaker: nothing
    EXPECT_EQ(events_.notes(PEEK_EVT_STOP), 0u);
    feed(encode(header(PK_STOP, 3, 5), pk_body_t{}));
    ASSERT_EQ(events_.notes(PEEK_EVT_STOP), 1u);
    const PeekEvents::Note n = events_.all().back();
    EXPECT_EQ(n.value, 5u);
    EXPECT_EQ(n.rid, 3u);
    EXPECT_EQ(n.uid, 5u);
    EXPECT_EQ(skiplist_size(session_->speakers), 0u);
}

TEST_F(PeekReassembly, BadMessagesAreDroppedWithALine) {
    PeekEvents::clearLines();
    Bytes part = dataPart(1, 5, 1, 0, 1, 10, 1);
    part.resize(part.size() - 3);
    feed(part);
    feed({1, 2});  // shorter than a header
    EXPECT_EQ(drops().bad_messages, 1u);
    EXPECT_EQ(PeekEvents::count("bad PK_DATA"), 1u);
    EXPECT_TRUE(frames().empty());
}

TEST(PeekApi, RefusedCalls) {
    const uint32_t uids[1] = {1};
    EXPECT_EQ(peek_connect(nullptr, 1, "127.0.0.1", 1, 1, uids), -1);
    EXPECT_EQ(peek_disconnect(nullptr, 1), -1);
    EXPECT_EQ(peek_ignore(nullptr, 1), -1);
    EXPECT_EQ(peek_subscribe(nullptr, 0, 1, uids), -1);
    EXPECT_EQ(peek_get_frame(nullptr), nullptr);
    EXPECT_EQ(peek_set_access(nullptr, "x"), -1);
    PeekEvents events;
    peek_session_t* s = peek_session_open(&events, PeekEvents::notify, PeekEvents::log, nullptr, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(peek_connect(s, 0, "127.0.0.1", 1, 1, uids), -1);
    EXPECT_EQ(peek_connect(s, 1, "127.0.0.1.127.0.0.1.127.0.0.1.127", 1, 1, uids), -1);
    EXPECT_EQ(peek_disconnect(s, 0), -1);
    EXPECT_EQ(peek_ignore(s, 0), -1);
    EXPECT_EQ(peek_set_access(s, std::string(129, 'a').c_str()), -1);
    // 63 requests fit the ring of 64; the 64th is refused.
    for (int i = 0; i < PEEK_QUEUE_SLOTS - 1; ++i) EXPECT_EQ(peek_ignore(s, 1), 0) << i;
    EXPECT_EQ(peek_ignore(s, 1), -1);
    peek_session_destroy(s);
}
