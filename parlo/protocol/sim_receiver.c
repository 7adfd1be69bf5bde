/*
 * Rebuilds the frames of one recorded video stream from its segments and paces their release.
 * sim_receiver_put files each accepted segment in a ring slot and tracks the newest frame;
 * sim_receiver_get runs the stream clock and copies out the frame after `last` once it is due.
 * Both share `last`, and both may move it ahead to a key frame when too much video has piled up. A
 * receiver takes segments only after sim_receiver_active has given it a non-zero uid, and then
 * waits for a key frame.
 */
#include "sim_receiver.h"

#include <stdlib.h>
#include <string.h>

#include "sim_vch.h"
#include "su_platform.h"
#include "wb_zone_log.h"

/* The reader's thread changes its state outside its mutex too (the end of the file): read it atomically. */
static uint32_t reader_state(const struct replayer_s* reader) {
    /* A null reader counts as idle, a state in which sim_receiver_put frees the segments it is
       handed. */
    return reader ? __atomic_load_n(&reader->state, __ATOMIC_ACQUIRE) : REP_IDLE;
}

static uint32_t delay_of(const sim_buffer_t* b) { return b->interval > b->delay ? b->interval : b->delay; }

/* Frames 256 apart share a slot, for example 5 and 261, so a caller that needs one exact frame
   must also compare the slot's frame number. */
static sim_slot_t* slot_of(sim_buffer_t* b, uint32_t frame) { return &b->slots[frame % SIM_BUFFER_SLOTS]; }

/* `count` must still be the length of `segs` here. Entries of segments that have not arrived are
   null, which free accepts. */
static void free_segments(sim_slot_t* s) {
    if (s->segs) {
        for (uint32_t i = 0; i < s->count; ++i) free(s->segs[i]);
        free(s->segs);
        s->segs = NULL;
    }
}

/* Its frame number stays: a slot that was dropped still tells which frame it last held. */
static void drop_slot(sim_buffer_t* b, sim_slot_t* s) {
    free_segments(s);
    /* Dropping a slot also moves the output position to that slot's frame, even backwards when the
       slot is an old one; callers that sweep old slots have to restore `last`. */
    b->last = s->frame;
    b->last_ts = s->ts;
    s->ts = 0;
    s->key = 0;
    s->codec = 0;
    s->count = 0;
}

static void sim_reset_buffer(sim_buffer_t* b) {
    for (uint32_t i = 0; i < SIM_BUFFER_SLOTS; ++i) drop_slot(b, &b->slots[i]);
    /* The sweep above leaves `last` and `last_ts` at what the slots held, so both can be cleared
       only after it. */
    b->last = 0;
    b->newest = 0;
    b->clock = 0;
    b->tick = 0;
    b->last_ts = 0;
    b->newest_ts = SIM_NEWEST_TS_RESET;
    b->interval = SIM_INTERVAL_INITIAL_MS;
    b->delay = SIM_DELAY_FLOOR_MS;
    b->started = 0;
    b->pace = 1.0f;
}

sim_receiver_t* sim_receiver_create(struct replayer_s* reader) {
    (void)reader;
    sim_receiver_t* r = (sim_receiver_t*)calloc(1, sizeof(*r));
    if (!r) return NULL;
    r->buffer = (sim_buffer_t*)calloc(1, sizeof(*r->buffer));
    if (!r->buffer) {
        free(r);
        return NULL;
    }
    r->buffer->interval = SIM_INTERVAL_INITIAL_MS;
    r->buffer->delay = SIM_DELAY_FLOOR_MS;
    r->buffer->pace = 1.0f;
    return r;
}

/* The reader is not touched, so the stream list can destroy a receiver with a null one. */
void sim_receiver_destroy(struct replayer_s* reader, sim_receiver_t* receiver) {
    (void)reader;
    if (!receiver) return;
    if (receiver->buffer) {
        for (uint32_t i = 0; i < SIM_BUFFER_SLOTS; ++i) free_segments(&receiver->buffer->slots[i]);
        free(receiver->buffer);
    }
    free(receiver);
}

/* The uid becomes 0, so the receiver refuses segments and gives out nothing until
   sim_receiver_active is called again. */
void sim_receiver_reset(struct replayer_s* reader, sim_receiver_t* receiver) {
    (void)reader;
    if (!receiver) return;
    sim_reset_buffer(receiver->buffer);
    receiver->uid = 0;
    receiver->max_seq = 0;
}

void sim_receiver_active(struct replayer_s* reader, sim_receiver_t* receiver, uint32_t uid, uint8_t pic_id) {
    (void)reader;
    if (!receiver) return;
    receiver->uid = uid;
    receiver->pic_id = pic_id;
    receiver->max_seq = 0;
}

