/*
 * Protects sets of video segments with XOR parity on the sending side and rebuilds lost segments
 * from it on the receiving side. The sender gathers segments until a set is old or large enough,
 * lays it out as a grid, emits parity for its rows and, in the two-dimensional layout, its
 * columns, then starts the next set. The receiver must first be activated with a set's layout;
 * after that, a segment or parity it takes can complete a row or column that has exactly one gap.
 * Both sides only borrow segments, so the caller keeps them alive while a set refers to them.
 */
#include "wb_flex_fec.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* ---- generator ---- */

static int grow(vch_segment_t*** array, uint32_t* capacity, uint32_t needed, uint32_t step) {
    if (needed <= *capacity) return 0;
    /* Rounds up to a multiple of step: 33 needed with step 32 gives 64. The caller's array and
       capacity change only after realloc succeeds, so a failure leaves the old array usable. */
    uint32_t cap = (needed + step - 1) / step * step;
    vch_segment_t** grown = (vch_segment_t**)realloc(*array, (size_t)cap * sizeof(vch_segment_t*));
    if (!grown) return -1;
    *array = grown;
    *capacity = cap;
    return 0;
}

static void clear_set(flex_fec_sender_t* g) {
    g->count = 0;
    g->base = 0;
    g->empty = 1;
}

flex_fec_sender_t* flex_fec_sender_create(void) {
    flex_fec_sender_t* g = (flex_fec_sender_t*)calloc(1, sizeof(*g));
    if (!g) return NULL;
    flex_fec_sender_reset(g);
    return g;
}

void flex_fec_sender_destroy(flex_fec_sender_t* generator) {
    if (!generator) return;
    free(generator->segs);
    free(generator->scratch);
    free(generator);
}

void flex_fec_sender_reset(flex_fec_sender_t* generator) {
    /* Set numbers run from 1 to 65535 and update wraps them back to 1, so the sender gives no set
       the number 0. */
    generator->set = 1;
    generator->rows = 0;
    generator->row_len = 0;
    generator->open_ms = 0;
    clear_set(generator);
}

/* Stores the pointer only; the payload is read when update closes the set. Rows are cut by
   position in segs while the receiver finds members by seq - base, so the two match only if
   segments are added in consecutive seq order. */
void flex_fec_sender_add_segment(flex_fec_sender_t* generator, vch_segment_t* segment, int64_t now_ms) {
    flex_fec_sender_t* g = generator;
    if (g->open_ms == 0) {
        g->open_ms = now_ms;
    } else if (now_ms - g->open_ms > FEC_SET_STALE_MS) {
        clear_set(g);
        g->open_ms = now_ms;
    }
    if (g->count == UINT16_MAX || grow(&g->segs, &g->capacity, (uint32_t)g->count + 1, FEC_SENDER_GROWTH) != 0) return;
    /* After clear_set base is 0, which no sequence number could undercut; the empty flag lets the
       first segment set it. */
    if (g->empty || segment->seq < g->base) g->base = segment->seq;
    g->empty = 0;
    g->segs[g->count++] = segment;
}

static uint32_t ceil_div(uint32_t a, uint32_t b) { return b ? (a + b - 1) / b : 0; }

int flex_fec_sender_num_packets(flex_fec_sender_t* generator, uint8_t protection) {
    uint32_t n = generator->count, rows = 0, row_len = 0;
    int two_dim = 0;
    if (n == 0) {
        generator->rows = generator->row_len = 0;
        return 0;
    }
    if (protection >= FEC_TWO_DIM_PROTECTION && n >= FEC_TWO_DIM_MIN_SEGMENTS) {
        /* Aims at a square grid and adds a column when the root is more than 0.1 above a whole
           number. For n = 10 the root is about 3.16, so c = 4, rows = 3 and row_len = 4; n = 9
           gives 3 by 3. */
        float root = sqrtf((float)n);
        uint32_t c = (uint32_t)floorf(root);
        if (root > (float)c + 0.1f) c++;
        if (c < FEC_COLUMNS_MIN) c = FEC_COLUMNS_MIN;
        if (c > FEC_COLUMNS_MAX) c = FEC_COLUMNS_MAX;
        rows = ceil_div(n, c);
        row_len = ceil_div(n, rows);
        two_dim = 1;
    } else if (protection > 0) {
        /* Rounds protection * n / 256 to the nearest count: protection 26 with n = 20 gives 648 /
           256 = 2, so two rows of 10. A k of 0 still yields one row over the whole set. */
        uint32_t k = ((uint32_t)protection * n + 128u) / 256u;
        row_len = k == 0 ? n : ceil_div(n, k);
        rows = ceil_div(n, row_len);
    }
    /* A huge frame would number rows past the column bit (and past the u8 fields): fewer, longer rows
     * instead, so every parity index stays distinct. */
    if (rows > FEC_INDEX_MAX) {
        row_len = ceil_div(n, FEC_INDEX_MAX);
        rows = ceil_div(n, row_len);
    }
    /* A long row is split: n = 300 at protection 1 starts as one row of 300 and becomes 3 rows of
       100. */
    if (row_len > FEC_INDEX_MAX) {
        rows = ceil_div(n, FEC_INDEX_MAX);
        row_len = ceil_div(n, rows);
    }
    generator->rows = (uint8_t)rows;
    generator->row_len = (uint8_t)row_len;
    return two_dim;
}

