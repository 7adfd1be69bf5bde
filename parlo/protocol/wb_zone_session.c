#include "wb_zone_session.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

struct session_s {
    _Atomic int run; /* 1 running, 0 asked to stop, -1 stopped */
    su_mutex_t* mutex;
    /* The requests in the order they were put, from whichever thread calls, and what they hold; the
     * lock guards only these, never a room operation. */
    su_mutex_t* queue_lock;
    list_t* queue;
    uint64_t queued_bytes;
    uint64_t max_queued_bytes; /* SESSION_QUEUE_MAX_BYTES unless a test sets less */
    uint32_t refused;          /* puts refused since the last one taken */
    su_thread_t thread;
    zone_t* room;
    wb_ae_t* loop;
    /* A request whose message the ordered channel had no room for: offered again before anything queued
     * after it, so requests keep their order and none is lost (the queue then fills up to its bound, where
     * the API refuses new ones with a result the caller sees). */
    zone_element_t* held;
};

/* The one session of the process and its lifetime. Every call from another thread (the voice engine's
 * audio, the board's pen data and blobs, queued requests) holds a use of the session for its whole call;
 * destroy takes the session away first and then waits until no use is left, so nothing is freed under a
 * caller. The lock guards only the pointer and the count, never a room operation. */
static pthread_mutex_t g_life_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_life_idle = PTHREAD_COND_INITIALIZER;
static session_t* g_session;
static unsigned g_uses;

static session_t* session_acquire(void) {
    pthread_mutex_lock(&g_life_lock);
    session_t* s = g_session;
    if (s) g_uses++;
    pthread_mutex_unlock(&g_life_lock);
    return s;
}

static void session_release(void) {
    pthread_mutex_lock(&g_life_lock);
    if (--g_uses == 0) pthread_cond_broadcast(&g_life_idle);
    pthread_mutex_unlock(&g_life_lock);
}

int session_exists(void) {
    pthread_mutex_lock(&g_life_lock);
    int exists = g_session != NULL;
    pthread_mutex_unlock(&g_life_lock);
    return exists;
}

/* Runs one request and frees it; keeps it (1) when the ordered channel had no room for its message. */
static int process_element(session_t* s, zone_element_t* e) {
    su_mutex_lock(s->mutex);
    int r = zone_process_element(s->room, e);
    su_mutex_unlock(s->mutex);
    if (r == ORDER_PUT_FULL) return 1;
    free(e);
    return 0;
}

/* The oldest queued request, or NULL. */
static zone_element_t* take_element(session_t* s) {
    su_mutex_lock(s->queue_lock);
    zone_element_t* e = (zone_element_t*)list_pop(s->queue);
    if (e) s->queued_bytes -= SESSION_ELEMENT_BYTES;
    su_mutex_unlock(s->queue_lock);
    return e;
}

static void* session_loop_event(void* arg) {
    session_t* s = (session_t*)arg;
    zone_ext_log(ZONE_LOG_INFO, "session_loop_event: start");
    srand((unsigned)su_get_sys_time());
    while (atomic_load(&s->run) == 1) {
        s->loop->wb_wait(s->loop, SESSION_POLL_MS);
        su_mutex_lock(s->mutex);
        zone_hearbeat(s->room, zone_now_us(s->room));
        su_mutex_unlock(s->mutex);
        if (s->held && process_element(s, s->held) != 0) continue;
        s->held = NULL;
        zone_element_t* e = NULL;
        while ((e = take_element(s)) != NULL)
            if (process_element(s, e) != 0) {
                s->held = e;
                break;
            }
    }
    zone_ext_log(ZONE_LOG_INFO, "session_loop_event: stop");
    atomic_store(&s->run, -1);
    return NULL;
}

/* Runs on the session thread, inside the poll of the session's own loop: the session is alive. */
void session_process_packet(void* user, wb_bin_stream_t* stream, const su_addr_t* from) {
    session_t* s = (session_t*)user;
    if (!s || !s->room || !s->room->trans) {
        zone_ext_log(ZONE_LOG_ERROR, "session process packet failed!\n");
        return;
    }
    if (wb_bin_stream_available_read(stream) < ZONE_HEADER_BYTES) return;
    zone_header_t h;
    zone_decode_header(stream, &h);
    su_mutex_lock(s->mutex);
    zone_t* room = s->room;
    if (h.msgId == ZONE_TRACE_PING || h.msgId == ZONE_TRACE_PONG) {
        /* Trace answers come from the route addresses, which the transport does not accept. */
        zone_trace_t trace;
        memset(&trace, 0, sizeof(trace));
        zone_decode_msg(stream, h.msgId, h.version, &trace);
        router_trace_pong(&room->connector->router, &h, &trace, from, zone_now_us(room));
    } else {
        if (room->trans->started && su_addr_eq(from, &room->trans->master) == 0) connector_keepon(room);
        trans_process(room->trans, &h, stream, from);
    }
    su_mutex_unlock(s->mutex);
}

static void free_session(session_t* s) {
    free(s->held);
    if (s->queue) {
        void* e = NULL;
        while ((e = list_pop(s->queue)) != NULL) free(e);
        destroy_list(s->queue);
    }
    zone_destroy(s->room);
    if (s->loop) uninstall_ae(s->loop);
    if (s->mutex) su_destroy_mutex(s->mutex);
    if (s->queue_lock) su_destroy_mutex(s->queue_lock);
    free(s);
}

