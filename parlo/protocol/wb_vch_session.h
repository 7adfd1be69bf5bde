#pragma once
/* The video channel session: one UDP socket and one thread per process. It connects to the video
 * server and keeps the connection alive, measures the round trip, owns four senders (local pictures
 * 0 to 3) and one receiver per remote stream, dispatches every received message, drives the senders'
 * and receivers' timers and reports through the owner's callbacks, always on its thread with the
 * session mutex held. */
#include <stdarg.h>
#include <stdint.h>

#include "parlo_export.h"
#include "su_platform.h"
#include "wb_list.h"
#include "wb_object_pool.h"
#include "wb_skiplist.h"
#include "wb_stream.h"
#include "wb_vch_msg.h"

PARLO_BEGIN_DECLS

#define VCH_SENDERS 4
#define VCH_QUEUE_SLOTS 64 /* one always stays free */
#define VCH_RECV_BUFFER_BYTES 2000
#define VCH_POLL_MS 2
#define VCH_STOP_STEP_MS 10
#define VCH_PORT_BASE 6000
#define VCH_PORT_SPAN 1000
#define VCH_PORT_TRIES 100
#define VCH_SRTT_INITIAL_MS 100
#define VCH_SRTT_RESET_MS 200
#define VCH_RTTVAR_INITIAL_MS 5
#define VCH_RTT_FLOOR_MS 10
#define VCH_PUBLISH_PARAM_DEFAULT 10
/* Round trip (srtt + rttvar) from which the senders pause, and below which they resume. */
#define VCH_PAUSE_RTT_MS 2001
#define VCH_RESUME_RTT_MS 1500
/* Datagrams with a type above this one are dropped unread. */
#define VCH_TYPE_ACCEPT_MAX 34
/* Limits of a connect request. */
#define VCH_ADDR_TEXT_MAX 31
#define VCH_COURSE_TEXT_MAX 255
/* Streams one session follows at most, and segments one stream holds at most: a server cannot make
 * the client allocate without bound. */
#define VCH_RECEIVERS_MAX 256
#define VCH_SESSION_SEGMENTS_MAX 32768
#define VCH_SEGMENT_POOL_SLOTS 1024

enum vch_session_state {
    session_idle = 0,
    session_disconnecting = 1,
    session_disconnected = 2,
    session_connecting = 3,
    session_connected = 4
};

/* Event codes of the event callback. */
enum vch_event_code {
    VCH_EVT_CONNECT = 1000,
    VCH_EVT_LOST = 1001,
    VCH_EVT_REMOTE_START = 1002,
    VCH_EVT_REMOTE_STOP = 1003,
    VCH_EVT_DISCONNECT = 1004,
    VCH_EVT_PUBLISH = 1005,
    VCH_EVT_RELEASE = 1006,
    VCH_EVT_KEY_FRAME = 1007
};

typedef void (*vch_event_fn)(void* owner, uint16_t code, uint8_t pic, uint32_t value);
typedef void (*vch_adjust_fn)(void* owner, uint8_t pic_id, uint32_t rate, int flag);
typedef void (*vch_stats_fn)(void* owner, uint32_t sent_per_ms, uint32_t received_per_ms, uint32_t received_bytes,
                             uint32_t sent_per_ms_again);
typedef int (*vch_log_fn)(int level, const char* format, va_list args);
/* Milliseconds of a monotonic clock. */
typedef int64_t (*vch_clock_fn)(void* arg);

/* Timers of the session in milliseconds and counts; tests scale them down. Zero fields take the real
 * values (in brackets). */