static void emit_parity(flex_fec_sender_t* g, uint32_t m, uint8_t index, list_t* list) {
    /* A lone segment gets no parity, as in the last row when five segments are laid out in rows of
       two. */
    if (m < 2) return;
    vch_fec_t* f = (vch_fec_t*)malloc(sizeof(*f));
    if (!f) return;
    if (flex_fec_generate(g->scratch, m, f) != 0 || !list_push(list, f)) {
        free(f);
        return;
    }
    /* Filled only now because flex_fec_generate zeroes the whole record; the list holds the
       pointer, so the pushed entry sees these values. */
    f->set = g->set;
    f->rows = g->rows;
    f->row_len = g->row_len;
    f->index = index;
    f->count = g->count;
    f->base = g->base;
}

void flex_fec_sender_update(flex_fec_sender_t* generator, uint8_t protection, list_t* list, int64_t now_ms) {
    flex_fec_sender_t* g = generator;
    /* A set opened at 1000 with five segments is kept at 1500 and closed at 1501; with six
       segments it closes whatever its age. */
    if (now_ms - g->open_ms <= FEC_SET_CLOSE_MS && g->count < FEC_SET_CLOSE_SEGMENTS) return;
    int two_dim = flex_fec_sender_num_packets(g, protection);
    uint32_t n = g->count, rows = g->rows, row_len = g->row_len;
    /* scratch has to fit the longer of a row and a column. If it cannot grow, the set is still
       closed below, without parity. */
    if (row_len >= 2 && rows != 0 && grow(&g->scratch, &g->scratch_capacity, row_len > rows ? row_len : rows,
                                          FEC_SENDER_GROWTH) == 0) {
        for (uint32_t r = 0; r < rows; ++r) {
            uint32_t m = 0;
            for (uint32_t j = 0; j < row_len && r * row_len + j < n; ++j) g->scratch[m++] = g->segs[r * row_len + j];
            emit_parity(g, m, (uint8_t)r, list);
        }
        /* With a single row each column would hold one segment. Ten segments in rows of four give
           rows 0-3, 4-7 and 8-9 and columns 0,4,8 then 1,5,9 then 2,6 then 3,7: seven parities. */
        if (two_dim && rows >= 2) {
            for (uint32_t c = 0; c < row_len; ++c) {
                uint32_t m = 0;
                for (uint32_t j = 0; j < rows && c + j * row_len < n; ++j) g->scratch[m++] = g->segs[c + j * row_len];
                emit_parity(g, m, (uint8_t)(c | VCH_FEC_COLUMN_BIT), list);
            }
        }
    }
    clear_set(g);
    g->open_ms = 0;
    g->set = (uint16_t)(g->set == UINT16_MAX ? 1 : g->set + 1);
}

void flex_fec_sender_release(list_t* list) {
    if (!list) return;
    void* f;
    while ((f = list_pop(list)) != NULL) free(f);
}

/* XOR of `len` bytes of src (zeros beyond src_len) into dst. */
static void xor_padded(uint8_t* dst, const uint8_t* src, uint16_t src_len, uint16_t len) {
    uint16_t n = src_len < len ? src_len : len;
    for (uint16_t i = 0; i < n; ++i) dst[i] ^= src[i];
}

