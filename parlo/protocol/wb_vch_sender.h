#pragma once
/* Video sender: publishes one local picture stream. It runs the publish and release handshakes, cuts
 * frames into segments, keeps sent segments for retransmission and resends those receivers report
 * missing, adds parity packets, optionally spaces its output with a pacer, estimates loss and bit rate
 * and reports rate changes. Every function runs with the session mutex held. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_flex_fec.h"
#include "wb_list.h"
#include "wb_skiplist.h"
#include "wb_vch_msg.h"
#include "wb_vch_pacer.h"
#include "wb_vch_session.h"

PARLO_BEGIN_DECLS

enum vch_sender_state {
    VCH_SENDER_IDLE = 0,
    VCH_SENDER_PUBLISHING = 1,
    VCH_SENDER_NORMAL = 2,
    VCH_SENDER_PAUSED = 3,
    VCH_SENDER_RESUMED = 4,
    VCH_SENDER_RELEASING = 5
};

/* Rates in bytes per second unless named otherwise. */
#define VCH_SENDER_RATE_FLOOR 8000u
#define VCH_SENDER_MIN_RATE_FLOOR 4000u
#define VCH_SENDER_ESTIMATE_INITIAL_BPS 160000u
/* Below this measured send rate (bits per second) frames are cut finer and protected more. */
#define VCH_SENDER_LOW_RATE_BPS 180000
#define VCH_SENDER_LOW_RATE_SEGMENT 500u
#define VCH_SENDER_LOW_RATE_PROTECTION 80u
#define VCH_SENDER_SEGMENT 850u
#define VCH_SENDER_PACER_LIMIT_MS 500u
/* Size the pacer counts for a segment and a parity packet besides their bytes. */
#define VCH_SENDER_SEGMENT_OVERHEAD 32u
#define VCH_SENDER_PARITY_OVERHEAD 48u
/* Segments older than this much stream time are not resent, and are dropped after the second. */
#define VCH_SENDER_RESEND_AGE_MS 3500u
#define VCH_SENDER_KEEP_MS 4000u
#define VCH_SENDER_PARITY_KEEP_MS 1333u
#define VCH_SENDER_LOSS_PERIOD_MS 2000
#define VCH_SENDER_LOSS_MIN_SENT 10u
/* Rate control. */
#define VCH_SENDER_ADJUST_MIN_REPORT_BPS 80000
#define VCH_SENDER_ADJUST_INTERVAL_MS 200
#define VCH_SENDER_ADJUST_HEADROOM 1.4142f
#define VCH_SENDER_LOSS_HIGH 4u
#define VCH_SENDER_STEP_BELOW_BPS 512000u
#define VCH_SENDER_STEP_SMALL_BPS 16000u
#define VCH_SENDER_STEP_UPTO_BPS 12800031u
#define VCH_SENDER_STEP_LARGE_BPS 400000u
#define VCH_SENDER_PROTECTION_STEP 3u
#define VCH_SENDER_PROTECTION_MAX 30u
/* Resend guard from the smoothed round trip. */
#define VCH_SENDER_GUARD_SHORT_MS 30u
#define VCH_SENDER_GUARD_LONG_MS 50u
#define VCH_SENDER_GUARD_SRTT_LOW 60u
#define VCH_SENDER_GUARD_SRTT_HIGH 101u

typedef struct wb_vch_sender_s {
    uint8_t pic_id;
    uint8_t attempts;
    int64_t last_control_ms;
    int state;
    uint32_t seq;
    uint32_t frame;
    uint32_t trans_id;
    uint32_t frame_time;
    skiplist_t* store;   /* transmission id -> segment; owns them */
    skiplist_t* index;   /* sequence number -> the same segments */
    skiplist_t* parities; /* transmission id -> parity record; owns them (pacer only) */
    uint32_t period_sent;
    uint32_t period_resent;
    int64_t last_loss_ms;
    uint8_t loss;
    int normal;
    rate_stat_t rate;
    uint32_t max_rate;
    uint32_t start_rate;
    uint32_t min_rate;
    uint32_t estimate; /* bits per second */
    int64_t last_adjust_ms;
    uint8_t protection;
    uint32_t segment_size;
    pacer_t* pacer;
    flex_fec_sender_t* fec;
    list_t* fec_out;
    vch_session_t* session;
} wb_vch_sender_t;

wb_vch_sender_t* open_vch_sender(vch_session_t* session);
void close_vch_sender(vch_session_t* session, wb_vch_sender_t* sender);
void reset_vch_sender(vch_session_t* session, wb_vch_sender_t* sender);
int vch_sender_publish(vch_session_t* session, wb_vch_sender_t* sender, uint8_t pic_id, uint32_t min_rate,
                       uint32_t max_rate, uint32_t start_rate);
int vch_sender_on_publish_ack(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_release(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_on_release_ack(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_set_bitrate(vch_session_t* session, wb_vch_sender_t* sender, uint32_t min_rate, uint32_t max_rate,
                            uint32_t start_rate);
int vch_sender_scope(vch_session_t* session, uint32_t scope);
int vch_sender_put(vch_session_t* session, wb_vch_sender_t* sender, uint8_t key, uint8_t codec, const uint8_t* data,
                   uint32_t length);
void vch_sender_ack(vch_session_t* session, wb_vch_sender_t* sender, uint32_t base, const uint32_t* seqs,
                    uint16_t count, int32_t receive_rate);
void vch_sender_timer(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_pasue(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_resume(vch_session_t* session, wb_vch_sender_t* sender);
void vch_sender_paced_send(void* sender, uint32_t id, uint32_t kind, uint64_t size);

PARLO_END_DECLS
