/*
 * Runs a client's video session over one UDP socket: it connects to a server, keeps the link alive
 * with pings, and passes publish, release, segment and key-frame messages between the wire and the
 * per-picture senders and per-stream receivers. Callers queue requests, and the session loop takes
 * turns receiving a datagram, running the timers and handling those requests. Frames go in and out
 * directly through vch_session_send and vch_session_get on the caller's thread, so the session
 * mutex guards the state they share with the loop. A session moves from idle through connecting to
 * connected, and back to idle through session_reset, after which the caller of the reset raises
 * the event.
 */
#include "wb_vch_session.h"

#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include "wb_vch_receiver.h"
#include "wb_vch_sender.h"
#include "wb_zone_log.h"

/* Defaults that apply_timing starts from. Together they set the long waits: pings go out every 250
   ms or so, so 13 unanswered ones pause the senders after a little over 3 s of silence, and 120
   drop the session after about 30 s. */
static const vch_timing_t k_real_timing = {
    .timer_pass_ms = 5,
    .attempt_interval_ms = 1000,
    .connect_attempts = 11,
    .ping_interval_ms = 250,
    .ping_pause_misses = 13,
    .ping_reset_misses = 120,
    .stats_interval_ms = 3000,
    .control_resend_ms = 1000,
    .control_attempts = 19,
    .fir_interval_ms = 2000,
    .reconnect_wait_ms = 1000,
    .reconnect_wait_max_ms = 60000,
};

/* Each process draws its own port, so several clients on one machine do not walk the same range. */
static unsigned port_random(void) {
    /* GRND_NONBLOCK makes the call fail instead of waiting for the kernel's random pool early
       after boot. The fallback mixes in the process id, so two processes started in the same
       second still tend to differ. */
    unsigned v;
    if (getrandom(&v, sizeof(v), GRND_NONBLOCK) == (ssize_t)sizeof(v)) return v;
    return (unsigned)time(NULL) ^ ((unsigned)getpid() << 16) ^ (unsigned)rand();
}

/* Default clock, in the shape of the replaceable clock callback, which is why it takes an argument
   it ignores. */
static int64_t monotonic_clock(void* arg) {
    (void)arg;
    return (int64_t)su_monotonic_ms();
}

/* Session times are read through this callback, which vch_session_open may replace. The timers
   therefore do not count on time moving forward: where now lies before a stored time, they restart
   that interval from now. */
int64_t vch_session_now(const vch_session_t* session) { return session->clock(session->clock_arg); }

/* Gives "-" where the address has no text, so the result can go straight to a %s. */
static const char* peer_text(const vch_session_t* s, char* buf, size_t size) {
    const char* t = su_addr_to_string(&s->peer, buf, size);
    return t ? t : "-";
}

#define PEER_TEXT_BYTES 32

/* A zero field in src means "take the default", so zero cannot be chosen as a value, and a NULL
   src restores every default. The copy starts from the defaults and not from the values in force:
   setting one field puts the others back. */
static void apply_timing(vch_timing_t* dst, const vch_timing_t* src) {
    *dst = k_real_timing;
    if (!src) return;
/* A field added to vch_timing_t needs its own TAKE line below, or a caller's value for it is
   ignored. */
#define TAKE(field) \
    if (src->field) dst->field = src->field
    TAKE(timer_pass_ms);
    TAKE(attempt_interval_ms);
    TAKE(connect_attempts);
    TAKE(ping_interval_ms);
    TAKE(ping_pause_misses);
    TAKE(ping_reset_misses);
    TAKE(stats_interval_ms);
    TAKE(control_resend_ms);
    TAKE(control_attempts);
    TAKE(fir_interval_ms);
    TAKE(reconnect_wait_ms);
    TAKE(reconnect_wait_max_ms);
#undef TAKE
}

/* Wait before the first connect message, doubled for each failed cycle after the first and capped.
   With the defaults, 1 failed cycle gives 1000 ms, 2 give 2000, 6 give 32000, and 7 or more give
   60000. */
uint32_t vch_session_reconnect_wait(const vch_timing_t* timing, uint32_t failed_cycles) {
    if (failed_cycles == 0) return 0;
    const uint32_t most = timing->reconnect_wait_max_ms;
    uint32_t wait = timing->reconnect_wait_ms < most ? timing->reconnect_wait_ms : most;
    /* Comparing with half the cap before doubling keeps the product from overflowing: 32000 is
       above 30000, so the next step goes straight to 60000. Reaching the cap ends the loop, so a
       huge cycle count costs no more than a small one. */
    for (uint32_t n = 1; n < failed_cycles && wait < most; ++n) wait = wait > most / 2 ? most : wait * 2;
    return wait;
}

/* ---- sending ---- */

static void fill_header(const vch_session_t* s, vch_header_t* h, uint8_t type) {
    memset(h, 0, sizeof(*h));
    h->sid = s->sid;
    h->type = type;
    h->rid = s->rid;
    h->uid = s->uid;
}

/* Every outgoing message is encoded into the one send_stream of the session, so the mutex must be
   held from the encoding to the end of the send. */
static int send_msg(vch_session_t* s, uint8_t type, const void* body) {
    vch_header_t h;
    fill_header(s, &h, type);
    vch_encode_msg(&s->send_stream, &h, body);
    int n = su_udp_send(s->fd, &s->peer, s->send_stream.buf, (size_t)s->send_stream.used);
    if (n < 0) return -1;
    /* Counted after the failure return, so the rates reported to on_stats cover what the socket
       took. */
    s->sent_bytes += (uint64_t)n;
    s->sent_packets++;
    return 0;
}

/* The param is held per session, not per picture: it is the one from the latest VCH_REQ_PUBLISH,
   or the default after a reset. */
int vch_session_send_publish(vch_session_t* session, uint8_t pic_id) {
    vch_publish_t b;
    memset(&b, 0, sizeof(b));
    b.uid = session->uid;
    b.pic_id = pic_id;
    b.param = session->publish_param;
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_publish: send VCH_PUBLISH to %s",
                 peer_text(session, text, sizeof(text)));
    return send_msg(session, VCH_PUBLISH, &b);
}

int vch_session_send_release(vch_session_t* session, uint8_t pic_id) {
    vch_stream_ref_t b;
    memset(&b, 0, sizeof(b));
    b.uid = session->uid;
    b.pic_id = pic_id;
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_release: send VCH_RELEASE to %s",
                 peer_text(session, text, sizeof(text)));
    return send_msg(session, VCH_RELEASE, &b);
}

