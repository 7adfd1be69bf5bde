#include "wb_vch_receiver.h"

#include <stdlib.h>
#include <string.h>

static void free_loss(uint64_t key, void* e) {
    (void)key;
    free(e);
}

wb_vch_receiver_t* open_vch_receiver(vch_session_t* session) {
    wb_vch_receiver_t* r = (wb_vch_receiver_t*)calloc(1, sizeof(*r));
    if (!r) return NULL;
    r->missing = skiplist_create(idu32_compare, free_loss);
    r->buffer = open_vch_buffer(session);
    if (!r->missing || !r->buffer || rate_stat_init(&r->rate, VCH_RATE_WINDOW_MS, VCH_RATE_SCALE_BPS) != 0) {
        close_vch_receiver(session, r);
        return NULL;
    }
    r->last_ack_ms = vch_session_now(session);
    return r;
}

void close_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver) {
    if (!receiver) return;
    close_vch_buffer(session, receiver->buffer);
    skiplist_destroy(receiver->missing);
    rate_stat_destroy(&receiver->rate);
    free(receiver);
}

void reset_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver) {
    wb_vch_receiver_t* r = receiver;
    reset_vch_buffer(session, r->buffer);
    skiplist_clear(r->missing);
    r->uid = 0;
    r->pic_id = 0;
    r->base = 0;
    r->highest = 0;
    r->newest_ts = 0;
    r->active = 0;
    r->taken = 0;
    r->last_ack_ms = vch_session_now(session);
    r->nacks = 0;
    rate_stat_reset(&r->rate);
}

int active_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver, uint32_t uid, uint8_t pic_id) {
    (void)session;
    if (receiver->active) return -1;
    receiver->active = 1;
    receiver->taken = 0;
    receiver->base = 0;
    receiver->uid = uid;
    receiver->pic_id = pic_id;
    receiver->buffer->interval = VCH_BUFFER_INTERVAL_INITIAL_MS;
    rate_stat_reset(&receiver->rate);
    return 0;
}

static void add_missing(vch_session_t* s, wb_vch_receiver_t* r, uint32_t from, uint32_t to, int64_t now) {
    /* Dated back so that the first request can go out soon. */
    uint32_t back = s->srtt + (s->srtt / 2 < s->rttvar ? s->rttvar / 2 : 0);
    for (uint32_t seq = from; seq <= to && seq != 0; ++seq) {
        if (skiplist_search(r->missing, seq)) continue;
        if (skiplist_size(r->missing) >= VCH_RECEIVER_MISSING_MAX) {
            skiplist_node_t* oldest = skiplist_first(r->missing);
            if (oldest) skiplist_remove(r->missing, oldest->key);
        }
        vch_loss_t* loss = (vch_loss_t*)malloc(sizeof(*loss));
        if (!loss) return;
        loss->request_ms = now - (int64_t)back;
        loss->count = 0;
        if (skiplist_insert(r->missing, seq, loss) != 0) free(loss);
        if (seq == to) break;
    }
}

void vch_receiver_put(vch_session_t* session, wb_vch_receiver_t* receiver, vch_segment_t* segment) {
    wb_vch_receiver_t* r = receiver;
    if (!r || (!r->taken && !segment->key)) {
        vch_session_free_segment(session, segment);
        return;
    }
    int64_t now = vch_session_now(session);
    rate_stat_update(&r->rate, segment->len, now);
    uint32_t s = segment->seq;
    if (!r->active || s <= r->base || (r->taken && s > r->highest + VCH_RECEIVER_SEQ_AHEAD_MAX)) {
        vch_session_free_segment(session, segment);
        return;
    }
    if (!r->taken) {
        r->taken = 1;
        if (segment->index < s) {
            r->base = r->highest = s - segment->index - 1;
            r->newest_ts = segment->ts;
        }
    }
    skiplist_remove(r->missing, s);
    if (segment->ts <= (uint64_t)r->newest_ts + VCH_RECEIVER_GAP_TS_MS && r->highest + 1 < s)
        add_missing(session, r, r->highest + 1, s - 1, now);
    uint32_t ts = segment->ts;
    if (buffer_put(session, r->buffer, segment) != 0) {
        vch_session_free_segment(session, segment);
        return;
    }
    if (s == r->base + 1) r->base = s;
    if (s > r->highest) r->highest = s;
    if (ts > r->newest_ts) r->newest_ts = ts;
    vch_receiver_feedback(session, r, VCH_FEEDBACK_SEGMENT);
}