/* The first key-frame slot among the frame numbers from..to (0 when none). */
static uint32_t find_key(sim_buffer_t* b, uint32_t from, uint32_t to) {
    for (uint32_t f = from; f <= to && f >= from; ++f) {
        sim_slot_t* s = slot_of(b, f);
        /* The frame number is compared because the slot may hold a frame from another turn of the
           ring. The test for UINT32_MAX below ends the search before f wraps to 0. */
        if (s->count && s->key && s->frame == f) return f;
        if (f == UINT32_MAX) break;
    }
    return 0;
}

/* Moves the output past every frame before key frame k, the stream clock following the dropped ones. */
static void skip_to(sim_buffer_t* b, uint32_t k) {
    for (uint32_t f = b->last + 1; f < k; ++f) {
        sim_slot_t* s = slot_of(b, f);
        b->clock = s->ts;
        if (s->count) drop_slot(b, s);
    }
    /* Empty slots do not move `last`, so it is set here: the next frame to give out is then k
       itself. */
    b->last = k - 1;
}

void sim_receiver_put(struct replayer_s* reader, sim_receiver_t* receiver, vch_segment_t* g) {
    if (!g) return;
    uint32_t state = reader_state(reader);
    if (!receiver || receiver->uid == 0 || (state != REP_SEEKING && state != REP_PLAYING)) {
        free(g);
        return;
    }
    sim_buffer_t* b = receiver->buffer;
    if (receiver->max_seq == 0) {
        if (!g->key) {
            free(g);
            return;
        }
        /* seq minus index is the number of the frame's first segment, and one less is the segment
           before it: seq 50 with index 2 gives 47. The test keeps the subtraction from wrapping. */
        if (g->seq > g->index) receiver->max_seq = g->seq - g->index - 1u;
    }
    uint32_t f = g->frame;
    if (f <= b->last) {
        free(g);
        return;
    }
    if (f > b->newest) {
        if (b->newest != 0) {
            /* Slots the new frame numbers reuse; a span of 256 or more covers the whole ring. */
            uint64_t span = (uint64_t)f - b->newest;
            uint32_t n = span >= SIM_BUFFER_SLOTS ? SIM_BUFFER_SLOTS : (uint32_t)span;
            uint32_t last_before = b->last;
            for (uint32_t i = 1; i <= n; ++i) {
                sim_slot_t* s = slot_of(b, b->newest + i);
                if (s->count) drop_slot(b, s);
            }
            /* Dropping must not move the output backwards. */
            if (b->last < last_before) b->last = last_before;
            /* The ring is about to overrun the output: with `last` at 10 this starts at frame 266.
               Output moves on to the first stored key frame, or to the newest frame when there is
               none. */
            if ((uint64_t)f >= (uint64_t)b->last + SIM_BUFFER_SLOTS) {
                uint32_t k = b->newest > 1 ? find_key(b, b->last + 1, b->newest - 1) : 0;
                if (k == 0) k = b->newest > b->last + 1 ? b->newest : b->last + 1;
                for (uint32_t x = b->last + 1; x < k; ++x) {
                    sim_slot_t* s = slot_of(b, x);
                    if (s->count) drop_slot(b, s);
                }
            }
        } else if (b->last == 0) {
            /* The first frame of a stream becomes the next one to give out, whatever its number,
               and the waiting span starts at its own time stamp. */
            b->last = f - 1;
            b->last_ts = g->ts;
        }
        if (g->ts > b->newest_ts) {
            /* Average spacing over the frame numbers passed: 400 ms from frame 10 to frame 14 give
               100 ms. f is above `newest` here, so the divisor is not zero. */
            uint32_t iv = (uint32_t)((g->ts - b->newest_ts) / (f - b->newest));
            if (iv < SIM_INTERVAL_MIN_MS) iv = SIM_INTERVAL_MIN_MS;
            if (iv > SIM_INTERVAL_MAX_MS) iv = SIM_INTERVAL_MAX_MS;
            b->interval = iv;
        }
        b->newest_ts = g->ts;
        b->newest = f;
        if (b->last_ts + SIM_ARRIVAL_SPAN_MS < g->ts && f > 1) {
            /* The search starts at `last` + 2 because a key frame at `last` + 1 is the next output
               anyway. Frame f is left out, as it is not stored yet. */
            uint32_t k = find_key(b, b->last + 2, f - 1);
            if (k) skip_to(b, k);
        }
    }
    if (f <= b->last) { /* the catch-up went past it */
        free(g);
        return;
    }
    sim_slot_t* s = slot_of(b, f);
    s->frame = f;
    s->key = g->key;
    s->codec = g->codec;
    s->ts = g->ts;
    /* The first segment of a frame fixes the segment count. The zeroed array marks the others as
       not arrived, and later segments with a duplicate or out-of-range index are freed. */
    if (s->count == 0) {
        if (g->count == 0 || g->index >= g->count) {
            free(g);
            return;
        }
        s->segs = (vch_segment_t**)calloc(g->count, sizeof(*s->segs));
        if (!s->segs) {
            free(g);
            return;
        }
        s->count = g->count;
        s->segs[g->index] = g;
    } else if (g->index >= s->count || s->segs[g->index]) {
        free(g);
        return;
    } else {
        s->segs[g->index] = g;
    }
    if (g->seq > receiver->max_seq) receiver->max_seq = g->seq;
}