/* Each send takes a new sequence number and keeps the scope until it is acknowledged. The ack must
   match both, so after sends numbered 4 and 5 an ack for 4 changes nothing. A stored scope of 0
   means that none is waiting. */
int vch_session_send_scope(vch_session_t* session, uint32_t scope) {
    session->scope = scope;
    session->scope_seq++;
    vch_scope_t b = {session->scope_seq, scope};
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_scope: send VCH_PUBLISH_SCOPE to %s, scope=%u, scope_seq=%u",
                 peer_text(session, text, sizeof(text)), scope, session->scope_seq);
    return send_msg(session, VCH_PUBLISH_SCOPE, &b);
}

int vch_session_send_segment(vch_session_t* session, const vch_segment_t* segment) {
    /* Keeps stream data off the wire once session_reset has made the session idle; the other
       states let it through. */
    if (session->state == session_idle) return -1;
    return send_msg(session, VCH_SEG, segment);
}

int vch_session_send_fec(vch_session_t* session, const vch_fec_t* parity) {
    if (session->state == session_idle) return -1;
    return send_msg(session, VCH_FEC, parity);
}

int vch_session_send_segment_ack(vch_session_t* session, const vch_seg_ack_t* ack) {
    return send_msg(session, VCH_SEG_ACK, ack);
}

/* Sends one connect attempt. Repeats within a cycle carry the same connect_time and token, since
   handle_connect sets them once per cycle. */
static void send_connect(vch_session_t* s, int64_t now) {
    /* handle_connect keeps the requested length even when it copies less, so an oversized token is
       caught here instead of being sent cut short. */
    if (s->token_len > VCH_TOKEN_CAPACITY) {
        zone_ext_log(ZONE_LOG_ERROR, "token too large!\n");
    } else {
        vch_connect_t b;
        memset(&b, 0, sizeof(b));
        b.connect_time = s->connect_time;
        b.token_len = s->token_len;
        memcpy(b.token, s->token, s->token_len);
        /* Relies on the terminator that handle_connect writes into the last byte of course. */
        size_t course = strlen(s->course);
        b.course_len = (uint16_t)course;
        memcpy(b.course, s->course, course);
        b.group_id = s->group_id;
        b.group_len = s->group_len;
        memcpy(b.group, s->group, s->group_len);
        send_msg(s, VCH_CONNECT, &b);
        char text[PEER_TEXT_BYTES];
        zone_ext_log(ZONE_LOG_INFO, "vch_session_send_connect: send VCH_CONNECT to %s", peer_text(s, text, sizeof(text)));
    }
    /* Counted even when nothing went out, so an impossible request still ends after its attempts. */
    s->last_attempt_ms = now;
    /* Leaving zero also moves timer_attempts from its delayed first message to the regular resend
       interval. */
    s->attempts++;
}

/* Carries the connect_time of the connect it ends. Unlike send_connect it does not count the
   attempt, so a caller that wants resends must update attempts and last_attempt_ms itself. */
static void send_disconnect(vch_session_t* s) {
    vch_words_t b = {s->connect_time, 0};
    send_msg(s, VCH_DISCONNECT, &b);
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_disconnect: send VCH_DISCONNECT to %s",
                 peer_text(s, text, sizeof(text)));
}

/* The callback runs with the session mutex held, so time spent in it also holds up
   vch_session_send and vch_session_get on other threads. */
void vch_session_event(vch_session_t* session, uint16_t code, uint8_t pic, uint32_t value) {
    if (session->on_event) session->on_event(session->owner, code, pic, value);
}

/* Counterpart of the allocation in on_segment. Segments must go back through here and not straight
   to the pool: segments_out would otherwise stay high until on_segment refuses all new ones. */
void vch_session_free_segment(vch_session_t* session, vch_segment_t* segment) {
    if (!segment) return;
    if (session->segments_out > 0) session->segments_out--;
    pool_free(session->seg_pool, segment);
}

/* ---- reset and lifetime ---- */

static uint64_t receiver_key(uint8_t pic_id, uint32_t uid) { return ((uint64_t)pic_id << 32) | uid; }

/* The nodes stay in place until skiplist_clear, so reading n->forward after the receiver is closed
   is still valid. Clearing first would lose the pointers to the receivers. */
static void close_receivers(vch_session_t* s) {
    for (skiplist_node_t* n = skiplist_first(s->receivers); n; n = n->forward[0]) {
        wb_vch_receiver_t* r = (wb_vch_receiver_t*)n->e;
        if (!r) continue;
        reset_vch_receiver(s, r);
        close_vch_receiver(s, r);
    }
    skiplist_clear(s->receivers);
}

/* Brings the session back to idle but keeps the socket, peer, user and room ids, callbacks,
   timing, drop counters and queued requests. It raises no session event itself; callers do that
   afterwards, when the state is already clean. Values for a new connection must be stored after
   this call, since it clears the token length, attempts and sid. */
static void session_reset(vch_session_t* s) {
    int64_t now = vch_session_now(s);
    s->srtt = VCH_SRTT_RESET_MS;
    s->rttvar = VCH_RTTVAR_INITIAL_MS;
    s->state = session_idle;
    s->attempts = 0;
    s->ping_misses = 0;
    s->publish_param = VCH_PUBLISH_PARAM_DEFAULT;
    s->token_len = 0;
    s->sid = VCH_UNASSIGNED_SID;
    s->recv_bytes = s->recv_packets = s->sent_bytes = s->sent_packets = 0;
    /* Intervals start from now, so time that passed in the previous connection cannot fire a timer
       at once. It also opens a key-frame window: a request that comes right after a reset waits
       like one that follows a served key frame. */
    s->last_attempt_ms = s->last_ping_ms = s->last_fir_ms = now;
    memset(s->fir_pending, 0, sizeof(s->fir_pending));
    close_receivers(s);
    /* Senders live as long as the session and are reset in place, while receivers are closed,
       because they are opened anew for each published stream. */
    for (int i = 0; i < VCH_SENDERS; ++i) reset_vch_sender(s, s->senders[i]);
    zone_ext_log(ZONE_LOG_INFO, "vch_session_reset: reset session, state=session_idle");
}

/* Tries consecutive ports from a random start, VCH_PORT_TRIES + 1 in all. The highest candidate is
   VCH_PORT_BASE + VCH_PORT_SPAN - 1 + VCH_PORT_TRIES and has to stay within 65535, or the cast to
   16 bits would wrap. */
