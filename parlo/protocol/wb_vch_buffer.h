#pragma once
/* Jitter buffer of one remote stream: 1024 frame slots addressed by frame number, reassembly of the
 * segments, and playout of complete frames in order at the pace of its own clock. Runs with the session
 * mutex held. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_vch_msg.h"
#include "wb_vch_session.h"

PARLO_BEGIN_DECLS

#define VCH_BUFFER_SLOTS 1024
#define VCH_BUFFER_INTERVAL_MIN_MS 20
#define VCH_BUFFER_INTERVAL_MAX_MS 200
#define VCH_BUFFER_INTERVAL_INITIAL_MS 100
#define VCH_BUFFER_DELAY_FLOOR_MS 100
#define VCH_BUFFER_NEWEST_TS_RESET 100
/* Skip-ahead threshold: twice the delay target kept within these. */
#define VCH_BUFFER_SKIP_MIN_MS 4000
#define VCH_BUFFER_SKIP_MAX_MS 6000
#define VCH_BUFFER_CLOCK_STEP_MS 5
#define VCH_BUFFER_SLOW_SPEED 0.6f
#define VCH_BUFFER_FAST_SPEED 1.2f
#define VCH_BUFFER_FAST_MIN_MS 80
#define VCH_BUFFER_FAR_BEHIND_MS 500
#define VCH_BUFFER_CATCH_UP_MS 10
/* Segments one stream holds at most (about 15 MB). */
#define VCH_BUFFER_SEGMENTS_MAX 16384

typedef struct vch_frame_slot_s {
    uint32_t frame;
    uint64_t ts;
    uint32_t key;
    uint8_t codec;
    int32_t count; /* expected segments; 0 = empty */
    int32_t held;
    vch_segment_t** segs;
} vch_frame_slot_t;

typedef struct wb_vch_buffer_s {
    vch_frame_slot_t slots[VCH_BUFFER_SLOTS];
    uint32_t last_played;
    uint64_t last_played_ts;
    uint32_t newest;
    uint64_t newest_ts;
    uint32_t interval;
    uint32_t delay;
    int playing;
    int64_t clock;
    int64_t clock_update_ms;
    float speed;
    uint32_t held;
} wb_vch_buffer_t;

wb_vch_buffer_t* open_vch_buffer(vch_session_t* session);
void close_vch_buffer(vch_session_t* session, wb_vch_buffer_t* buffer);
void reset_vch_buffer(vch_session_t* session, wb_vch_buffer_t* buffer);
/* 0 when the buffer keeps the segment, -1 when refused (the caller returns it to the pool). */
int buffer_put(vch_session_t* session, wb_vch_buffer_t* buffer, vch_segment_t* segment);
/* 0 with the next playable frame copied into `out` (at most `capacity` bytes); -1 with length 0 when
 * none is playable; -1 with the frame's length when it needs more than `capacity` (it stays). */
int buffer_get(vch_session_t* session, wb_vch_buffer_t* buffer, uint8_t* out, uint32_t capacity, uint32_t* length,
               uint8_t* codec, uint32_t missing);
/* The sequence number before the next frame to play (0 when that frame holds nothing yet): every
 * number up to it belongs to frames already played or given up. */
uint32_t buffer_get_min_seq(vch_session_t* session, wb_vch_buffer_t* buffer);

PARLO_END_DECLS