int sim_receiver_get(struct replayer_s* reader, sim_receiver_t* receiver, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length_out, uint8_t* codec_out) {
    if (codec_out) *codec_out = 0;
    if (!receiver || receiver->uid == 0) return -1;
    if (length_out) *length_out = 0;
    sim_buffer_t* b = receiver->buffer;
    uint32_t state = reader_state(reader);
    uint32_t d = delay_of(b);
    uint64_t now = su_cur_time();
    if (b->started && b->newest <= b->last) b->started = 0; /* ran dry: it must fill again */
    if (!b->started) {
        if (b->newest <= b->last + 1) return -1;
        sim_slot_t* first = slot_of(b, b->last + 1);
        sim_slot_t* newest = slot_of(b, b->newest);
        /* Output starts only when the stored video spans more than d: with d at 200 and the first
           frame at 1000, the newest must lie above 1200. */
        if (!(newest->ts > first->ts + d)) return -1;
        b->started = 1;
        b->tick = now;
        /* The clock starts one interval back per waiting frame: newest 20 at 2000 ms, `last` 9 and
           interval 100 give 10 frames, so 1000 ms. */
        uint64_t back = (uint64_t)(b->newest - b->last - 1) * b->interval;
        b->clock = newest->ts > back ? newest->ts - back : 0;
    }
    uint64_t tn = slot_of(b, b->newest)->ts;
    float factor = 1.0f;
    if (state == REP_PLAYING) {
        /* The pace keeps the stored span near d. With d at 200, a span under 200 ms plays at 0.8,
           over 400 at 1.4, over 300 at 1.2 and otherwise at 1.0; the test for 2d must come before
           the one for 1.5d. */
        if (b->last_ts + d > b->newest_ts)
            factor = 0.8f;
        else if (b->last_ts + 2u * d < b->newest_ts)
            factor = 1.4f;
        else if (b->last_ts + d * 3u / 2u < b->newest_ts)
            factor = 1.2f;
    }
    b->pace = factor;
    if (now >= b->tick + SIM_CLOCK_STEP_MS) {
        if (state == REP_PLAYING) b->clock += (uint64_t)((float)(now - b->tick) * factor);
        /* The tick moves on even when the clock stands, so time spent outside playing is not added
           later. */
        b->tick = now;
    }
    if (state == REP_PAUSED) return -1;
    if (tn > b->last_ts + SIM_OUTPUT_SPAN_MS && b->newest > 1) {
        uint32_t k = find_key(b, b->last + 2, b->newest - 1);
        if (k) skip_to(b, k);
    }
    sim_slot_t* c = slot_of(b, b->last + 1);
    if (c->count == 0) return -1;
    if (c->frame != b->last + 1 && !c->key) return -1;
    uint64_t total = 0;
    for (uint32_t i = 0; i < c->count; ++i) {
        if (!c->segs[i]) return -1;
        total += c->segs[i]->len;
    }
    uint64_t t = c->ts;
    uint64_t p = b->clock;
    /* The clock lies more than a second behind while more than d is stored. With t 9000, tn 10000,
       d 200 and p 7000 it jumps to 9800, and the frame is due on a later call. */
    if (t + d < tn && t > p + 1000u) {
        b->clock = tn - d;
        return -1;
    }
    /* A frame ahead of the clock waits, unless more than 4d of video is stored behind it; then it
       goes out early to shorten the backlog. */
    if (t > p && tn - t <= 4u * (uint64_t)d) return -1;
    if (total > capacity || !buffer) {
        if (length_out) *length_out = (uint32_t)total;
        return -1;
    }
    uint32_t at = 0;
    for (uint32_t i = 0; i < c->count; ++i) {
        memcpy(buffer + at, c->segs[i]->payload, c->segs[i]->len);
        at += c->segs[i]->len;
    }
    if (length_out) *length_out = at;
    if (codec_out) *codec_out = c->codec;
    /* The clock is tied to the frame just given out, with 5 ms on top while the stored span
       exceeds d minus the interval. drop_slot comes last because it clears the time stamp and
       codec and advances `last`. */
    b->clock = (t + d < tn + b->interval) ? t + 5u : t;
    drop_slot(b, c);
    return 0;
}

void sim_receiver_sync(struct replayer_s* reader, sim_receiver_t* receiver) {
    (void)reader;
    (void)receiver;
    zone_ext_log(0, "sim sync, ts = %llu\n", (unsigned long long)su_cur_time());
}
