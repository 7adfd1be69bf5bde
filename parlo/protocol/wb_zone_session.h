#pragma once
/* The one zone session of the process: its thread polls the room socket, runs every room timer and
 * executes the queued requests; one mutex serialises all of it with the direct media calls. */
#include <stdint.h>

#include "api_zone.h"
#include "parlo_export.h"
#include "su_platform.h"
#include "wb_ae.h"
#include "wb_cl_zone.h"
#include "wb_list.h"

PARLO_BEGIN_DECLS

/* Requests waiting for the session thread are bounded by the memory they hold, one element each: the
 * bound only stops a caller that never stops. It is far above any real burst (a board of 10,000 objects
 * is 10,000 requests, about 14 MB); below it every request is taken. */
#define SESSION_ELEMENT_BYTES ((uint64_t)sizeof(zone_element_t))
#define SESSION_QUEUE_MAX_BYTES (64ull * 1024 * 1024)
#define SESSION_POLL_MS 10
#define SESSION_STOP_STEP_US 10000
#define SESSION_STOP_STEPS 500

/* Opaque: its run flag is a C atomic. */
typedef struct session_s session_t;

int session_create(int enable_pack, int pack_level, zone_notify_fn notify, zone_state_info_fn state_info,
                   zone_audio_fn audio);
void session_destroy(void);
int session_exists(void);
/* Timers of the room (tests); applied under the session mutex. */
void session_set_timing(const zone_timing_t* timing);
/* The bound of the room's ordered pending list in bytes (ORDER_MAX_PENDING_BYTES unless set): a test
 * lowers it to reach it with a few messages. */
void session_set_order_pending_bound(uint64_t bytes);
/* The bound of the session's request queue in bytes (SESSION_QUEUE_MAX_BYTES unless set): a test lowers
 * it to reach it with a few requests. */
void session_set_queue_bound(uint64_t bytes);
/* 0 queued, 1 queue at its bound (the element stays the caller's), -1 no session or no memory. The queue
 * owns the element once queued. */
int session_put_element(zone_element_t* element);
int session_send_audio(int channel, const void* data, uint32_t len);
int session_send_blob(uint16_t token, uint32_t to_uid, const void* data, uint32_t len);
int session_send_pen(uint32_t flag, const void* data, uint32_t len);
/* Entry of every received datagram. */
void session_process_packet(void* user, wb_bin_stream_t* stream, const su_addr_t* from);

PARLO_END_DECLS
