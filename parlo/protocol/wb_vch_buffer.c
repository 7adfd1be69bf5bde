/*
 * Collects segments into frames and releases complete frames in order when the playout clock
 * reaches their timestamp. buffer_put files a segment under its frame number and moves the window
 * when a newer frame arrives; buffer_get advances the clock, picks its speed from the amount
 * buffered, and copies out the frame after last_played. Both drop frames through free_slot, which
 * keeps last_played in step, and the range from last_played to newest is the window they share.
 * Accepted segments belong to the buffer until they return to the session's pool.
 */
#include "wb_vch_buffer.h"

#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

/* With srtt 60 and rttvar 20 the result is 100. */
static uint32_t initial_delay(const vch_session_t* s) { return 2u * s->rttvar + s->srtt; }

static vch_frame_slot_t* slot_of(wb_vch_buffer_t* b, uint32_t frame) { return &b->slots[frame % VCH_BUFFER_SLOTS]; }

/* Frames 5 and 1029 share a slot, so the stored number must be compared before a slot is taken to
   be the wanted frame. */
static int holds(const vch_frame_slot_t* slot, uint32_t frame) { return slot->count > 0 && slot->frame == frame; }

/* Returns the slot's segments to the pool and clears it. A freed frame counts as played: the last
 * played frame moves up to it, never back. */
static void free_slot(vch_session_t* s, wb_vch_buffer_t* b, vch_frame_slot_t* slot) {
    if (slot->count > 0) {
        for (int32_t i = 0; i < slot->count; ++i) {
            if (!slot->segs[i]) continue;
            vch_session_free_segment(s, slot->segs[i]);
            b->held--;
        }
        if (slot->frame > b->last_played) {
            b->last_played = slot->frame;
            b->last_played_ts = slot->ts;
        }
    }
    free(slot->segs);
    memset(slot, 0, sizeof(*slot));
}

/* Unlike free_slot this leaves last_played alone, since its callers either reset the position or
   discard the buffer. */
static void free_all(vch_session_t* s, wb_vch_buffer_t* b) {
    for (uint32_t i = 0; i < VCH_BUFFER_SLOTS; ++i) {
        vch_frame_slot_t* slot = &b->slots[i];
        for (int32_t k = 0; k < slot->count; ++k)
            if (slot->segs[k]) vch_session_free_segment(s, slot->segs[k]);
        free(slot->segs);
        memset(slot, 0, sizeof(*slot));
    }
    b->held = 0;
}

wb_vch_buffer_t* open_vch_buffer(vch_session_t* session) {
    wb_vch_buffer_t* b = (wb_vch_buffer_t*)calloc(1, sizeof(*b));
    if (!b) return NULL;
    reset_vch_buffer(session, b);
    /* Replaces the floored delay that reset has just set: a computed delay of 50 stays 50 after
       opening but becomes 100 after a later reset. */
    b->delay = initial_delay(session);
    return b;
}

void close_vch_buffer(vch_session_t* session, wb_vch_buffer_t* buffer) {
    if (!buffer) return;
    free_all(session, buffer);
    free(buffer);
}

/* Also run on the zeroed memory of a new buffer, where each slot is empty and nothing is freed. */
void reset_vch_buffer(vch_session_t* session, wb_vch_buffer_t* buffer) {
    wb_vch_buffer_t* b = buffer;
    free_all(session, b);
    b->last_played = 0;
    b->last_played_ts = 0;
    b->newest = 0;
    b->newest_ts = VCH_BUFFER_NEWEST_TS_RESET;
    b->clock = 0;
    b->clock_update_ms = 0;
    b->interval = VCH_BUFFER_INTERVAL_INITIAL_MS;
    uint32_t d = initial_delay(session);
    b->delay = d > VCH_BUFFER_DELAY_FLOOR_MS ? d : VCH_BUFFER_DELAY_FLOOR_MS;
    b->playing = 0;
    b->speed = 1.0f;
}