int session_create(int enable_pack, int pack_level, zone_notify_fn notify, zone_state_info_fn state_info,
                   zone_audio_fn audio) {
    if (session_exists()) {
        zone_ext_log(ZONE_LOG_WARNING, "sesson has been created!!!\n");
        return 0;
    }
    session_t* s = (session_t*)calloc(1, sizeof(*s));
    if (!s) return -1;
    if (install_ae(udp_handler_on_read, udp_handler_on_write, udp_handler_on_close, &s->loop) != 0) {
        zone_ext_log(ZONE_LOG_ERROR, "install_ae failed");
        free(s);
        return -1;
    }
    s->room = zone_create(enable_pack, pack_level);
    s->mutex = su_create_mutex();
    s->queue_lock = su_create_mutex();
    s->queue = create_list();
    s->max_queued_bytes = SESSION_QUEUE_MAX_BYTES;
    if (!s->room || !s->mutex || !s->queue_lock || !s->queue) {
        free_session(s);
        return -1;
    }
    s->room->notify = notify;
    s->room->state_info = state_info;
    s->room->audio = audio;
    udp_handler_attach(s->room->trans->handler, s->loop, session_process_packet, s);
    atomic_store(&s->run, 1);
    s->thread = su_create_thread(NULL, session_loop_event, s);
    if (!s->thread) {
        /* No thread, no session: nothing would ever run the room, and destroy would join nothing. */
        zone_ext_log(ZONE_LOG_ERROR, "session_create: the session thread could not be started");
        free_session(s);
        return -1;
    }
    pthread_mutex_lock(&g_life_lock);
    g_session = s;
    pthread_mutex_unlock(&g_life_lock);
    return 0;
}

void session_destroy(void) {
    pthread_mutex_lock(&g_life_lock);
    session_t* s = g_session;
    g_session = NULL;
    while (s && g_uses > 0) pthread_cond_wait(&g_life_idle, &g_life_lock);
    pthread_mutex_unlock(&g_life_lock);
    if (!s) return;
    atomic_store(&s->run, 0);
    /* Nothing is freed while the thread may still touch it: wait for it to end. */
    su_join_thread(s->thread);
    zone_ext_log(ZONE_LOG_INFO, "sesson clear queue\n");
    free_session(s);
}

void session_set_timing(const zone_timing_t* timing) {
    session_t* s = session_acquire();
    if (!s) return;
    su_mutex_lock(s->mutex);
    zone_set_timing(s->room, timing);
    su_mutex_unlock(s->mutex);
    session_release();
}

void session_set_order_pending_bound(uint64_t bytes) {
    session_t* s = session_acquire();
    if (!s) return;
    su_mutex_lock(s->mutex);
    s->room->trans->sender->max_pending_bytes = bytes;
    su_mutex_unlock(s->mutex);
    session_release();
}

void session_set_queue_bound(uint64_t bytes) {
    session_t* s = session_acquire();
    if (!s) return;
    su_mutex_lock(s->queue_lock);
    s->max_queued_bytes = bytes;
    su_mutex_unlock(s->queue_lock);
    session_release();
}

int session_put_element(zone_element_t* element) {
    session_t* s = session_acquire();
    if (!s) return -1;
    int r = 0;
    su_mutex_lock(s->queue_lock);
    if (s->queued_bytes + SESSION_ELEMENT_BYTES > s->max_queued_bytes) {
        /* A caller that never stops: refused rather than grown without end. The first refusal of a run is
         * logged, the run's length when a request is taken again. */
        if (s->refused++ == 0)
            zone_ext_log(ZONE_LOG_ERROR, "session_put_element: request queue full, queued=%llu bytes, type=%u refused",
                         (unsigned long long)s->queued_bytes, (unsigned)element->type);
        r = 1;
    } else if (!list_push(s->queue, element)) {
        zone_ext_log(ZONE_LOG_ERROR, "session_put_element: no memory for the request, type=%u",
                     (unsigned)element->type);
        r = -1;
    } else {
        s->queued_bytes += SESSION_ELEMENT_BYTES;
        if (s->refused) {
            zone_ext_log(ZONE_LOG_INFO, "session_put_element: request queue has room again, refused=%u",
                         (unsigned)s->refused);
            s->refused = 0;
        }
    }
    su_mutex_unlock(s->queue_lock);
    session_release();
    return r;
}

int session_send_audio(int channel, const void* data, uint32_t len) {
    session_t* s = session_acquire();
    if (!s) return -1;
    su_mutex_lock(s->mutex);
    int r = zone_send_audio(s->room, channel, data, len, zone_elapsed_ms(s->room));
    su_mutex_unlock(s->mutex);
    session_release();
    return r;
}

int session_send_blob(uint16_t token, uint32_t to_uid, const void* data, uint32_t len) {
    session_t* s = session_acquire();
    if (!s) return -1;
    su_mutex_lock(s->mutex);
    int r = zone_send_blob(s->room, to_uid, token, data, len);
    su_mutex_unlock(s->mutex);
    session_release();
    return r;
}

int session_send_pen(uint32_t flag, const void* data, uint32_t len) {
    session_t* s = session_acquire();
    if (!s) return -1;
    su_mutex_lock(s->mutex);
    int r = pen_engine_put_data(s->room->pen, flag, data, len);
    if (r == 0) s->room->stats.pen_sent++;
    su_mutex_unlock(s->mutex);
    session_release();
    return r;
}
