/*
 * Guards the process's single video session and forwards calls to it. Calls that change protocol
 * state build a zeroed request and queue it, while sends, gets and diagnostics go straight to the
 * session on the caller's thread. Both routes go through acquire and release, which keep the
 * session alive for the length of the call. api_vch_init must succeed first; before that, and
 * after api_vch_destroy, calls that need the session are refused or do nothing. Timing and clock
 * overrides live outside the session, so they can be set before it exists.
 */
#include "api_vch.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

static _Atomic int g_initialised;
static vch_timing_t g_timing;
static _Atomic int g_have_timing;
/* The clock the next session reads; null: the monotonic clock. */
static vch_clock_fn g_clock;
static void* g_clock_arg;

/* The one session of the process and its lifetime. Every call (the recorder's encode thread sends, the
 * player threads get, the facade queues requests) holds a use of the session for its whole call; destroy
 * takes the session away first and then waits until no use is left, so nothing is freed under a caller.
 * The lock guards only the pointer and the count, never a session operation. */
static pthread_mutex_t g_life_lock = PTHREAD_MUTEX_INITIALIZER;
/* Signalled when the last use ends; api_vch_destroy waits on it. */
static pthread_cond_t g_life_idle = PTHREAD_COND_INITIALIZER;
static vch_session_t* g_session;
static unsigned g_uses;

/* Returns the session with one more use counted, or NULL. Each non-null result needs exactly one
   release, or api_vch_destroy waits forever. The flag is only a quick way out; the pointer read
   under the lock decides, and it is still null while api_vch_init is making the session. */
static vch_session_t* acquire(void) {
    if (!atomic_load(&g_initialised)) return NULL;
    pthread_mutex_lock(&g_life_lock);
    vch_session_t* s = g_session;
    if (s) g_uses++;
    pthread_mutex_unlock(&g_life_lock);
    return s;
}

static void release(void) {
    pthread_mutex_lock(&g_life_lock);
    /* The count drops under the lock that api_vch_destroy holds while testing it, so the wake-up
       cannot fall between its test and its wait. */
    if (--g_uses == 0) pthread_cond_broadcast(&g_life_idle);
    pthread_mutex_unlock(&g_life_lock);
}

int api_vch_init(void* owner, vch_event_fn on_event, vch_log_fn on_log, vch_adjust_fn on_adjust,
                 vch_stats_fn on_stats) {
    (void)on_log; /* the video channel logs through the protocol log function */
    /* The exchange claims the interface in one step: of two callers, one goes on and the other
       gets -1 without touching the platform layer. */
    if (atomic_exchange(&g_initialised, 1)) return -1;
    su_platform_init();
    vch_session_t* s;
    /* A replaced clock can only be given through the options, which must then ask for the session
       thread explicitly. */
    if (g_clock) {
        vch_session_options_t o;
        memset(&o, 0, sizeof(o));
        o.start_thread = 1;
        o.clock = g_clock;
        o.clock_arg = g_clock_arg;
        s = vch_session_open(owner, &o);
    } else {
        s = vch_session_create(owner);
    }
    if (!s) {
        /* Nothing is left behind: a later init starts afresh. */
        zone_ext_log(ZONE_LOG_ERROR, "vch_session_create failed");
        su_platform_uninit();
        atomic_store(&g_initialised, 0);
        return -1;
    }
    /* Callbacks and timing are set before the session is published, so no call through acquire can
       reach it without them. */
    vch_session_set_callbacks(s, on_event, on_adjust, on_stats);
    if (atomic_load(&g_have_timing)) vch_session_set_timing(s, &g_timing);
    pthread_mutex_lock(&g_life_lock);
    g_session = s;
    pthread_mutex_unlock(&g_life_lock);
    return 0;
}

int api_vch_destroy(void) {
    /* Lowering the flag first turns new callers away and lets only one destroy go on. It must not
       be called by a thread that still holds a use, because it would wait for itself. */
    if (!atomic_exchange(&g_initialised, 0)) return -1;
    pthread_mutex_lock(&g_life_lock);
    vch_session_t* s = g_session;
    g_session = NULL;
    while (s && g_uses > 0) pthread_cond_wait(&g_life_idle, &g_life_lock);
    pthread_mutex_unlock(&g_life_lock);
    if (s) vch_session_destroy(s);
    su_platform_uninit();
    return 0;
}