/* One segment into the XOR fields and the first `len` parity bytes of a record. */
static void xor_segment(vch_fec_t* acc, const vch_segment_t* s, uint16_t len) {
    /* XOR undoes itself, so this same step adds a segment when parity is built and takes it out
       again during recovery. */
    acc->seq_xor ^= s->seq;
    acc->frame_xor ^= s->frame;
    acc->ts_xor ^= s->ts;
    acc->index_xor ^= s->index;
    acc->count_xor ^= s->count;
    acc->key_xor ^= s->key;
    acc->codec_xor ^= s->codec;
    acc->pic_xor ^= s->pic_id;
    acc->len_xor ^= s->len;
    xor_padded(acc->parity, s->payload, s->len, len);
}

int flex_fec_generate(vch_segment_t** segments, uint32_t m, vch_fec_t* parity) {
    if (m <= 1 || !segments) return -1;
    uint16_t longest = 0;
    for (uint32_t i = 0; i < m; ++i)
        if (segments[i]->len > longest) longest = segments[i]->len;
    if (longest > VCH_PAYLOAD_MAX) return -1;
    memset(parity, 0, sizeof(*parity));
    parity->parity_len = longest;
    for (uint32_t i = 0; i < m; ++i) xor_segment(parity, segments[i], longest);
    return 0;
}

/* ---- recovery ---- */

int flex_fec_recover(vch_segment_t** segments, uint32_t k, const vch_fec_t* parity, vch_segment_t* segment) {
    if (k == 0 || !segments || !parity || !segment || parity->parity_len > VCH_PAYLOAD_MAX) return -1;
    uint16_t p = parity->parity_len;
    /* Works on a copy, so the stored parity stays intact. Taking out the present members leaves
       the fields of the missing one: with lengths 100, 300 and 200, removing 100 and 200 leaves
       300. */
    vch_fec_t acc = *parity;
    for (uint32_t i = 0; i < k; ++i) {
        if (segments[i]->len > p) return -1;
        xor_segment(&acc, segments[i], p);
    }
    /* A length beyond the parity means the inputs do not belong together; the check also bounds
       the memcpy below. */
    if (acc.len_xor > p) return -1;
    memset(segment, 0, sizeof(*segment));
    segment->seq = acc.seq_xor;
    segment->frame = acc.frame_xor;
    segment->ts = acc.ts_xor;
    segment->index = acc.index_xor;
    segment->count = acc.count_xor;
    segment->key = acc.key_xor;
    segment->codec = acc.codec_xor;
    segment->pic_id = acc.pic_xor;
    segment->len = acc.len_xor;
    memcpy(segment->payload, acc.parity, acc.len_xor);
    segment->fec_set = parity->set;
    return 0;
}

static void free_parity(uint64_t key, void* e) {
    (void)key;
    free(e);
}

flex_fec_receiver_t* flex_fec_receiver_create(uint32_t a, uint32_t b, uint32_t c) {
    flex_fec_receiver_t* r = (flex_fec_receiver_t*)calloc(1, sizeof(*r));
    if (!r) return NULL;
    /* Segments get no free callback because they stay with the caller, while parities are released
       through free_parity. */
    r->segments = skiplist_create(idu32_compare, NULL);
    r->parities = skiplist_create(idu8_compare, free_parity);
    r->scratch = (vch_segment_t**)calloc(FEC_RECEIVER_GROWTH, sizeof(vch_segment_t*));
    if (!r->segments || !r->parities || !r->scratch) {
        flex_fec_receiver_desotry(r);
        return NULL;
    }
    r->scratch_capacity = FEC_RECEIVER_GROWTH;
    r->a = a;
    r->b = b;
    r->c = c;
    return r;
}

void flex_fec_receiver_desotry(flex_fec_receiver_t* receiver) {
    if (!receiver) return;
    skiplist_destroy(receiver->segments);
    skiplist_destroy(receiver->parities);
    free(receiver->scratch);
    free(receiver);
}

void flex_fec_receiver_reset(flex_fec_receiver_t* receiver) {
    receiver->active = 0;
    receiver->set = 0;
    receiver->row_len = 0;
    receiver->rows = 0;
    receiver->base = 0;
    receiver->count = 0;
    skiplist_clear(receiver->segments);
    skiplist_clear(receiver->parities);
}