static int bind_socket(vch_session_t* s) {
    unsigned start = port_random() % VCH_PORT_SPAN;
    for (int tries = 0; tries <= VCH_PORT_TRIES; ++tries) {
        uint16_t port = (uint16_t)(VCH_PORT_BASE + start + (unsigned)tries);
        if (su_udp_create(port, &s->fd) == 0) {
            s->port = port;
            zone_ext_log(ZONE_LOG_INFO, "vch_session_create: open socket succeed, port=%d, try_time=%d", (int)port, tries);
            return 0;
        }
        zone_ext_log(ZONE_LOG_ERROR, "vch_session_create: open socket failed, port=%d, try_time=%d", (int)port, tries);
    }
    /* Marks that there is no socket, so free_session does not try to close one. */
    s->fd = -1;
    return -1;
}

/* Also takes down a session that vch_session_open built only in part, relying on the zeroed
   allocation and fd = -1 to tell what exists. Senders that were not opened are passed as NULL, so
   close_vch_sender has to accept that. Receivers and senders go before the pool, because segments
   are returned to it through the session. */
static void free_session(vch_session_t* s) {
    if (s->queue) {
        void* e = NULL;
        while (queue_get(s->queue, &e) == 0) free(e);
        queue_destroy(s->queue);
    }
    if (s->receivers) {
        close_receivers(s);
        skiplist_destroy(s->receivers);
    }
    for (int i = 0; i < VCH_SENDERS; ++i) close_vch_sender(s, s->senders[i]);
    if (s->seg_pool) pool_destroy(s->seg_pool);
    if (s->mutex) su_destroy_mutex(s->mutex);
    if (s->put_lock) su_destroy_mutex(s->put_lock);
    wb_bin_stream_destroy(&s->send_stream);
    wb_bin_stream_destroy(&s->recv_stream);
    if (s->fd >= 0) su_socket_destroy(s->fd);
    free(s);
}

static void* session_loop(void* arg);

/* With NULL options the session uses the real clock, the default timing and its own thread. With
   start_thread 0 nothing runs by itself: the caller drives it through vch_session_on_datagram,
   vch_session_on_timer and vch_session_run_requests. */
vch_session_t* vch_session_open(void* owner, const vch_session_options_t* options) {
    vch_session_t* s = (vch_session_t*)calloc(1, sizeof(*s));
    if (!s) return NULL;
    /* Zero is a valid descriptor, so the zeroed struct alone would make free_session close
       descriptor 0 after an early failure. */
    s->fd = -1;
    s->owner = owner;
    s->clock = options && options->clock ? options->clock : monotonic_clock;
    s->clock_arg = options ? options->clock_arg : NULL;
    apply_timing(&s->timing, options ? options->timing : NULL);
    if (bind_socket(s) != 0 || wb_bin_stream_init(&s->send_stream) != 0 || wb_bin_stream_init(&s->recv_stream) != 0 ||
        wb_bin_stream_resize(&s->recv_stream, VCH_RECV_BUFFER_BYTES) != 0) {
        free_session(s);
        return NULL;
    }
    s->mutex = su_create_mutex();
    s->put_lock = su_create_mutex();
    s->queue = queue_create(VCH_QUEUE_SLOTS);
    s->receivers = skiplist_create(idu64_compare, NULL);
    s->seg_pool = pool_create("vch segments", sizeof(vch_segment_t), VCH_SEGMENT_POOL_SLOTS, NULL, NULL, NULL, NULL);
    int ok = s->mutex && s->put_lock && s->queue && s->receivers && s->seg_pool;
    /* Stops at the first sender that cannot be opened, leaving the later slots NULL for
       free_session. */
    for (int i = 0; ok && i < VCH_SENDERS; ++i) ok = (s->senders[i] = open_vch_sender(s)) != NULL;
    if (!ok) {
        free_session(s);
        return NULL;
    }
    int64_t now = vch_session_now(s);
    s->start_ms = now;
    s->last_stats_ms = s->last_timer_ms = now;
    s->pacer_on = 1;
    session_reset(s);
    /* Replaces the value session_reset has just set, so it must come after it. It holds until the
       next reset, which handle_connect performs for each connect it accepts. */
    s->srtt = VCH_SRTT_INITIAL_MS;
    /* Must be set before the thread starts: session_loop tests it first and would end at once on
       0. */
    __atomic_store_n(&s->run, 1, __ATOMIC_SEQ_CST);
    if (!options || options->start_thread) {
        s->thread = su_create_thread(NULL, session_loop, s);
        if (!s->thread) {
            /* No thread, no session: nothing would ever run it, and destroy would join nothing. */
            zone_ext_log(ZONE_LOG_ERROR, "vch_session_create: the session thread could not be started");
            free_session(s);
            return NULL;
        }
        /* Tells vch_session_destroy that there is a thread to join. */
        s->thread_started = 1;
    }
    return s;
}

vch_session_t* vch_session_create(void* owner) {
    vch_session_options_t o;
    memset(&o, 0, sizeof(o));
    o.start_thread = 1;
    return vch_session_open(owner, &o);
}

/* Must not be called from a session callback: those run on the session thread, which would then be
   joining itself. A caller that drives the session without a thread has to stop doing so first. */
void vch_session_destroy(vch_session_t* session) {
    if (!session) return;
    /* The loop sees this at the start of its next pass, so the join below can last as long as the
       current pass. */
    __atomic_store_n(&session->run, 0, __ATOMIC_SEQ_CST);
    /* Nothing is freed while the thread may still touch it. */
    if (session->thread_started) su_join_thread(session->thread);
    zone_ext_log(ZONE_LOG_INFO, "vch_session_clear_queue: sesson clear queue");
    free_session(session);
}

void vch_session_set_callbacks(vch_session_t* session, vch_event_fn on_event, vch_adjust_fn on_adjust,
                               vch_stats_fn on_stats) {
    /* The three are swapped together under the mutex, so an event sees either the old set or the
       new one, not a mixture. */
    su_mutex_lock(session->mutex);
    session->on_event = on_event;
    session->on_adjust = on_adjust;
    session->on_stats = on_stats;
    su_mutex_unlock(session->mutex);
}

/* Fields left at zero go back to the defaults, not to the values set before. */
void vch_session_set_timing(vch_session_t* session, const vch_timing_t* timing) {
    su_mutex_lock(session->mutex);
    apply_timing(&session->timing, timing);
    su_mutex_unlock(session->mutex);
}

/* Has its own lock, so a caller can queue a request without waiting for the datagram or timer work
   done under the session mutex. Once queued, the request belongs to the session, which releases it
   with free(), so it must come from malloc. */
int vch_session_put(vch_session_t* session, vch_request_t* request) {
    su_mutex_lock(session->put_lock);
    int r = queue_put(session->queue, request);
    su_mutex_unlock(session->put_lock);
    return r;
}