typedef struct vch_timing_s {
    uint32_t timer_pass_ms;       /* [5] timer passes at least this far apart */
    uint32_t attempt_interval_ms; /* [1000] connect and disconnect resends */
    uint32_t connect_attempts;    /* [11] connect or disconnect messages before giving up */
    uint32_t ping_interval_ms;    /* [250] */
    uint32_t ping_pause_misses;   /* [13] unanswered pings that pause the senders */
    uint32_t ping_reset_misses;   /* [120] unanswered pings that end the connection */
    uint32_t stats_interval_ms;   /* [3000] statistics callback */
    uint32_t control_resend_ms;   /* [1000] publish, release and scope resends */
    uint32_t control_attempts;    /* [19] publish, release or scope messages before giving up */
    uint32_t fir_interval_ms;     /* [2000] key frames asked for go out at most once this often; a request
                                   * within it is served when it ends */
    uint32_t reconnect_wait_ms;   /* [1000] a connect after n failed connect cycles of an outage waits this
                                   * long before its first message, doubled for each failed cycle after the
                                   * first (none after none failed) ... */
    uint32_t reconnect_wait_max_ms; /* [60000] ... at most this long */
} vch_timing_t;

/* Datagrams the session dropped, by reason. */
typedef struct vch_drop_counts_s {
    uint64_t foreign; /* from another address than the configured server */
    uint64_t bad;     /* too short, failed checksum, unknown type or a body that does not decode */
    uint64_t other_room;
    uint64_t overflow; /* segments beyond what the session holds at most */
} vch_drop_counts_t;

enum vch_request_kind {
    VCH_REQ_CONNECT = 0,
    VCH_REQ_DISCONNECT = 1,
    VCH_REQ_PUBLISH = 2,
    VCH_REQ_RELEASE = 3,
    VCH_REQ_BITRATE = 4,
    VCH_REQ_SCOPE = 5
};

typedef struct vch_request_s {
    uint32_t kind;
    union {
        struct {
            char addr[VCH_ADDR_TEXT_MAX + 1];
            uint16_t port;
            uint32_t uid;
            uint32_t rid;
            uint16_t token_len;
            uint8_t token[VCH_TOKEN_CAPACITY];
            char course[VCH_COURSE_TEXT_MAX + 1];
            uint32_t group_id;
            uint16_t group_len;
            uint8_t group[VCH_GROUP_CAPACITY];
            uint32_t failed_cycles; /* of the outage this connect ends; its wait follows from them */
        } connect;
        struct {
            uint8_t pic_id;
            uint16_t param;
            uint32_t max_rate, min_rate, start_rate;
        } publish;
        struct {
            uint8_t pic_id;
        } release;
        struct {
            uint8_t pic_id;
            uint32_t min_rate, max_rate, start_rate;
        } bitrate;
        struct {
            uint32_t scope;
        } scope;
    } u;
} vch_request_t;

struct wb_vch_sender_s;
struct wb_vch_receiver_s;

typedef struct vch_session_s {
    int32_t fd;
    uint16_t port;
    su_addr_t peer;
    uint32_t sid;
    uint32_t connect_time;
    uint32_t uid;
    uint32_t rid;
    uint32_t srtt;
    uint32_t rttvar;
    int state;
    int run; /* 1 running, 0 asked to stop, -1 stopped; read and written with atomic builtins */
    su_mutex_t* mutex;
    su_mutex_t* put_lock; /* the queue has one writer at a time, whichever thread calls */
    su_thread_t thread;
    int thread_started;
    struct wb_vch_sender_s* senders[VCH_SENDERS];
    skiplist_t* receivers; /* (pic_id << 32 | uid) -> receiver; closed by the session */
    queue_t* queue;
    uint32_t attempts;
    uint32_t ping_misses;
    int64_t last_attempt_ms;
    int64_t connect_at_ms; /* while connecting with no attempt yet: when the first one goes out */
    int64_t last_stats_ms;
    int64_t start_ms;
    int64_t last_ping_ms;
    int64_t last_fir_ms;
    uint8_t fir_pending[VCH_SENDERS]; /* asked for within the window of the last key frame served */
    int64_t last_timer_ms;
    uint16_t publish_param;
    uint16_t token_len;
    uint8_t token[VCH_TOKEN_CAPACITY];
    char course[VCH_COURSE_TEXT_MAX + 1];
    uint32_t group_id;
    uint16_t group_len;
    uint8_t group[VCH_GROUP_CAPACITY];
    uint64_t recv_bytes, recv_packets, sent_bytes, sent_packets;
    int pacer_on;
    uint32_t scope;
    uint32_t scope_seq;
    int64_t group_scope_cmd_ts;
    uint8_t group_scope_cmd_count;
    wb_bin_stream_t send_stream;
    wb_bin_stream_t recv_stream;
    object_pool_t* seg_pool;
    uint32_t segments_out; /* received segments held by receivers */
    void* owner;
    vch_event_fn on_event;
    vch_adjust_fn on_adjust;
    vch_stats_fn on_stats;
    vch_clock_fn clock;
    void* clock_arg;
    vch_timing_t timing;
    vch_drop_counts_t drops;
} vch_session_t;

