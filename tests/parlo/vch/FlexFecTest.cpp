// Forward error correction: layouts, parity packets and rebuilds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "wb_flex_fec.h"

namespace {

struct Segments {
    std::vector<std::unique_ptr<vch_segment_t>> owned;
    vch_segment_t* add(uint32_t seq, uint16_t len, uint8_t fill) {
        auto s = std::make_unique<vch_segment_t>();
        std::memset(s.get(), 0, sizeof(vch_segment_t));
        s->seq = seq;
        s->frame = seq / 3;
        s->ts = seq * 10;
        s->index = static_cast<uint16_t>(seq % 3);
        s->count = 3;
        s->key = seq & 1;
        s->codec = 1;
        s->pic_id = 2;
        s->len = len;
        for (uint16_t i = 0; i < len; ++i) s->payload[i] = static_cast<uint8_t>(fill + i * 3);
        owned.push_back(std::move(s));
        return owned.back().get();
    }
};

std::vector<vch_fec_t*> drain(list_t* l) {
    std::vector<vch_fec_t*> out;
    while (list_size(l)) out.push_back(static_cast<vch_fec_t*>(list_pop(l)));
    return out;
}

struct LayoutRow {
    uint8_t p;
    uint16_t n;
    int two_dim;
    uint8_t rows, row_len;
    size_t packets;
};

TEST(FlexFec, LayoutsAndPacketCounts) {
    const LayoutRow rows[] = {
        {80, 5, 0, 2, 3, 2},    // k = 2: rows over segments 0-2 and 3-4
        {80, 6, 1, 2, 3, 5},    // two rows and three columns
        {80, 16, 1, 4, 4, 8},   // c = 4
        {80, 17, 1, 4, 5, 9},   // sqrt(17) = 4.12 > 4.1: c = 5
        {1, 3, 0, 1, 3, 1},     // k = 0: one row over all three
        {0, 4, 0, 0, 0, 0},     // no protection
        {30, 40, 0, 5, 8, 5},   // k = 5: rows of 8
    };
    for (const LayoutRow& r : rows) {
        flex_fec_sender_t* g = flex_fec_sender_create();
        Segments segs;
        list_t* out = create_list();
        for (uint16_t i = 0; i < r.n; ++i) flex_fec_sender_add_segment(g, segs.add(100 + i, 50, static_cast<uint8_t>(i)), 1000);
        EXPECT_EQ(flex_fec_sender_num_packets(g, r.p), r.two_dim) << int(r.p) << "/" << r.n;
        EXPECT_EQ(g->rows, r.rows) << int(r.p) << "/" << r.n;
        EXPECT_EQ(g->row_len, r.row_len) << int(r.p) << "/" << r.n;
        flex_fec_sender_update(g, r.p, out, 1600);  // older than 500 ms: closed whatever the count
        auto packets = drain(out);
        EXPECT_EQ(packets.size(), r.packets) << int(r.p) << "/" << r.n;
        for (vch_fec_t* f : packets) {
            EXPECT_EQ(f->set, 1u);
            EXPECT_EQ(f->count, r.n);
            EXPECT_EQ(f->base, 100u);
            free(f);
        }
        EXPECT_EQ(g->set, 2u);
        EXPECT_EQ(g->count, 0u);
        destroy_list(out);
        flex_fec_sender_destroy(g);
    }
}

TEST(FlexFec, RowMembersOfFiveAtEighty) {
    flex_fec_sender_t* g = flex_fec_sender_create();
    Segments segs;
    list_t* out = create_list();
    for (uint32_t i = 0; i < 5; ++i) flex_fec_sender_add_segment(g, segs.add(10 + i, 20, static_cast<uint8_t>(i)), 0 + 1);
    flex_fec_sender_update(g, 80, out, 100);  // 5 segments, young: not yet due
    EXPECT_EQ(list_size(out), 0u);
    flex_fec_sender_update(g, 80, out, 502);
    auto packets = drain(out);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]->index, 0u);
    EXPECT_EQ(packets[0]->seq_xor, 10u ^ 11u ^ 12u);
    EXPECT_EQ(packets[1]->index, 1u);
    EXPECT_EQ(packets[1]->seq_xor, 13u ^ 14u);
    for (auto* f : packets) free(f);
    destroy_list(out);
    flex_fec_sender_destroy(g);
}

TEST(FlexFec, SetNumberWrapsAndLoneSegmentCloses) {
    flex_fec_sender_t* g = flex_fec_sender_create();
    Segments segs;
    list_t* out = create_list();
    g->set = 65535;
    flex_fec_sender_add_segment(g, segs.add(1, 10, 1), 5);
    flex_fec_sender_update(g, 1, out, 506);
    EXPECT_EQ(list_size(out), 0u);  // one segment: no parity, but the set closes
    EXPECT_EQ(g->set, 1u);
    // A set opened more than 2 s ago is dropped when the next segment comes.
    flex_fec_sender_add_segment(g, segs.add(2, 10, 1), 1000);
    flex_fec_sender_add_segment(g, segs.add(3, 10, 1), 3001);
    EXPECT_EQ(g->count, 1u);
    EXPECT_EQ(g->base, 3u);
    destroy_list(out);
    flex_fec_sender_destroy(g);
}