static uint32_t clamp_u32(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int buffer_put(vch_session_t* session, wb_vch_buffer_t* buffer, vch_segment_t* segment) {
    wb_vch_buffer_t* b = buffer;
    uint32_t f = segment->frame;
    uint64_t t = segment->ts;
    /* Refuses late frames and repeats of played ones. As last_played starts at 0, frame number 0
       is never accepted. */
    if (f <= b->last_played || segment->count == 0 || segment->index >= segment->count) return -1;
    if (b->held >= VCH_BUFFER_SEGMENTS_MAX) {
        zone_ext_log(ZONE_LOG_WARNING, "buffer_put: buffer full, frame=%u, held=%u", f, b->held);
        return -1;
    }
    if (f > b->newest) {
        if (b->newest != 0) {
            /* Slots about to be reused may still hold frames from a full ring ago. */
            if (f - b->newest >= VCH_BUFFER_SLOTS) {
                for (uint32_t i = 0; i < VCH_BUFFER_SLOTS; ++i) free_slot(session, b, &b->slots[i]);
            } else {
                /* With newest at 2000 and frame 2003 arriving, the slots cleared are those of 977
                   to 979, and if they still held these frames, last_played rises to 979. */
                for (uint32_t x = b->newest + 1; x <= f; ++x) free_slot(session, b, slot_of(b, x));
            }
            /* Missing frames can leave last_played a ring behind. The window then restarts at the
               first buffered key frame, or past newest if there is none. With last_played 100,
               frame 1125 arriving and a key at 300, frames up to 299 are given up. The explicit
               assignments are needed because free_slot advances only over frames that were held. */
            if (f - b->last_played >= VCH_BUFFER_SLOTS) {
                uint32_t key = 0;
                for (uint32_t x = b->last_played + 1; x < b->newest; ++x) {
                    vch_frame_slot_t* slot = slot_of(b, x);
                    if (holds(slot, x) && slot->key) {
                        key = x;
                        break;
                    }
                }
                uint32_t end = key ? key : b->newest + 1;
                for (uint32_t x = b->last_played + 1; x < end; ++x) free_slot(session, b, slot_of(b, x));
                if (key && b->last_played < key - 1) b->last_played = key - 1;
                if (!key && b->last_played < b->newest) b->last_played = b->newest;
            }
            /* Still a ring or more ahead: everything older is gone, so the frame starts the window. */
            if (f - b->last_played >= VCH_BUFFER_SLOTS) {
                b->last_played = f - 1;
                b->last_played_ts = t;
            }
        } else if (b->last_played == 0) {
            /* The first frame seen starts the stream whatever its number; lower numbers arriving
               afterwards count as late. */
            b->last_played = f - 1;
            b->last_played_ts = t;
        }
        /* Average spacing since the previous newest frame: from frame 10 at 1000 ms to frame 12 at
           1080 ms gives 40 ms. */
        if (t > b->newest_ts)
            b->interval = clamp_u32((uint32_t)((t - b->newest_ts) / (f - b->newest)), VCH_BUFFER_INTERVAL_MIN_MS,
                                    VCH_BUFFER_INTERVAL_MAX_MS);
        b->newest_ts = t;
        b->newest = f;
    }
    vch_frame_slot_t* slot = slot_of(b, f);
    if (slot->count > 0 && slot->frame != f) return -1;
    /* The first segment fixes how many the frame expects, and later ones are checked against that
       number. */
    if (slot->count == 0) {
        slot->segs = (vch_segment_t**)calloc(segment->count, sizeof(vch_segment_t*));
        if (!slot->segs) return -1;
        slot->count = segment->count;
        slot->held = 0;
    }
    slot->frame = f;
    slot->key = segment->key;
    slot->codec = segment->codec;
    slot->ts = t;
    /* On a duplicate index the segment already stored stays and the new one goes back to the
       caller. */
    if (segment->index >= slot->count || slot->segs[segment->index]) return -1;
    slot->segs[segment->index] = segment;
    slot->held++;
    b->held++;
    return 0;
}

static int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }

int buffer_get(vch_session_t* session, wb_vch_buffer_t* buffer, uint8_t* out, uint32_t capacity, uint32_t* length,
               uint8_t* codec, uint32_t missing) {
    wb_vch_buffer_t* b = buffer;
    int64_t now = vch_session_now(session);
    *codec = 0;
    *length = 0;
    /* Starts the clock about where the last played frame would lie: newest 5 at 1200 ms, last
       played 0 and an interval of 40 give 1200 - 200 = 1000. */
    if (!b->playing && b->newest > b->last_played) {
        b->playing = 1;
        b->clock_update_ms = now;
        vch_frame_slot_t* n = slot_of(b, b->newest);
        int64_t ts = holds(n, b->newest) ? (int64_t)n->ts : (int64_t)b->newest_ts;
        int64_t span = (int64_t)(b->newest - b->last_played) * b->interval;
        b->clock = ts > span ? ts - span : ts;
    }
    if (!b->playing) return -1;

    int64_t d = (int64_t)(b->delay > b->interval ? b->delay : b->interval);
    int64_t last_passed_ts = 0;
    /* Measures how much lies ahead of the first partly received frame. A wholly missing frame does
       not stop the walk, but if it is the last one passed, the amount counts as 0. The test x != 0
       ends the loop when the number wraps. */
    for (uint32_t x = b->last_played + 1; x <= b->newest && x != 0; ++x) {
        vch_frame_slot_t* slot = slot_of(b, x);
        int present = holds(slot, x);
        if (present && slot->held > 0 && slot->held < slot->count) break;
        last_passed_ts = present ? (int64_t)slot->ts : 0;
    }
    int64_t buffered = 0;
    if (b->last_played_ts != 0 && last_passed_ts > (int64_t)b->last_played_ts)
        buffered = last_passed_ts - (int64_t)b->last_played_ts;

    int64_t interval = b->interval;
    b->speed = 1.0f;
    /* Losses with little buffered slow the clock to stretch the reserve; a large reserve speeds it
       up. At an interval of 40, missing segments and 120 ms buffered give 0.6, since 120 is below
       160. */
    if (missing > 0 && buffered < 4 * interval)
        b->speed = VCH_BUFFER_SLOW_SPEED;
    else if (buffered > max64(d, VCH_BUFFER_FAST_MIN_MS) && buffered >= max64(2 * interval, VCH_BUFFER_FAST_MIN_MS))
        b->speed = VCH_BUFFER_FAST_SPEED;
    /* Shorter gaps are left to accumulate, so truncation to whole milliseconds does not eat the
       progress of frequent calls. Ten milliseconds at speed 0.6 add 6. */
    if (now - b->clock_update_ms >= VCH_BUFFER_CLOCK_STEP_MS) {
        b->clock += (int64_t)((float)(now - b->clock_update_ms) * b->speed);
        b->clock_update_ms = now;
    }

    /* Far behind the stream: jump to the first buffered key frame. */
    int64_t skip = (int64_t)clamp_u32(2u * b->delay, VCH_BUFFER_SKIP_MIN_MS, VCH_BUFFER_SKIP_MAX_MS);
    vch_frame_slot_t* newest = slot_of(b, b->newest);
    int64_t newest_slot_ts = holds(newest, b->newest) ? (int64_t)newest->ts : (int64_t)b->newest_ts;
    if (newest_slot_ts > (int64_t)b->last_played_ts + skip) {
        uint32_t key = 0;
        /* Begins one past the next frame, because a key frame that is next anyway needs no jump. */
        for (uint32_t k = b->last_played + 2; k < b->newest; ++k) {
            vch_frame_slot_t* slot = slot_of(b, k);
            if (holds(slot, k) && slot->key) {
                key = k;
                break;
            }
        }
        if (key) {
            for (uint32_t x = b->last_played + 1; x < key; ++x) {
                vch_frame_slot_t* slot = slot_of(b, x);
                if (holds(slot, x)) b->clock = (int64_t)slot->ts;
                free_slot(session, b, slot);
            }
            b->last_played = key - 1;
        }
    }

    uint32_t candidate = b->last_played + 1;
    vch_frame_slot_t* slot = slot_of(b, candidate);
    /* An incomplete next frame holds up playout here until it fills or the window moves past it.
       Equal counts also guarantee that no pointer in segs is NULL below. */
    if (!holds(slot, candidate) || slot->held != slot->count) return -1;
    int64_t t = (int64_t)slot->ts;
    /* The clock lags far behind the frame, so it is moved to d before it. With d 100, clock 1000,
       frame 1600 and newest 1800 it becomes 1500. */
    if (t + d < (int64_t)b->newest_ts && t > b->clock + max64(2 * d, VCH_BUFFER_FAR_BEHIND_MS)) {
        b->clock = t - d;
        return -1;
    }
    /* A frame ahead of the clock waits, unless more than four delays are buffered. */
    if (t > b->clock && !(buffered > 4 * d)) return -1;

    uint32_t total = 0;
    for (int32_t i = 0; i < slot->count; ++i) total += slot->segs[i]->len;
    if (total > capacity) {
        zone_ext_log(ZONE_LOG_WARNING, "buffer_get: frame larger than the buffer, frame=%u, length=%u, capacity=%u",
                     candidate, total, capacity);
        *length = total;
        return -1;
    }
    uint32_t at = 0;
    for (int32_t i = 0; i < slot->count; ++i) {
        memcpy(out + at, slot->segs[i]->payload, slot->segs[i]->len);
        at += slot->segs[i]->len;
    }
    *codec = slot->codec;
    /* Realigns the clock after playing: close to the newest frame if it lags by more than 4 * d,
       slightly ahead of this frame if plenty is buffered, otherwise on it. With d 100, clock 1000
       and newest 1500, it becomes 1300. */
    if (b->clock + 4 * d < (int64_t)b->newest_ts)
        b->clock = (int64_t)b->newest_ts - 2 * d;
    else if (2 * interval < buffered)
        b->clock = t + VCH_BUFFER_CATCH_UP_MS;
    else
        b->clock = t;
    /* Marks the frame as played and clears the slot, so the codec has to be read before. */
    free_slot(session, b, slot);
    *length = total;
    return 0;
}

uint32_t buffer_get_min_seq(vch_session_t* session, wb_vch_buffer_t* buffer) {
    (void)session;
    uint32_t next = buffer->last_played + 1;
    vch_frame_slot_t* slot = slot_of(buffer, next);
    if (!holds(slot, next) || slot->held == 0) return 0;
    for (int32_t i = 0; i < slot->count; ++i) {
        const vch_segment_t* seg = slot->segs[i];
        /* Relies on consecutive numbers within a frame: seq 205 at index 3 means the frame starts
           at 202, giving 201. The comparison prevents the unsigned subtraction from wrapping. */
        if (seg) return seg->seq > seg->index ? seg->seq - seg->index - 1 : 0;
    }
    return 0;
}