/* How a session is made: the product uses vch_session_create; tests and the fuzz target open one
 * without a thread (they feed datagrams, timer passes and requests themselves) or with their clock. */
typedef struct vch_session_options_s {
    int start_thread;
    vch_clock_fn clock; /* null: the monotonic clock */
    void* clock_arg;
    const vch_timing_t* timing; /* null: the real timers */
} vch_session_options_t;

vch_session_t* vch_session_create(void* owner);
vch_session_t* vch_session_open(void* owner, const vch_session_options_t* options);
void vch_session_destroy(vch_session_t* session);
void vch_session_set_callbacks(vch_session_t* session, vch_event_fn on_event, vch_adjust_fn on_adjust,
                               vch_stats_fn on_stats);
/* Replaces the timers (zero fields: the real ones); applied under the session mutex. The session
 * always holds the effective values. */
void vch_session_set_timing(vch_session_t* session, const vch_timing_t* timing);
/* The wait before the first message of a connect after `failed_cycles` failed connect cycles: none after
 * none, then the reconnect wait, doubling with each further failed cycle up to the longest wait. */
uint32_t vch_session_reconnect_wait(const vch_timing_t* timing, uint32_t failed_cycles);
/* 0 queued, non-zero when the queue is full (the caller keeps and frees the request). */
int vch_session_put(vch_session_t* session, vch_request_t* request);
int vch_session_send(vch_session_t* session, uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data,
                     uint32_t length);
/* 0 with a frame of at most `capacity` bytes; -1 with length 0 without one; -1 with the frame's length
 * when it is larger than `capacity` (the frame stays for a call with a larger buffer). */
int vch_session_get(vch_session_t* session, uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                    uint32_t* length, uint8_t* codec);
void vch_session_get_drops(vch_session_t* session, vch_drop_counts_t* out);
uint16_t vch_session_local_port(const vch_session_t* session);

/* Steps of the thread, for sessions opened without one. Each takes the session mutex. */
void vch_session_on_datagram(vch_session_t* session, const uint8_t* data, uint32_t len, const su_addr_t* from);
void vch_session_on_timer(vch_session_t* session);
void vch_session_run_requests(vch_session_t* session);

/* Used by the senders and receivers, with the session mutex held. */
int64_t vch_session_now(const vch_session_t* session);
void vch_session_event(vch_session_t* session, uint16_t code, uint8_t pic, uint32_t value);
int vch_session_send_publish(vch_session_t* session, uint8_t pic_id);
int vch_session_send_release(vch_session_t* session, uint8_t pic_id);
int vch_session_send_scope(vch_session_t* session, uint32_t scope);
int vch_session_send_segment(vch_session_t* session, const vch_segment_t* segment);
int vch_session_send_fec(vch_session_t* session, const vch_fec_t* parity);
int vch_session_send_segment_ack(vch_session_t* session, const vch_seg_ack_t* ack);
void vch_session_free_segment(vch_session_t* session, vch_segment_t* segment);

PARLO_END_DECLS