void api_vch_set_timing(const vch_timing_t* timing) {
    if (timing)
        g_timing = *timing;
    else
        memset(&g_timing, 0, sizeof(g_timing));
    /* Stored first for sessions made later, then applied to the running one, if there is one. */
    atomic_store(&g_have_timing, 1);
    vch_session_t* s = acquire();
    if (!s) return;
    vch_session_set_timing(s, &g_timing);
    release();
}

/* Read only by api_vch_init, so a running session keeps the clock it was made with. */
void api_vch_set_clock(vch_clock_fn clock, void* arg) {
    g_clock = clock;
    g_clock_arg = arg;
}

void api_vch_enable_pacer(int on) {
    vch_session_t* s = acquire();
    if (!s) return;
    /* A use only keeps the session from being freed; its fields still need the session's own
       mutex. */
    su_mutex_lock(s->mutex);
    s->pacer_on = on ? 1 : 0;
    su_mutex_unlock(s->mutex);
    release();
}

/* The request starts zeroed, so fields a caller does not set are 0. NULL when memory runs out,
   which queue_request accepts and turns into -1. */
static vch_request_t* new_request(uint32_t kind) {
    vch_request_t* q = (vch_request_t*)calloc(1, sizeof(*q));
    if (q) q->kind = kind;
    return q;
}

/* Hands a request to the session's queue; the queue owns it once queued, otherwise it is freed. */
static int queue_request(vch_request_t* q) {
    if (!q) return -1;
    vch_session_t* s = acquire();
    /* A session that has gone since the caller's own check counts as a failed put, so the request
       is freed below. */
    int r = s ? vch_session_put(s, q) : -1;
    if (s) release();
    if (r != 0) {
        free(q);
        return -1;
    }
    return 0;
}

static int queue_connect(uint32_t failed_cycles, uint32_t uid, uint32_t rid, const char* address, uint16_t port,
                         const uint8_t* token, uint32_t token_len, const char* course, uint32_t group_id,
                         uint32_t group_len, const uint8_t* group) {
    if (!atomic_load(&g_initialised)) return -1;
    size_t address_len = address ? strlen(address) : 0;
    size_t course_len = course ? strlen(course) : 0;
    /* Lengths are checked before they are narrowed to 16 bits below: a token_len of 65537 would
       otherwise be stored as 1. The course, token and group may be left out, but a non-zero length
       needs its pointer. */
    if (!address || address_len > VCH_ADDR_TEXT_MAX || course_len > VCH_COURSE_TEXT_MAX ||
        group_len > VCH_GROUP_CAPACITY || token_len > VCH_TOKEN_CAPACITY || (token_len && !token) ||
        (group_len && !group)) {
        /* Lengths only: the token never reaches a log. */
        zone_ext_log(ZONE_LOG_ERROR,
                     "api_vch_connect: param error, address_len=%zu, course_len=%zu, group_len=%u, token_len=%u",
                     address_len, course_len, group_len, token_len);
        return -1;
    }
    vch_request_t* q = new_request(VCH_REQ_CONNECT);
    if (!q) return -1;
    /* The terminating zero is not copied; the zeroed request supplies it. The course text below
       relies on the same. */
    memcpy(q->u.connect.addr, address, address_len);
    q->u.connect.port = port;
    q->u.connect.uid = uid;
    q->u.connect.rid = rid;
    q->u.connect.token_len = (uint16_t)token_len;
    if (token_len) memcpy(q->u.connect.token, token, token_len);
    if (course_len) memcpy(q->u.connect.course, course, course_len);
    q->u.connect.group_id = group_id;
    q->u.connect.group_len = (uint16_t)group_len;
    if (group_len) memcpy(q->u.connect.group, group, group_len);
    q->u.connect.failed_cycles = failed_cycles;
    /* Logged before queuing, because the request no longer belongs to this function afterwards.
       The group has a length and no terminator, so the length bounds the print. */
    zone_ext_log(ZONE_LOG_INFO, "api_vch_connect: param->group_id: %d, param->group: %.*s.", (int)group_id,
                 (int)group_len, group_len ? (const char*)q->u.connect.group : "");
    return queue_request(q);
}

