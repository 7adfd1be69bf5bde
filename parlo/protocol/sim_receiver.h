#pragma once
/* Frame ring of one replayed video stream: the segments of a recorded stream are reassembled into frames
 * and handed to the replay's video player at the pace of the stream's own clock, which the reader's state
 * steers (it runs while playing, stands while paused, and nothing is taken out while seeking). Every call
 * runs under the reader's mutex; the ring has no lock of its own. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_vch_msg.h"

PARLO_BEGIN_DECLS

struct replayer_s;

#define SIM_BUFFER_SLOTS 256
#define SIM_INTERVAL_INITIAL_MS 100
#define SIM_INTERVAL_MIN_MS 20
#define SIM_INTERVAL_MAX_MS 200
#define SIM_DELAY_FLOOR_MS 200
#define SIM_NEWEST_TS_RESET 100
/* Stored video spanning more than this is cut back to the next key frame on arrival. */
#define SIM_ARRIVAL_SPAN_MS 8000
/* A newest frame this far ahead of the last one given out skips the output to the next key frame. */
#define SIM_OUTPUT_SPAN_MS 4000
#define SIM_CLOCK_STEP_MS 5

typedef struct sim_slot_s {
    uint32_t frame;
    uint64_t ts;
    uint32_t key;
    uint8_t codec;
    uint32_t count; /* 0: empty */
    vch_segment_t** segs;
} sim_slot_t;

typedef struct sim_buffer_s {
    uint32_t last;      /* last frame given out or dropped */
    uint32_t newest;    /* newest frame received */
    uint64_t clock;     /* stream clock, in the stream's time-stamp milliseconds */
    uint64_t tick;      /* wall-clock milliseconds of the last clock update */
    uint64_t last_ts;   /* time stamp of the last frame given out or dropped */
    uint32_t newest_ts; /* time stamp of the newest frame received */
    uint32_t interval;
    uint32_t delay;
    uint32_t started;
    float pace;
    sim_slot_t slots[SIM_BUFFER_SLOTS];
} sim_buffer_t;

typedef struct sim_receiver_s {
    uint32_t max_seq; /* 0: waiting for the first key frame */
    uint32_t uid;     /* 0: inactive */
    uint8_t pic_id;
    sim_buffer_t* buffer;
} sim_receiver_t;

sim_receiver_t* sim_receiver_create(struct replayer_s* reader);
void sim_receiver_destroy(struct replayer_s* reader, sim_receiver_t* receiver);
void sim_receiver_reset(struct replayer_s* reader, sim_receiver_t* receiver);
void sim_receiver_active(struct replayer_s* reader, sim_receiver_t* receiver, uint32_t uid, uint8_t pic_id);
/* Takes ownership of a heap segment (malloc): kept in the ring or freed. */
void sim_receiver_put(struct replayer_s* reader, sim_receiver_t* receiver, vch_segment_t* segment);
/* 0 with the next due frame copied into `buffer` (`capacity` bytes); -1 with length 0 when none is due
 * (length not written when the receiver is inactive); -1 with the frame's length when it needs more than
 * `capacity` (the frame stays). */
int sim_receiver_get(struct replayer_s* reader, sim_receiver_t* receiver, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length_out, uint8_t* codec_out);
void sim_receiver_sync(struct replayer_s* reader, sim_receiver_t* receiver);

PARLO_END_DECLS