TEST(FlexFec, RebuildsTheShortSegmentExactly) {
    Segments segs;
    vch_segment_t* a = segs.add(200, 300, 1);
    vch_segment_t* b = segs.add(201, 850, 2);
    vch_segment_t* c = segs.add(202, 10, 3);
    vch_segment_t* all[] = {a, b, c};
    vch_fec_t parity{};
    ASSERT_EQ(flex_fec_generate(all, 3, &parity), 0);
    EXPECT_EQ(parity.parity_len, 850u);
    vch_segment_t* present[] = {a, b};
    vch_segment_t rebuilt{};
    ASSERT_EQ(flex_fec_recover(present, 2, &parity, &rebuilt), 0);
    EXPECT_EQ(rebuilt.len, 10u);
    EXPECT_EQ(rebuilt.seq, 202u);
    EXPECT_EQ(rebuilt.frame, c->frame);
    EXPECT_EQ(rebuilt.ts, c->ts);
    EXPECT_EQ(rebuilt.index, c->index);
    EXPECT_EQ(rebuilt.key, c->key);
    EXPECT_EQ(rebuilt.pic_id, 2u);
    EXPECT_EQ(std::memcmp(rebuilt.payload, c->payload, 10), 0);
    // Refusals: one segment, an over-long payload, no present segment, a present one longer than P.
    EXPECT_EQ(flex_fec_generate(all, 1, &parity), -1);
    vch_segment_t* big = segs.add(300, 901, 0);
    vch_segment_t* with_big[] = {a, big};
    EXPECT_EQ(flex_fec_generate(with_big, 2, &parity), -1);
    vch_fec_t small{};
    vch_segment_t* pair[] = {a, c};
    ASSERT_EQ(flex_fec_generate(pair, 2, &small), 0);
    EXPECT_EQ(flex_fec_recover(present, 0, &small, &rebuilt), -1);
    EXPECT_EQ(flex_fec_recover(present, 2, &small, &rebuilt), -1);  // b is longer than its parity
}

TEST(FlexFec, ReceiverRebuildsFromRowsAndColumns) {
    // Six segments, two rows of three, with row and column parity.
    flex_fec_sender_t* g = flex_fec_sender_create();
    Segments segs;
    std::vector<vch_segment_t*> s;
    for (uint32_t i = 0; i < 6; ++i) s.push_back(segs.add(500 + i, static_cast<uint16_t>(40 + i * 7), static_cast<uint8_t>(i * 9)));
    for (auto* x : s) flex_fec_sender_add_segment(g, x, 10);
    list_t* out = create_list();
    flex_fec_sender_update(g, 80, out, 10);
    auto packets = drain(out);
    ASSERT_EQ(packets.size(), 5u);

    flex_fec_receiver_t* r = flex_fec_receiver_create(1, 2, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(flex_fec_receiver_on_segment(r, s[0], out), -1);  // not active yet
    ASSERT_EQ(flex_fec_receiver_active(r, packets[0]->set, packets[0]->row_len, packets[0]->rows, packets[0]->base,
                                       packets[0]->count),
              0);
    // Segment 1 is lost; the others arrive, then the row parity of row 0.
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(flex_fec_receiver_on_segment(r, s[i], out), 0);
    EXPECT_EQ(flex_fec_receiver_on_segment(r, s[2], out), -1);  // already held
    EXPECT_EQ(list_size(out), 0u);
    EXPECT_EQ(flex_fec_receiver_full(r), -1);
    vch_segment_t* rebuilt = flex_fec_receiver_on_fec(r, packets[0]);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->seq, 501u);
    EXPECT_EQ(rebuilt->len, s[1]->len);
    EXPECT_EQ(std::memcmp(rebuilt->payload, s[1]->payload, s[1]->len), 0);
    free(rebuilt);
    // The column parity of column 1 would rebuild it too; a repeated index is refused (and freed).
    vch_segment_t* again = flex_fec_receiver_on_fec(r, packets[3]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->seq, 501u);
    free(again);
    auto* dup = static_cast<vch_fec_t*>(malloc(sizeof(vch_fec_t)));
    *dup = *packets[3];
    EXPECT_EQ(flex_fec_receiver_on_fec(r, dup), nullptr);
    // A parity first, the segment that completes its row afterwards.
    flex_fec_receiver_reset(r);
    flex_fec_receiver_active(r, 1, 3, 2, 500, 6);
    EXPECT_EQ(flex_fec_receiver_on_fec(r, packets[1]), nullptr);  // row 1: two missing
    EXPECT_EQ(flex_fec_receiver_on_segment(r, s[3], out), 0);
    EXPECT_EQ(flex_fec_receiver_on_segment(r, s[4], out), 0);
    ASSERT_EQ(list_size(out), 1u);
    auto* late = static_cast<vch_segment_t*>(list_pop(out));
    EXPECT_EQ(late->seq, 505u);
    free(late);
    EXPECT_EQ(flex_fec_receiver_on_segment(r, segs.add(499, 5, 0), out), -1);  // below the base
    free(packets[2]);
    free(packets[4]);
    flex_fec_receiver_desotry(r);
    destroy_list(out);
    flex_fec_sender_destroy(g);
}

}  // namespace