/* Bypasses the request queue: the sender's work on the frame is done on the calling thread, under
   the mutex. */
int vch_session_send(vch_session_t* session, uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data,
                     uint32_t length) {
    if (pic_id >= VCH_SENDERS) return -1;
    su_mutex_lock(session->mutex);
    int r = vch_sender_put(session, session->senders[pic_id], key, codec, data, length);
    su_mutex_unlock(session->mutex);
    return r;
}

int vch_session_get(vch_session_t* session, uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                    uint32_t* length, uint8_t* codec) {
    *length = 0;
    /* *length is already 0 here, so every failing path below leaves it at 0 along with the result
       -1. */
    su_mutex_lock(session->mutex);
    int r = -1;
    /* Outside the connected state no lookup is made, so the call fails in the same way as for an
       unknown stream. */
    skiplist_node_t* n = session->state == session_connected
                             ? skiplist_search(session->receivers, receiver_key(pic_id, uid))
                             : NULL;
    wb_vch_receiver_t* receiver = n ? (wb_vch_receiver_t*)n->e : NULL;
    if (receiver && receiver->active) r = vch_receiver_get(session, receiver, buffer, capacity, length, codec);
    su_mutex_unlock(session->mutex);
    return r;
}

/* The counters run from the opening of the session; session_reset does not clear them. */
void vch_session_get_drops(vch_session_t* session, vch_drop_counts_t* out) {
    su_mutex_lock(session->mutex);
    *out = session->drops;
    su_mutex_unlock(session->mutex);
}

/* Needs no lock: the port is set while the session is opened and does not change afterwards. */
uint16_t vch_session_local_port(const vch_session_t* session) { return session->port; }

/* ---- received messages ---- */

static void resume_paused(vch_session_t* s, const char* line) {
    /* Senders exist for the whole life of an open session, so the array is used without NULL
       checks here and in the functions below. */
    for (int i = 0; i < VCH_SENDERS; ++i) {
        if (s->senders[i]->state != VCH_SENDER_PAUSED) continue;
        vch_sender_resume(s, s->senders[i]);
        zone_ext_log(ZONE_LOG_INFO, "%s", line);
    }
}

/* Touches just the senders that are sending. One that is idle, publishing, releasing or already
   paused is left alone, so repeated calls neither pause nor log twice. */
static void pause_running(vch_session_t* s, const char* line) {
    for (int i = 0; i < VCH_SENDERS; ++i) {
        int st = s->senders[i]->state;
        if (st != VCH_SENDER_NORMAL && st != VCH_SENDER_RESUMED) continue;
        vch_sender_pasue(s, s->senders[i]);
        zone_ext_log(ZONE_LOG_INFO, "%s", line);
    }
}

/* Updates the smoothed round trip (7/8 old, 1/8 new) and its variation (3/4 old, 1/4 new). For
   srtt 100, rttvar 20 and a sample of 180: the difference is 80, rttvar becomes (60 + 80) / 4 = 35
   and srtt becomes (700 + 180) / 8 = 110, giving a total of 145, provided the floor is below these
   results. */
static void on_pong(vch_session_t* s, uint64_t echoed) {
    uint64_t now = (uint64_t)vch_session_now(s);
    /* An echo equal to or later than now, as after a clock step back, counts as 5 ms; the unsigned
       subtraction would otherwise wrap to a huge value. */
    uint32_t rtt = echoed < now ? (uint32_t)(now - echoed) : 5u;
    /* Taken against the old srtt, so this has to come before srtt is updated. */
    uint32_t diff = rtt > s->srtt ? rtt - s->srtt : s->srtt - rtt;
    uint32_t d = 3u * s->rttvar + diff;
    s->rttvar = d < 4u * VCH_RTT_FLOOR_MS ? VCH_RTT_FLOOR_MS : d / 4u;
    uint32_t sum = 7u * s->srtt + rtt;
    s->srtt = sum < 8u * VCH_RTT_FLOOR_MS ? VCH_RTT_FLOOR_MS : sum / 8u;
    /* A total from VCH_RESUME_RTT_MS up to VCH_PAUSE_RTT_MS changes nothing, which keeps a round
       trip near one limit from switching the senders back and forth. */
    uint32_t total = s->srtt + s->rttvar;
    if (total >= VCH_PAUSE_RTT_MS)
        pause_running(s, "vch_session_check_recovery: pause video sender!");
    else if (total < VCH_RESUME_RTT_MS)
        resume_paused(s, "vch_session_check_recovery: resume video sender!");
}

/* Answers the announcement of a remote stream and prepares its receiver. Result 1 refuses it, when
   the session is not connected or the picture number is out of range. A uid of 0 is acknowledged
   without opening a receiver. */
static void on_publish(vch_session_t* s, const vch_header_t* h, wb_bin_stream_t* in) {
    vch_publish_t p;
    memset(&p, 0, sizeof(p));
    vch_decode_msg(in, h, &p);
    char text[PEER_TEXT_BYTES];
    vch_stream_ack_t ack = {p.first, 0, p.uid, p.pic_id};
    if (s->state != session_connected) {
        ack.result = 1;
        send_msg(s, VCH_PUBLISH_ACK, &ack);
        return;
    }
    if (p.pic_id > VCH_PIC_MAX) {
        /* A user has pictures 0 to 3: no player for this one, and the server is told so it stops asking. */
        s->drops.bad++;
        zone_ext_log(ZONE_LOG_WARNING, "vch_session_process_publish: no such picture, uid=%u, pic=%u refused", p.uid,
                     (unsigned)p.pic_id);
        ack.result = 1;
        send_msg(s, VCH_PUBLISH_ACK, &ack);
        return;
    }
    if (p.uid != 0) {
        zone_ext_log(ZONE_LOG_INFO, "vch_session_process_publish: recv VCH_PUBLISH from %s",
                     peer_text(s, text, sizeof(text)));
        uint64_t key = receiver_key(p.pic_id, p.uid);
        skiplist_node_t* n = skiplist_search(s->receivers, key);
        wb_vch_receiver_t* r = n ? (wb_vch_receiver_t*)n->e : NULL;
        if (r) {
            /* A repeated publish of a known stream reuses its receiver after a reset and activates
               it again, so VCH_EVT_REMOTE_START can come more than once without a stop between.
               The limit on receivers therefore applies to new streams alone. */
            reset_vch_receiver(s, r);
        } else if (skiplist_size(s->receivers) >= VCH_RECEIVERS_MAX) {
            zone_ext_log(ZONE_LOG_WARNING, "vch_session_process_publish: too many streams, uid=%u, pic=%u", p.uid,
                         (unsigned)p.pic_id);
        } else if ((r = open_vch_receiver(s)) == NULL || skiplist_insert(s->receivers, key, r) != 0) {
            /* Not inserted: the next VCH_PUBLISH of the stream tries again. */
            zone_ext_log(ZONE_LOG_ERROR, "vch_session_process_publish: no receiver, uid=%u, pic=%u", p.uid,
                         (unsigned)p.pic_id);
            /* Reached both when opening failed, with r NULL, and when the insert failed, so
               close_vch_receiver has to accept NULL. Clearing r afterwards keeps the code below
               from activating a closed receiver. */
            close_vch_receiver(s, r);
            r = NULL;
        }
        if (r) {
            zone_ext_log(ZONE_LOG_INFO, "vch_session_process_publish: start player=%u, pic=%u", p.uid,
                         (unsigned)p.pic_id);
            if (active_vch_receiver(s, r, p.uid, p.pic_id) == 0) vch_session_event(s, VCH_EVT_REMOTE_START, p.pic_id, p.uid);
        }
    }
    send_msg(s, VCH_PUBLISH_ACK, &ack);
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_publish_ack: send VCH_PUBLISH_ACK from %s",
                 peer_text(s, text, sizeof(text)));
}