int vch_receiver_get(vch_session_t* session, wb_vch_receiver_t* receiver, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length, uint8_t* codec) {
    *length = 0;
    if (!receiver->active) return -1;
    return buffer_get(session, receiver->buffer, buffer, capacity, length, codec,
                      (uint32_t)skiplist_size(receiver->missing));
}

static uint32_t clamp_u32(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

void vch_receiver_feedback(vch_session_t* session, wb_vch_receiver_t* receiver, int mode) {
    vch_session_t* s = session;
    wb_vch_receiver_t* r = receiver;
    int64_t now = vch_session_now(s);
    int64_t gap = mode == VCH_FEEDBACK_SEGMENT ? VCH_RECEIVER_ACK_AFTER_SEGMENT_MS : VCH_RECEIVER_ACK_FROM_TIMER_MS;
    if (now - r->last_ack_ms <= gap) return;

    uint32_t m = buffer_get_min_seq(s, r->buffer);
    if (m > r->base) {
        skiplist_node_t* n;
        while ((n = skiplist_first(r->missing)) != NULL && (uint32_t)n->key <= m) skiplist_remove(r->missing, n->key);
        r->base = m;
    }
    vch_seg_ack_t ack;
    memset(&ack, 0, sizeof(ack));
    ack.uid = r->uid;
    ack.base = r->base;
    ack.pic_id = r->pic_id;
    int32_t rate = rate_stat_rate(&r->rate, now);
    ack.rate = rate > 0 ? rate : 0;

    uint32_t most = 0;
    if (s->srtt <= VCH_RECEIVER_NACK_SRTT_MAX) {
        uint32_t rv = s->rttvar;
        uint32_t first = s->srtt + rv > VCH_RECEIVER_NACK_WAIT_MIN_MS ? s->srtt + rv : VCH_RECEIVER_NACK_WAIT_MIN_MS;
        uint32_t step = clamp_u32(rv, VCH_RECEIVER_NACK_STEP_MIN_MS, VCH_RECEIVER_NACK_STEP_MAX_MS);
        for (skiplist_node_t* n = skiplist_first(r->missing); n; n = n->forward[0]) {
            if ((uint32_t)n->key <= r->base) continue;
            vch_loss_t* loss = (vch_loss_t*)n->e;
            int64_t wait = (int64_t)first + (int64_t)step * loss->count;
            if (loss->request_ms + wait <= now && loss->count < VCH_RECEIVER_NACK_TRIES && ack.count < VCH_NACK_MAX) {
                ack.seqs[ack.count++] = (uint32_t)n->key;
                loss->request_ms = now;
                loss->count++;
                r->nacks++;
            }
            if (loss->count > most) most = loss->count;
        }
    }
    if (mode == VCH_FEEDBACK_TIMER || ack.count > 0) {
        vch_session_send_segment_ack(s, &ack);
        r->last_ack_ms = now;
    }

    wb_vch_buffer_t* b = r->buffer;
    uint64_t x = (uint64_t)s->srtt + s->rttvar;
    if (most >= 2) x = (most + 8u) * x / 8u;
    uint64_t y = 7ull * b->delay + x;
    uint64_t target = y > VCH_RECEIVER_DELAY_CAP_SUM ? VCH_RECEIVER_DELAY_CAP_MS : y / 8u;
    if (target < b->interval) target = b->interval;
    b->delay = (uint32_t)target;
}

void vch_receiver_timer(vch_session_t* session, wb_vch_receiver_t* receiver) {
    vch_session_t* s = session;
    wb_vch_receiver_t* r = receiver;
    vch_receiver_feedback(s, r, VCH_FEEDBACK_TIMER);
    int64_t now = vch_session_now(s);
    rate_stat_update(&r->rate, 0, now);
    uint32_t a = s->srtt + s->rttvar;
    uint32_t period = a > VCH_RECEIVER_DELAY_PERIOD_MIN_MS ? a : VCH_RECEIVER_DELAY_PERIOD_MIN_MS;
    if (now - r->last_delay_ms <= (int64_t)period) return;
    wb_vch_buffer_t* b = r->buffer;
    if (r->nacks == 0) {
        uint32_t t = b->delay * 7u / 8u;
        b->delay = t > a ? t : a;
    } else if (b->delay > 2u * a) {
        uint32_t t = b->delay * 15u / 16u;
        b->delay = t > a ? t : a;
    }
    r->last_delay_ms = now;
    r->nacks = 0;
}
