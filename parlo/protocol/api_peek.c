/*
 * Turns the peek client's calls into requests for a session and passes them to that session's
 * queue. Each call checks its arguments, fills a zeroed request and hands it to put, which settles
 * who owns it. The access text is kept on the session and copied into each connect request, while
 * the log function and the timing override are shared by the whole process. Each successful
 * peek_init must be matched by one peek_destory, because both also count the platform layer up and
 * down.
 */
#include "api_peek.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

static _Atomic(peek_log_fn) g_log;
static peek_timing_t g_timing;
static _Atomic int g_have_timing;

void peek_set_timing(const peek_timing_t* timing) {
    /* The flag is lowered while the struct is rewritten and raised after it; null leaves it
       lowered, so later sessions get no override. */
    atomic_store(&g_have_timing, 0);
    if (timing) {
        g_timing = *timing;
        atomic_store(&g_have_timing, 1);
    }
}

peek_handle_t* peek_init(void* owner, peek_notify_fn notify, peek_log_fn log) {
    su_platform_init();
    /* There is one log function per process: each new session replaces the one set before it. */
    atomic_store(&g_log, log);
    peek_session_t* s = peek_session_create(owner, notify, log, atomic_load(&g_have_timing) ? &g_timing : NULL);
    if (!s) su_platform_uninit();
    return s;
}

void peek_destory(peek_handle_t* session) {
    if (!session) return;
    peek_session_destroy(session);
    su_platform_uninit();
}

int peek_set_access(peek_handle_t* session, const char* access) {
    if (!session || !access || strlen(access) > PK_ACCESS_CAPACITY) return -1;
    /* peek_connect copies the text under the same lock, so a connect cannot carry half of an old
       text and half of a new one. */
    su_mutex_lock(session->put_lock);
    strcpy(session->configured_access, access);
    su_mutex_unlock(session->put_lock);
    return 0;
}

static peek_request_t* request_of(uint32_t kind) {
    peek_request_t* r = (peek_request_t*)calloc(1, sizeof(*r));
    if (r) r->kind = kind;
    return r;
}

/* Takes over the request: the session has it after a successful put, otherwise it is freed here,
   so callers must not touch it afterwards. A null request, from a failed allocation, gives -1. */
static int put(peek_session_t* s, peek_request_t* r) {
    if (!r) return -1;
    if (peek_session_put(s, r) != 0) {
        free(r);
        return -1;
    }
    return 0;
}

/* An overlong list is shortened, not refused. The limit is applied before the narrowing cast,
   since a count of 256 cast alone would become 0. */
static uint8_t capped(uint16_t count, const uint32_t* uids) {
    if (!uids) return 0;
    return (uint8_t)(count > PK_SPEAKERS_MAX ? PK_SPEAKERS_MAX : count);
}

int peek_connect(peek_handle_t* session, uint32_t uid, const char* address, uint16_t port, uint16_t count,
                 const uint32_t* uids) {
    if (!session || uid == 0) return -1;
    if (!address || strlen(address) > PEEK_ADDR_TEXT_MAX) {
        peek_session_log(session, ZONE_LOG_ERROR, "peek_connect: address missing or over %d characters\n",
                         PEEK_ADDR_TEXT_MAX);
        return -1;
    }
    peek_request_t* r = request_of(PEEK_REQ_CONNECT);
    if (!r) return -1;
    r->u.connect.uid = uid;
    strcpy(r->u.connect.addr, address);
    r->u.connect.port = port;
    r->u.connect.count = capped(count, uids);
    if (r->u.connect.count) memcpy(r->u.connect.uids, uids, sizeof(uint32_t) * r->u.connect.count);
    su_mutex_lock(session->put_lock);
    /* The request gets its own copy, so a later peek_set_access changes only connects made after
       it. */
    memcpy(r->u.connect.access, session->configured_access, sizeof(r->u.connect.access));
    su_mutex_unlock(session->put_lock);
    return put(session, r);
}

int peek_disconnect(peek_handle_t* session, uint32_t uid) {
    if (!session || uid == 0) return -1;
    peek_request_t* r = request_of(PEEK_REQ_DISCONNECT);
    if (r) r->u.disconnect.uid = uid;
    return put(session, r);
}

int peek_ignore(peek_handle_t* session, uint32_t uid) {
    if (!session || uid == 0) return -1;
    peek_request_t* r = request_of(PEEK_REQ_IGNORE);
    if (r) r->u.ignore.uid = uid;
    return put(session, r);
}

int peek_subscribe(peek_handle_t* session, uint8_t flush, uint16_t count, const uint32_t* uids) {
    if (!session) return -1;
    peek_request_t* r = request_of(PEEK_REQ_SUBSCRIBE);
    if (!r) return -1;
    r->u.subscribe.flush = flush;
    r->u.subscribe.count = capped(count, uids);
    if (r->u.subscribe.count) memcpy(r->u.subscribe.uids, uids, sizeof(uint32_t) * r->u.subscribe.count);
    return put(session, r);
}

peek_frame_t* peek_get_frame(peek_handle_t* session) { return session ? peek_session_get_frame(session) : NULL; }

void peek_release_frame(peek_handle_t* session, peek_frame_t* frame) {
    if (frame) peek_session_release_frame(session, frame);
}

void peek_ext_log(int level, const char* format, ...) {
    /* Loaded once, so the null check and the call use the same function even if peek_init swaps it
       meanwhile. */
    peek_log_fn log = atomic_load(&g_log);
    if (!log || !format) return;
    va_list args;
    va_start(args, format);
    log(level, format, args);
    va_end(args);
}