static void on_publish_ack(vch_session_t* s, const vch_header_t* h, wb_bin_stream_t* in) {
    if (s->state != session_connected) {
        zone_ext_log(ZONE_LOG_INFO, "vch_session_process_publish_ack: s->state!=session_connected, s->state=%d", s->state);
        return;
    }
    vch_stream_ack_t a;
    memset(&a, 0, sizeof(a));
    vch_decode_msg(in, h, &a);
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_process_publish_ack: recv VCH_PUBLISH_ACK from %s, ack.pic_id=%d",
                 peer_text(s, text, sizeof(text)), (int)a.pic_id);
    /* The number comes from the wire and indexes the senders array next, so it is checked first. */
    if (a.pic_id > VCH_PIC_MAX) return;
    wb_vch_sender_t* snd = s->senders[a.pic_id];
    /* Zero means accepted. Any other result is passed on as the event's value, and the sender
       returns to its reset state. */
    if (a.result != 0) {
        vch_session_event(s, VCH_EVT_PUBLISH, a.pic_id, a.result);
        reset_vch_sender(s, snd);
        return;
    }
    /* An ack the sender does not take, signalled by a nonzero return, raises no event. */
    if (vch_sender_on_publish_ack(s, snd) == 0) vch_session_event(s, VCH_EVT_PUBLISH, a.pic_id, 0);
}

static void on_release(vch_session_t* s, const vch_header_t* h, wb_bin_stream_t* in) {
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_process_release: recv VCH_RELEASE from %s", peer_text(s, text, sizeof(text)));
    vch_stream_ref_t r;
    memset(&r, 0, sizeof(r));
    vch_decode_msg(in, h, &r);
    uint64_t key = receiver_key(r.pic_id, r.uid);
    skiplist_node_t* n = skiplist_search(s->receivers, key);
    /* The stop event is raised just when a receiver was found, while the ack below goes out either
       way, so a repeated VCH_RELEASE is answered again without a second event. */
    if (n) {
        wb_vch_receiver_t* receiver = (wb_vch_receiver_t*)n->e;
        /* Removed before it is closed, so the list does not hold a pointer to a closed receiver. */
        skiplist_remove(s->receivers, key);
        close_vch_receiver(s, receiver);
        vch_session_event(s, VCH_EVT_REMOTE_STOP, r.pic_id, r.uid);
        zone_ext_log(ZONE_LOG_INFO, "vch_session_process_release: stop player=%u, pic=%u", r.uid, (unsigned)r.pic_id);
    }
    vch_stream_ack_t ack = {r.first, 0, r.uid, r.pic_id};
    send_msg(s, VCH_RELEASE_ACK, &ack);
    zone_ext_log(ZONE_LOG_INFO, "vch_session_send_release_ack: send VCH_RELEASE_ACK to %s",
                 peer_text(s, text, sizeof(text)));
}

/* The segment allocated here has one owner at a time: it is either handed to vch_receiver_put or
   returned through vch_session_free_segment. The limit on segments_out bounds what all receivers
   hold together. */
static void on_segment(vch_session_t* s, const vch_header_t* h, wb_bin_stream_t* in) {
    if (s->segments_out >= VCH_SESSION_SEGMENTS_MAX) {
        s->drops.overflow++;
        return;
    }
    vch_segment_t* seg = (vch_segment_t*)pool_alloc(s->seg_pool);
    if (!seg) return;
    /* Counted right after the allocation, because every later exit that frees the segment lowers
       the count again. */
    s->segments_out++;
    if (vch_decode_msg(in, h, seg) != 0) {
        s->drops.bad++;
        vch_session_free_segment(s, seg);
        return;
    }
    /* The stream is identified by the user id of the header and the picture number of the body,
       the same pair on_publish stored it under. */
    skiplist_node_t* n = skiplist_search(s->receivers, receiver_key(seg->pic_id, h->uid));
    wb_vch_receiver_t* r = n ? (wb_vch_receiver_t*)n->e : NULL;
    if (r && r->active)
        vch_receiver_put(s, r, seg);
    else
        vch_session_free_segment(s, seg);
}

/* Serves the key-frame requests that wait, once the window of the last one served has ended: one event a
 * stream whose sender still sends; a stream paused or released meanwhile drops its request. */
static void serve_key_frames(vch_session_t* s, int64_t now) {
    /* The window is shared by all pictures. With the default 2000 ms, a key frame served at 10000
       makes a request at 10500 wait until a timer pass after 12000; further requests for the same
       picture in between merge into its one flag. */
    if (now - s->last_fir_ms <= (int64_t)s->timing.fir_interval_ms) return;
    int served = 0;
    for (uint8_t pic = 0; pic < VCH_SENDERS; ++pic) {
        if (!s->fir_pending[pic]) continue;
        s->fir_pending[pic] = 0;
        if (s->senders[pic]->state != VCH_SENDER_NORMAL) continue;
        vch_session_event(s, VCH_EVT_KEY_FRAME, pic, 0);
        served = 1;
    }
    /* The window restarts just when an event was raised, so a dropped request does not delay the
       next one. */
    if (served) s->last_fir_ms = now;
}

/* Handles one message whose sender, type and room vch_session_on_datagram has already checked. The
   state tests in the cases make late or repeated answers harmless to the state machine. */
