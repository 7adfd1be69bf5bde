#include "wb_zone_session.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

struct session_s {
    _Atomic int run; /* 1 running, 0 asked to stop, -1 stopped */
    su_mutex_t* mutex;
    su_mutex_t* put_lock; /* the queue has one writer at a time, whichever thread calls */
    queue_t* queue;
    su_thread_t thread;
    int thread_started;
    zone_t* room;
    wb_ae_t* loop;
    uint64_t start_ms;
};

static session_t* g_session;

int session_exists(void) { return g_session != NULL; }

static void* session_loop_event(void* arg) {
    session_t* s = (session_t*)arg;
    zone_ext_log(ZONE_LOG_INFO, "session_loop_event: start");
    srand((unsigned)su_get_sys_time());
    while (atomic_load(&s->run) == 1) {
        s->loop->wb_wait(s->loop, SESSION_POLL_MS);
        su_mutex_lock(s->mutex);
        zone_hearbeat(s->room, su_get_sys_time());
        su_mutex_unlock(s->mutex);
        void* e = NULL;
        while (queue_get(s->queue, &e) == 0) {
            su_mutex_lock(s->mutex);
            zone_process_element(s->room, (const zone_element_t*)e);
            su_mutex_unlock(s->mutex);
            free(e);
        }
    }
    zone_ext_log(ZONE_LOG_INFO, "session_loop_event: stop");
    atomic_store(&s->run, -1);
    return NULL;
}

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
        router_trace_pong(&room->connector->router, &h, &trace, from, su_get_sys_time());
    } else {
        if (room->trans->started && su_addr_eq(from, &room->trans->master) == 0) connector_keepon(room);
        trans_process(room->trans, &h, stream, from);
    }
    su_mutex_unlock(s->mutex);
}

static void free_session(session_t* s) {
    if (s->queue) {
        void* e = NULL;
        while (queue_get(s->queue, &e) == 0) free(e);
        queue_destroy(s->queue);
    }
    zone_destroy(s->room);
    if (s->loop) uninstall_ae(s->loop);
    if (s->mutex) su_destroy_mutex(s->mutex);
    if (s->put_lock) su_destroy_mutex(s->put_lock);
    free(s);
}

int session_create(int enable_pack, int pack_level, zone_notify_fn notify, zone_state_info_fn state_info,
                   zone_audio_fn audio) {
    if (g_session) {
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
    s->put_lock = su_create_mutex();
    s->queue = queue_create(SESSION_QUEUE_SLOTS);
    if (!s->room || !s->mutex || !s->put_lock || !s->queue) {
        free_session(s);
        return -1;
    }
    s->room->notify = notify;
    s->room->state_info = state_info;
    s->room->audio = audio;
    udp_handler_attach(s->room->trans->handler, s->loop, session_process_packet, s);
    atomic_store(&s->run, 1);
    s->start_ms = su_get_sys_time() / 1000;
    g_session = s;
    s->thread = su_create_thread(NULL, session_loop_event, s);
    s->thread_started = 1;
    return 0;
}

void session_destroy(void) {
    session_t* s = g_session;
    if (!s) return;
    atomic_store(&s->run, 0);
    /* Nothing is freed while the thread may still touch it: wait for it to end. */
    if (s->thread_started) su_join_thread(s->thread);
    g_session = NULL;
    zone_ext_log(ZONE_LOG_INFO, "sesson clear queue\n");
    free_session(s);
}

void session_set_timing(const zone_timing_t* timing) {
    session_t* s = g_session;
    if (!s) return;
    su_mutex_lock(s->mutex);
    zone_set_timing(s->room, timing);
    su_mutex_unlock(s->mutex);
}

int session_put_element(zone_element_t* element) {
    session_t* s = g_session;
    if (!s) return -1;
    su_mutex_lock(s->put_lock);
    int r = queue_put(s->queue, element);
    su_mutex_unlock(s->put_lock);
    return r;
}

int session_send_audio(int channel, const void* data, uint32_t len) {
    session_t* s = g_session;
    if (!s || !s->room) return -1;
    su_mutex_lock(s->mutex);
    int r = zone_send_audio(s->room, channel, data, len, su_get_sys_time() / 1000 - s->start_ms);
    su_mutex_unlock(s->mutex);
    return r;
}

int session_send_blob(uint16_t token, uint32_t to_uid, const void* data, uint32_t len) {
    session_t* s = g_session;
    if (!s || !s->room) return -1;
    su_mutex_lock(s->mutex);
    int r = zone_send_blob(s->room, to_uid, token, data, len);
    su_mutex_unlock(s->mutex);
    return r;
}

int session_send_pen(uint32_t flag, const void* data, uint32_t len) {
    session_t* s = g_session;
    if (!s || !s->room) return -1;
    su_mutex_lock(s->mutex);
    int r = pen_engine_put_data(s->room->pen, flag, data, len);
    if (r == 0) s->room->stats.pen_sent++;
    su_mutex_unlock(s->mutex);
    return r;
}