int api_vch_connect(uint32_t uid, uint32_t rid, const char* address, uint16_t port, const uint8_t* token,
                    uint32_t token_len, const char* course, uint32_t group_id, uint32_t group_len,
                    const uint8_t* group) {
    /* Zero failed cycles marks a connect that does not follow an outage. */
    return queue_connect(0, uid, rid, address, port, token, token_len, course, group_id, group_len, group);
}

int api_vch_reconnect(uint32_t failed_cycles, uint32_t uid, uint32_t rid, const char* address, uint16_t port,
                      const uint8_t* token, uint32_t token_len, const char* course, uint32_t group_id,
                      uint32_t group_len, const uint8_t* group) {
    return queue_connect(failed_cycles, uid, rid, address, port, token, token_len, course, group_id, group_len,
                         group);
}

void api_vch_disconnect(void) {
    if (atomic_load(&g_initialised)) queue_request(new_request(VCH_REQ_DISCONNECT));
}

/* The rates come as maximum, minimum, start, while api_vch_reset_bitrate takes minimum, maximum,
   start. All are plain 32-bit numbers, so the compiler will not notice a swap. */
int api_vch_publish(uint8_t pic_id, uint16_t param, uint32_t max_rate, uint32_t min_rate, uint32_t start_rate) {
    if (!atomic_load(&g_initialised)) return -1;
    vch_request_t* q = new_request(VCH_REQ_PUBLISH);
    if (!q) return -1;
    q->u.publish.pic_id = pic_id;
    q->u.publish.param = param;
    q->u.publish.max_rate = max_rate;
    q->u.publish.min_rate = min_rate;
    q->u.publish.start_rate = start_rate;
    return queue_request(q);
}

void api_vch_release(uint8_t pic_id) {
    if (!atomic_load(&g_initialised)) return;
    vch_request_t* q = new_request(VCH_REQ_RELEASE);
    if (q) q->u.release.pic_id = pic_id;
    /* A null request is fine here: queue_request rejects it, and this call has no result to
       report. */
    queue_request(q);
}

void api_vch_reset_bitrate(uint8_t pic_id, uint32_t min_rate, uint32_t max_rate, uint32_t start_rate) {
    if (!atomic_load(&g_initialised)) return;
    vch_request_t* q = new_request(VCH_REQ_BITRATE);
    if (q) {
        q->u.bitrate.pic_id = pic_id;
        q->u.bitrate.min_rate = min_rate;
        q->u.bitrate.max_rate = max_rate;
        q->u.bitrate.start_rate = start_rate;
    }
    queue_request(q);
}

int api_vch_scope(uint32_t scope) {
    /* Logged before the readiness check, so a refused call shows up in the log too. */
    zone_ext_log(ZONE_LOG_INFO, "api_vch_scope: scope: %d.", (int)scope);
    if (!atomic_load(&g_initialised)) return -1;
    vch_request_t* q = new_request(VCH_REQ_SCOPE);
    if (!q) return -1;
    q->u.scope.scope = scope;
    return queue_request(q);
}

int api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length) {
    vch_session_t* s = acquire();
    if (!s) return -1;
    int r = vch_session_send(s, pic_id, key, codec, data, length);
    release();
    return r;
}

int api_vch_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity, uint32_t* length, uint8_t* codec) {
    /* Refused before the outputs are touched. A null buffer is allowed with capacity 0, which lets
       a caller ask for the length of the waiting frame. */
    if (!length || !codec || (!buffer && capacity)) return -1;
    vch_session_t* s = acquire();
    if (!s) return -1;
    int r = vch_session_get(s, uid, pic_id, buffer, capacity, length, codec);
    release();
    return r;
}

int api_vch_drop_counts(vch_drop_counts_t* out) {
    if (!out) return -1;
    vch_session_t* s = acquire();
    if (!s) return -1;
    vch_session_get_drops(s, out);
    release();
    return 0;
}

int api_vch_local_port(void) {
    vch_session_t* s = acquire();
    if (!s) return -1;
    int port = (int)vch_session_local_port(s);
    release();
    return port;
}