static void dispatch(vch_session_t* s, const vch_header_t* h, wb_bin_stream_t* in) {
    char text[PEER_TEXT_BYTES];
    switch (h->type) {
        case VCH_CONNECT_ACK:
            /* A second ack arriving after the connection is up must not replace the sid or raise
               another connect event. */
            if (s->state != session_connecting) return;
            s->sid = h->sid;
            s->state = session_connected;
            s->ping_misses = 0;
            zone_ext_log(ZONE_LOG_INFO, "vch_session_process_connect_ack: state=session_connected, recv VCH_CONNECT_ACK from %s",
                         peer_text(s, text, sizeof(text)));
            vch_session_event(s, VCH_EVT_CONNECT, 0, 0);
            return;
        case VCH_DISCONNECT_ACK:
            if (s->state != session_disconnecting) return;
            s->state = session_disconnected;
            /* The reset sets the state on to idle, so session_disconnected does not outlast this
               case. */
            session_reset(s);
            vch_session_event(s, VCH_EVT_DISCONNECT, 0, 0);
            return;
        case VCH_PUBLISH:
            on_publish(s, h, in);
            return;
        case VCH_PUBLISH_ACK:
            on_publish_ack(s, h, in);
            return;
        case VCH_RELEASE:
            on_release(s, h, in);
            return;
        case VCH_RELEASE_ACK: {
            zone_ext_log(ZONE_LOG_INFO, "vch_session_process_release_ack: recv VCH_RELEASE_ACK from %s",
                         peer_text(s, text, sizeof(text)));
            vch_stream_ack_t a;
            memset(&a, 0, sizeof(a));
            vch_decode_msg(in, h, &a);
            if (a.pic_id <= VCH_PIC_MAX) vch_sender_on_release_ack(s, s->senders[a.pic_id]);
            return;
        }
        case VCH_PING: {
            vch_ping_t p;
            memset(&p, 0, sizeof(p));
            vch_decode_msg(in, h, &p);
            /* The timestamp is returned untouched: it is in the other side's clock and means
               nothing here. */
            vch_pong_t pong = {p.ts};
            send_msg(s, VCH_PONG, &pong);
            return;
        }
        case VCH_PONG: {
            vch_pong_t p = {0};
            vch_decode_msg(in, h, &p);
            on_pong(s, p.ts);
            return;
        }
        case VCH_SEG:
            on_segment(s, h, in);
            return;
        case VCH_SEG_ACK: {
            if (s->state != session_connected) return;
            vch_seg_ack_t a;
            vch_decode_msg(in, h, &a);
            if (a.pic_id <= VCH_PIC_MAX) vch_sender_ack(s, s->senders[a.pic_id], a.base, a.seqs, a.count, a.rate);
            return;
        }
        case VCH_FIR: {
            zone_ext_log(ZONE_LOG_INFO, "vch_session_process_fir: recv VCH_FIR from %s", peer_text(s, text, sizeof(text)));
            vch_stream_ref_t r;
            memset(&r, 0, sizeof(r));
            vch_decode_msg(in, h, &r);
            if (r.pic_id > VCH_PIC_MAX || s->senders[r.pic_id]->state != VCH_SENDER_NORMAL) return;
            /* Within the window of the last key frame served, the request waits for the window's end:
             * a subscriber that joined then would otherwise wait for the encoder's periodic key frame. */
            s->fir_pending[r.pic_id] = 1;
            serve_key_frames(s, vch_session_now(s));
            return;
        }
        case VCH_PUBLISH_SCOPE: {
            if (s->state != session_connected) return;
            vch_scope_t q;
            memset(&q, 0, sizeof(q));
            vch_decode_msg(in, h, &q);
            /* Here a result of 1 confirms, as the test in the VCH_PUBLISH_SCOPE_ACK case shows,
               whereas the publish and release acks use 0 for success. */
            vch_scope_ack_t a = {q.seq, 1, q.scope};
            send_msg(s, VCH_PUBLISH_SCOPE_ACK, &a);
            zone_ext_log(ZONE_LOG_INFO,
                         "vch_session_send_scope_ack: send VCH_PUBLISH_SCOPE_ACK to %s, body.result=%u, scope=%u, scope_seq=%u",
                         peer_text(s, text, sizeof(text)), a.result, a.scope, a.seq);
            return;
        }
        case VCH_PUBLISH_SCOPE_ACK: {
            if (s->state != session_connected) return;
            vch_scope_ack_t a;
            memset(&a, 0, sizeof(a));
            vch_decode_msg(in, h, &a);
            zone_ext_log(ZONE_LOG_INFO,
                         "vch_session_process_publish_scope_ack: recv VCH_PUBLISH_SCOPE_ACK from %s, ack.result=%u, scope=%u, scope_seq=%u",
                         peer_text(s, text, sizeof(text)), a.result, a.scope, a.seq);
            /* Clears the pending scope if the ack belongs to the latest send; an ack for an
               earlier one leaves it waiting. */
            if (a.result == 1 && s->scope != 0 && a.scope == s->scope && a.seq == s->scope_seq) {
                s->scope = 0;
                zone_ext_log(ZONE_LOG_INFO, "vch_session_process_publish_scope_ack: VCH_PUBLISH_SCOPE_ACK s->scope=0");
            }
            return;
        }
        default:
            return; /* VCH_DISCONNECT, VCH_FEC and the rest are not for the client */
    }
}

void vch_session_on_datagram(vch_session_t* session, const uint8_t* data, uint32_t len, const su_addr_t* from) {
    vch_session_t* s = session;
    su_mutex_lock(s->mutex);
    if (len < VCH_HEADER_BYTES || !data) {
        s->drops.bad++;
        su_mutex_unlock(s->mutex);
        return;
    }
    /* Only the configured server is heard: a datagram from anywhere else could otherwise take over the
     * stream (and the resent token), since the checksum seed is no secret. */
    if (!from || su_addr_eq(from, &s->peer) != 0) {
        s->drops.foreign++;
        su_mutex_unlock(s->mutex);
        return;
    }
    /* Counted after the size and address checks, so the receive rate leaves out datagrams refused
       by those, but includes ones dropped below for a bad header or another room. */
    s->recv_bytes += len;
    s->recv_packets++;
    wb_bin_stream_t* in = &s->recv_stream;
    /* One stream serves all datagrams, so it is rewound before the new bytes are written and the
       header is decoded from them. */
    wb_bin_stream_rewind(in, 1);
    wb_mach_block_write(in, data, len);
    vch_header_t h;
    if (vch_decode_header(in, &h) != 0 || h.type > VCH_TYPE_ACCEPT_MAX) {
        s->drops.bad++;
    } else if (h.rid != s->rid) {
        s->drops.other_room++;
    } else {
        /* Any accepted datagram counts as a sign of life, not just a pong, so a busy link does not
           run up misses when pongs are lost. */
        s->ping_misses = 0;
        /* Ends a pause caused by missed pings as soon as the server is heard again. The round-trip
           test keeps this from undoing a pause that on_pong made for a slow link. */
        if (s->srtt + s->rttvar < VCH_RESUME_RTT_MS) resume_paused(s, "vch_session_process: resume video sender!");
        dispatch(s, &h, in);
    }
    su_mutex_unlock(s->mutex);
}

