#pragma once
/* Video receiver of one remote stream (publishing uid and picture): takes its segments, reports losses
 * and progress with VCH_SEG_ACK, and hands complete frames out of its jitter buffer. Runs with the
 * session mutex held. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_skiplist.h"
#include "wb_vch_buffer.h"
#include "wb_vch_pacer.h"
#include "wb_vch_session.h"

PARLO_BEGIN_DECLS

/* Segments further ahead of the highest seen are refused. */
#define VCH_RECEIVER_SEQ_AHEAD_MAX 2000u
/* Gaps are noted only for segments at most this far ahead in stream time. */
#define VCH_RECEIVER_GAP_TS_MS 4000u
/* Acknowledgements after a segment, and from the timer, at least this far apart. */
#define VCH_RECEIVER_ACK_AFTER_SEGMENT_MS 30
#define VCH_RECEIVER_ACK_FROM_TIMER_MS 200
/* Above this round trip no number is requested again. */
#define VCH_RECEIVER_NACK_SRTT_MAX 1499u
#define VCH_RECEIVER_NACK_WAIT_MIN_MS 30u
#define VCH_RECEIVER_NACK_STEP_MIN_MS 10u
#define VCH_RECEIVER_NACK_STEP_MAX_MS 100u
/* A number is requested at most this many times. */
#define VCH_RECEIVER_NACK_TRIES 15u
#define VCH_RECEIVER_DELAY_CAP_MS 1200u
#define VCH_RECEIVER_DELAY_CAP_SUM 9607u
#define VCH_RECEIVER_DELAY_PERIOD_MIN_MS 500u
/* Missing numbers one stream keeps at most; past it the oldest are given up first. */
#define VCH_RECEIVER_MISSING_MAX 8192u

enum vch_feedback_mode { VCH_FEEDBACK_SEGMENT = 0, VCH_FEEDBACK_TIMER = 1 };

typedef struct vch_loss_s {
    int64_t request_ms;
    uint32_t count;
} vch_loss_t;

typedef struct wb_vch_receiver_s {
    uint32_t uid;
    uint8_t pic_id;
    int active;
    int taken; /* a segment was taken since activation */
    uint32_t base;
    uint32_t highest;
    uint32_t newest_ts;
    skiplist_t* missing; /* sequence number -> loss record; owns them */
    uint32_t nacks;
    int64_t last_ack_ms;
    int64_t last_delay_ms;
    rate_stat_t rate;
    wb_vch_buffer_t* buffer;
} wb_vch_receiver_t;

wb_vch_receiver_t* open_vch_receiver(vch_session_t* session);
void close_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver);
void reset_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver);
int active_vch_receiver(vch_session_t* session, wb_vch_receiver_t* receiver, uint32_t uid, uint8_t pic_id);
/* Takes one decoded segment from the session's pool: the receiver keeps it or returns it. */
void vch_receiver_put(vch_session_t* session, wb_vch_receiver_t* receiver, vch_segment_t* segment);
int vch_receiver_get(vch_session_t* session, wb_vch_receiver_t* receiver, uint8_t* buffer, uint32_t capacity,
                     uint32_t* length, uint8_t* codec);
void vch_receiver_timer(vch_session_t* session, wb_vch_receiver_t* receiver);
void vch_receiver_feedback(vch_session_t* session, wb_vch_receiver_t* receiver, int mode);

PARLO_END_DECLS