int flex_fec_receiver_active(flex_fec_receiver_t* receiver, uint16_t set, uint8_t row_len, uint8_t rows,
                             uint32_t base, uint16_t count) {
    /* scratch grows before any field changes, so a failure leaves the previous set in place. A
       longer side of 25 raises the capacity from 20 to 40. */
    uint32_t longest = row_len > rows ? row_len : rows;
    if (longest > receiver->scratch_capacity &&
        grow(&receiver->scratch, &receiver->scratch_capacity, (longest / FEC_RECEIVER_GROWTH + 1) * FEC_RECEIVER_GROWTH,
             FEC_RECEIVER_GROWTH) != 0)
        return -1;
    receiver->set = set;
    receiver->row_len = row_len;
    receiver->rows = rows;
    receiver->base = base;
    receiver->count = count;
    receiver->active = 1;
    skiplist_clear(receiver->segments);
    skiplist_clear(receiver->parities);
    return 0;
}

int flex_fec_receiver_full(flex_fec_receiver_t* receiver) {
    return skiplist_size(receiver->segments) >= receiver->count ? 0 : -1;
}

static int usable(const flex_fec_receiver_t* r) { return r->active && r->row_len >= 2 && r->rows != 0 && r->count; }

/* Members of a row (column 0) or a column (column 1); rebuilds when exactly one is missing. */
static vch_segment_t* try_rebuild(flex_fec_receiver_t* r, uint32_t number, int column) {
    if (flex_fec_receiver_full(r) == 0) return NULL;
    uint8_t index = (uint8_t)(column ? (number | VCH_FEC_COLUMN_BIT) : number);
    skiplist_node_t* pn = skiplist_search(r->parities, index);
    if (!pn) return NULL;
    uint32_t limit = column ? r->rows : r->row_len, present = 0, missing = 0;
    for (uint32_t j = 0; j < limit; ++j) {
        uint64_t offset = column ? (uint64_t)number + (uint64_t)j * r->row_len : (uint64_t)number * r->row_len + j;
        /* Cells past the last segment of the set do not exist, so a short last row or column must
           not count them as missing. */
        if (offset >= r->count) break;
        skiplist_node_t* sn = skiplist_search(r->segments, r->base + (uint32_t)offset);
        if (!sn) {
            missing++;
        } else if (present < r->scratch_capacity) {
            r->scratch[present++] = (vch_segment_t*)sn->e;
        }
    }
    /* One parity restores one segment; with two gaps the XOR would be a mix of both. */
    if (missing != 1 || present == 0) return NULL;
    vch_segment_t* rebuilt = (vch_segment_t*)malloc(sizeof(*rebuilt));
    if (!rebuilt) return NULL;
    if (flex_fec_recover(r->scratch, present, (const vch_fec_t*)pn->e, rebuilt) != 0) {
        free(rebuilt);
        return NULL;
    }
    return rebuilt;
}

int flex_fec_receiver_on_segment(flex_fec_receiver_t* receiver, vch_segment_t* segment, list_t* list) {
    flex_fec_receiver_t* r = receiver;
    /* Testing against base first keeps the unsigned subtraction from wrapping. Duplicates are
       refused as well. */
    if (!usable(r) || !segment || segment->seq < r->base || segment->seq - r->base >= r->count ||
        skiplist_search(r->segments, segment->seq))
        return -1;
    if (skiplist_insert(r->segments, segment->seq, segment) != 0) return -1;
    uint32_t offset = segment->seq - r->base;
    /* Row and column cross at the new segment, so each may have its own gap and both may rebuild.
       With row_len 4, offset 6 lies in row 1 and column 2. */
    vch_segment_t* row = try_rebuild(r, offset / r->row_len, 0);
    /* A rebuilt segment is not recorded in r->segments; it counts towards further rebuilding only
       if it is passed to this method too. */
    if (row && (!list || !list_push(list, row))) free(row);
    vch_segment_t* col = try_rebuild(r, offset % r->row_len, 1);
    if (col && (!list || !list_push(list, col))) free(col);
    return 0;
}

vch_segment_t* flex_fec_receiver_on_fec(flex_fec_receiver_t* receiver, vch_fec_t* parity) {
    flex_fec_receiver_t* r = receiver;
    if (!parity) return NULL;
    /* Ownership of parity passes here on every path: a refused record is freed at once, an
       accepted one is kept with the set. */
    if (!usable(r) || skiplist_search(r->parities, parity->index)) {
        free(parity);
        return NULL;
    }
    if (skiplist_insert(r->parities, parity->index, parity) != 0) {
        free(parity); /* only an allocation failure gets here: a duplicate was refused above */
        return NULL;
    }
    if (parity->index & VCH_FEC_COLUMN_BIT) return try_rebuild(r, parity->index & ~VCH_FEC_COLUMN_BIT, 1);
    return try_rebuild(r, parity->index, 0);
}