/* ---- timers ---- */

static void timer_connected(vch_session_t* s, int64_t now) {
    /* Runs the periodic work of a connected session. The ping part comes last because it may reset
       the session and end the pass. */
    for (int i = 0; i < VCH_SENDERS; ++i) vch_sender_timer(s, s->senders[i]);
    if (now < s->last_fir_ms) s->last_fir_ms = now;
    serve_key_frames(s, now);
    /* The walk reads n->forward after the call, so vch_receiver_timer must not remove its receiver
       from the list. */
    for (skiplist_node_t* n = skiplist_first(s->receivers); n; n = n->forward[0])
        if (n->e) vch_receiver_timer(s, (wb_vch_receiver_t*)n->e);

    /* After a clock step back the interval starts over; without this the report would wait until
       the clock had caught up with the old time. */
    if (now < s->last_stats_ms) {
        s->last_stats_ms = now;
    } else if (now - s->last_stats_ms > (int64_t)s->timing.stats_interval_ms) {
        /* Rates are whole bytes per millisecond: 600000 bytes over 3005 ms are reported as 199.
           The interval test ensures that elapsed is not zero. */
        uint64_t elapsed = (uint64_t)(now - s->last_stats_ms);
        uint32_t sent = (uint32_t)(s->sent_bytes / elapsed), received = (uint32_t)(s->recv_bytes / elapsed);
        if (s->on_stats) s->on_stats(s->owner, sent, received, (uint32_t)s->recv_bytes, sent);
        s->sent_bytes = s->recv_bytes = s->sent_packets = s->recv_packets = 0;
        s->last_stats_ms = now;
    }

    if (now < s->last_ping_ms) {
        s->last_ping_ms = now;
    } else if (now - s->last_ping_ms > (int64_t)s->timing.ping_interval_ms) {
        /* Tested before another ping is sent. The event follows the reset, and the return keeps a
           ping from going out for a session that is now idle. */
        if (s->ping_misses >= s->timing.ping_reset_misses) {
            session_reset(s);
            vch_session_event(s, VCH_EVT_LOST, 0, 1);
            return;
        }
        if (s->ping_misses >= s->timing.ping_pause_misses)
            pause_running(s, "vch_session_check_sender_pasue: pause video sender!");
        /* Carries the local clock, which comes back in the pong and gives on_pong its sample. */
        vch_ping_t ping = {(uint64_t)now, 0};
        send_msg(s, VCH_PING, &ping);
        s->last_ping_ms = now;
        /* Counted on sending and cleared by any accepted datagram, so the value is the number of
           pings sent since the server was last heard. */
        s->ping_misses++;
    }
}

/* Paces both handshakes, connecting and disconnecting, which share attempts, last_attempt_ms and
   the attempt limit. */
static void timer_attempts(vch_session_t* s, int64_t now) {
    if (now < s->last_attempt_ms) {
        s->last_attempt_ms = now;
        return;
    }
    if (s->state == session_connecting && s->attempts == 0) {
        /* A connect again after failed cycles: its first message waits for its time (never longer than
         * the longest wait from now, should the clock have gone back). */
        const int64_t most = (int64_t)s->timing.reconnect_wait_max_ms;
        if (s->connect_at_ms - now > most) s->connect_at_ms = now + most;
        if (now >= s->connect_at_ms) send_connect(s, now);
        return;
    }
    /* Tested before the limit, so the last attempt also gets its full interval for an answer: with
       the defaults, a cycle of 11 attempts ends about 11 s after the first one. */
    if (now - s->last_attempt_ms <= (int64_t)s->timing.attempt_interval_ms) return;
    if (s->attempts >= s->timing.connect_attempts) {
        /* Must be read before session_reset, which sets the state to idle. It chooses the event,
           whose value 1 tells a timeout from the 0 of a completed handshake. */
        int connecting = s->state == session_connecting;
        session_reset(s);
        vch_session_event(s, connecting ? VCH_EVT_CONNECT : VCH_EVT_DISCONNECT, 0, 1);
        return;
    }
    if (s->state == session_connecting) {
        send_connect(s, now);
    } else {
        send_disconnect(s);
        /* send_disconnect does not count itself, so the time and the attempt are recorded here. */
        s->last_attempt_ms = now;
        s->attempts++;
    }
}

void vch_session_on_timer(vch_session_t* session) {
    vch_session_t* s = session;
    su_mutex_lock(s->mutex);
    int64_t now = vch_session_now(s);
    /* Idle and disconnected sessions have no timed work. */
    if (s->state == session_connecting || s->state == session_disconnecting)
        timer_attempts(s, now);
    else if (s->state == session_connected)
        timer_connected(s, now);
    su_mutex_unlock(s->mutex);
}

/* ---- requests ---- */

static void handle_connect(vch_session_t* s, const vch_request_t* q) {
    /* A connect during these states is dropped without an event. During a disconnect it is
       accepted: the reset below abandons the wait for the disconnect ack. */
    if (s->state == session_connecting || s->state == session_connected) {
        zone_ext_log(ZONE_LOG_ERROR, "vch_session_connect: error vch state");
        return;
    }
    /* Comes before the fields are filled in, since it would clear some of them again. */
    session_reset(s);
    su_set_addr(&s->peer, q->u.connect.addr, q->u.connect.port);
    int64_t now = vch_session_now(s);
    s->connect_time = (uint32_t)now;
    s->state = session_connecting;
    s->attempts = 0;
    s->uid = q->u.connect.uid;
    s->rid = q->u.connect.rid;
    s->token_len = q->u.connect.token_len;
    /* The copy is capped but token_len keeps the requested size, which lets send_connect recognise
       a token that did not fit. The group below is instead cut to its capacity, length included. */
    memcpy(s->token, q->u.connect.token, s->token_len <= VCH_TOKEN_CAPACITY ? s->token_len : VCH_TOKEN_CAPACITY);
    s->group_id = q->u.connect.group_id;
    s->group_len = q->u.connect.group_len <= VCH_GROUP_CAPACITY ? q->u.connect.group_len : VCH_GROUP_CAPACITY;
    memcpy(s->group, q->u.connect.group, s->group_len);
    memcpy(s->course, q->u.connect.course, sizeof(s->course));
    s->course[sizeof(s->course) - 1] = 0;
    const uint32_t wait = vch_session_reconnect_wait(&s->timing, q->u.connect.failed_cycles);
    zone_ext_log(ZONE_LOG_INFO,
                 "vch_session_connect: connecting=%s, state=session_connecting, rid=%u, uid=%u, failed cycles=%u, "
                 "first attempt in %u ms",
                 q->u.connect.addr, s->rid, s->uid, q->u.connect.failed_cycles, wait);
    /* While the server cannot be reached, connects follow each other ever less often instead of every
     * cycle's time: the first attempt goes out from the timer once the wait has passed. */
    s->connect_at_ms = now + (int64_t)wait;
    /* Without a wait the first message goes out now and attempts becomes 1. Otherwise attempts
       stays 0, which is what tells timer_attempts to watch connect_at_ms. */
    if (wait == 0) send_connect(s, now);
}

static void handle_disconnect(vch_session_t* s) {
    /* Nothing is open on the wire, so the request is confirmed at once. */
    if (s->state == session_idle) {
        session_reset(s);
        vch_session_event(s, VCH_EVT_DISCONNECT, 0, 0);
        return;
    }
    /* No connection has been confirmed, so one message is sent and the session ends without
       waiting for an ack. */
    if (s->state == session_connecting) {
        send_disconnect(s);
        session_reset(s);
        vch_session_event(s, VCH_EVT_DISCONNECT, 0, 0);
        return;
    }
    zone_ext_log(ZONE_LOG_INFO, "vch_session_disconnect: session disconnect");
    /* From here on timer_attempts runs instead of timer_connected, so pings and the sender and
       receiver timers stop. A repeated disconnect request starts the attempts over. */
    s->state = session_disconnecting;
    s->attempts = 0;
    send_disconnect(s);
    s->last_attempt_ms = vch_session_now(s);
    /* Counts the message just sent; timer_attempts resends until the ack arrives or the limit is
       reached. */
    s->attempts = 1;
    char text[PEER_TEXT_BYTES];
    zone_ext_log(ZONE_LOG_INFO, "vch_session_disconnect: disconnect=%s, state=session_disconnecting",
                 peer_text(s, text, sizeof(text)));
}

static void handle_request(vch_session_t* s, const vch_request_t* q) {
    /* Publish, release and scope requests are also accepted while still connecting. Rate changes
       are passed to the sender in any state. */
    int live = s->state == session_connecting || s->state == session_connected;
    switch (q->kind) {
        case VCH_REQ_CONNECT:
            handle_connect(s, q);
            return;
        case VCH_REQ_DISCONNECT:
            handle_disconnect(s);
            return;
        case VCH_REQ_PUBLISH:
            if (q->u.publish.pic_id > VCH_PIC_MAX || !live) return;
            /* Stored before the call, because vch_session_send_publish reads it from the session. */
            s->publish_param = q->u.publish.param;
            vch_sender_publish(s, s->senders[q->u.publish.pic_id], q->u.publish.pic_id, q->u.publish.min_rate,
                               q->u.publish.max_rate, q->u.publish.start_rate);
            return;
        case VCH_REQ_RELEASE:
            if (q->u.release.pic_id > VCH_PIC_MAX || !live) return;
            vch_sender_release(s, s->senders[q->u.release.pic_id]);
            return;
        case VCH_REQ_BITRATE:
            if (q->u.bitrate.pic_id > VCH_PIC_MAX) return;
            vch_sender_set_bitrate(s, s->senders[q->u.bitrate.pic_id], q->u.bitrate.min_rate, q->u.bitrate.max_rate,
                                   q->u.bitrate.start_rate);
            return;
        case VCH_REQ_SCOPE:
            if (!live) return;
            s->group_scope_cmd_count = 1;
            s->group_scope_cmd_ts = vch_session_now(s);
            vch_sender_scope(s, q->u.scope.scope);
            return;
        default:
            return;
    }
}

void vch_session_run_requests(vch_session_t* session) {
    void* e = NULL;
    /* Relies on queue_get returning nonzero on an empty queue, since session_loop calls this on
       every pass. */
    while (queue_get(session->queue, &e) == 0) {
        /* Locked for each request separately, so senders and readers on other threads can get in
           between. The request is freed right after, so handlers must copy what they keep, as
           handle_connect does. */
        su_mutex_lock(session->mutex);
        handle_request(session, (const vch_request_t*)e);
        su_mutex_unlock(session->mutex);
        free(e);
    }
}

/* Thread body. The run flag is 1 while it should work, 0 once vch_session_destroy asks it to stop,
   and -1 when it has ended, also when the buffer could not be allocated. */
static void* session_loop(void* arg) {
    vch_session_t* s = (vch_session_t*)arg;
    uint8_t* buf = (uint8_t*)malloc(VCH_RECV_BUFFER_BYTES);
    if (!buf) {
        __atomic_store_n(&s->run, -1, __ATOMIC_SEQ_CST);
        return NULL;
    }
    while (__atomic_load_n(&s->run, __ATOMIC_SEQ_CST) == 1) {
        su_addr_t from;
        /* The VCH_POLL_MS limit lets timers and requests have their turn on a silent link. A
           timeout or an error skips the datagram, and the rest of the pass runs as usual. */
        int n = su_udp_recv(s->fd, &from, buf, VCH_RECV_BUFFER_BYTES, VCH_POLL_MS);
        if (n > 0) vch_session_on_datagram(s, buf, (uint32_t)n, &from);
        int64_t now = vch_session_now(s);
        /* The timing is replaced under the mutex from the caller's thread (vch_session_set_timing). */
        su_mutex_lock(s->mutex);
        const int64_t timer_pass_ms = (int64_t)s->timing.timer_pass_ms;
        su_mutex_unlock(s->mutex);
        if (now < s->last_timer_ms) {
            s->last_timer_ms = now;
        } else if (now - s->last_timer_ms >= timer_pass_ms) {
            vch_session_on_timer(s);
            s->last_timer_ms = now;
        }
        vch_session_run_requests(s);
    }
    free(buf);
    __atomic_store_n(&s->run, -1, __ATOMIC_SEQ_CST);
    return NULL;
}
