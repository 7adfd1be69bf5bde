/*
 * Keeps a viewer connected to a peek server, joins the received parts of thumbnails into frames
 * and queues these for a reader. Requests come in through peek_session_put; each pass of
 * peek_session_run_once waits on the event loop, handles the queued requests and runs the timer,
 * so state and speakers need no lock within that thread. Messages enter at peek_session_process
 * and pass through the speaker's record into the frame list, which frame_mutex guards. A request
 * moves the state from idle to connecting and PK_CONNECT_ACK to connected; after a reconnect the
 * stored speaker list is sent again.
 */
#include "wb_peek_session.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

static uint64_t now_ms(void) { return su_monotonic_ms(); }

/* Tries the shared protocol log first and turns to the session's own callback when that returns
   non-zero. The session may be NULL; the fallback is skipped then. */
void peek_session_log(peek_session_t* session, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    /* Without a room client nobody set the protocol log, and the supervision window still wants its lines. */
    if (zone_ext_vlog(level, format, args) != 0 && session && session->log) {
        /* The first call has used up args, and a va_list cannot be walked twice, so the arguments
           are started afresh. */
        va_list again;
        va_start(again, format);
        session->log(level, format, again);
        va_end(again);
    }
    va_end(args);
}

/* The callback runs in the calling thread, for most events the one that runs the session, so a
   slow callback holds up reading and pings. */
static void notify(peek_session_t* s, int code, uint32_t value, void* pointer) {
    if (s->notify) s->notify(s->owner, code, value, pointer);
}

/* ---- speakers ---- */

static void drop_parts(peek_speaker_t* sp) {
    /* Slots of parts that have not arrived are NULL, which free accepts, so a half-filled array is
       released the same way as a full one. */
    if (sp->parts) {
        for (uint16_t i = 0; i < sp->count; ++i) free(sp->parts[i]);
        free(sp->parts);
    }
    sp->parts = NULL;
    sp->count = 0;
    sp->received = 0;
    sp->bytes = 0;
    /* -1 means that no frame is being collected. Frame numbers are unsigned and compared as 64-bit
       values, so even 4294967295 does not match it, and the next part starts a new frame. */
    sp->frame = -1;
}

peek_speaker_t* peek_speaker_create(peek_session_t* session, uint32_t uid, uint32_t rid) {
    (void)session;
    peek_speaker_t* sp = (peek_speaker_t*)calloc(1, sizeof(*sp));
    if (!sp) return NULL;
    sp->uid = uid;
    sp->rid = rid;
    sp->frame = -1;
    sp->last_ms = now_ms();
    return sp;
}

/* Frees the parts still held along with the record. Finished frames are separate copies in the
   queue and stay there. */
void peek_speaker_destroy(peek_speaker_t* speaker) {
    if (!speaker) return;
    drop_parts(speaker);
    free(speaker);
}

/* Callback for skiplist_create, which hands entries over as untyped pointers. */
static void release_speaker(uint64_t key, void* e) {
    (void)key;
    peek_speaker_destroy((peek_speaker_t*)e);
}

static void queue_whole_frame(peek_session_t* s, peek_speaker_t* sp) {
    /* The frame and its bytes share one block, with data pointing just behind the struct, so a
       single free releases both. */
    peek_frame_t* f = (peek_frame_t*)malloc(sizeof(*f) + sp->bytes);
    if (!f) {
        drop_parts(sp);
        return;
    }
    f->data = (uint8_t*)(f + 1);
    f->uid = sp->uid;
    f->rid = sp->rid;
    /* Slot 0 is filled by now: the caller comes here only when received equals count, a count is
       at least 1, and each slot is counted once. */
    f->codec = sp->parts[0]->codec;
    f->length = sp->bytes;
    uint32_t at = 0;
    /* Copying by index restores the order of the picture, whatever order the parts arrived in. */
    for (uint16_t i = 0; i < sp->count; ++i) {
        memcpy(f->data + at, sp->parts[i]->data, sp->parts[i]->size);
        at += sp->parts[i]->size;
    }
    drop_parts(sp);
    peek_session_put_frame(s, f);
}

/* Adds one part to the speaker's current frame. With 0 the speaker has taken the part over and may
   already have freed it; with -1 it is still the caller's to free. The last missing part sends the
   frame to the queue at once. */
int peek_speaker_on_recv(peek_session_t* session, peek_speaker_t* speaker, pk_data_t* part) {
    peek_speaker_t* sp = speaker;
    /* Set before the checks, so a speaker whose parts are refused still counts as active when
       speaker_of looks for the longest idle one. */
    sp->last_ms = now_ms();
    /* The array is sized by the count of the frame's first part, so later parts must fit that
       count and not just their own. If the first part said 3, a part of the same frame with index
       4 of 5 passes the first test but is refused by the last. */
    if (part->index >= part->count || part->count > PEEK_FRAME_PARTS_MAX ||
        (sp->frame >= 0 && (int64_t)part->frame == sp->frame && part->index >= sp->count)) {
        __atomic_fetch_add(&session->drops.refused_parts, 1, __ATOMIC_RELAXED);
        return -1;
    }
    /* A speaker has one frame in the making. Any other frame number, higher or lower, replaces it. */
    if ((int64_t)part->frame != sp->frame) {
        /* A completed frame has already been reset to -1 by drop_parts, so only an unfinished one
           counts as lost. */
        if (sp->frame >= 0) __atomic_fetch_add(&session->drops.lost_frames, 1, __ATOMIC_RELAXED);
        drop_parts(sp);
        sp->parts = (pk_data_t**)calloc(part->count, sizeof(*sp->parts));
        if (!sp->parts) return -1;
        sp->frame = part->frame;
        sp->count = part->count;
    }
    /* The copy that came first is kept; counting a duplicate in received would make the frame look
       complete with a slot still empty. */
    if (sp->parts[part->index]) {
        __atomic_fetch_add(&session->drops.refused_parts, 1, __ATOMIC_RELAXED);
        return -1;
    }
    /* A frame of exactly PEEK_FRAME_BYTES_MAX passes. Going over gives up the parts collected so
       far too, since the frame could not be completed without this one. */
    if (sp->bytes + part->size > PEEK_FRAME_BYTES_MAX) {
        peek_session_log(session, ZONE_LOG_WARNING, "peek_speaker_on_recv: frame over %u bytes, uid = %u, dropped\n",
                         PEEK_FRAME_BYTES_MAX, sp->uid);
        __atomic_fetch_add(&session->drops.refused_parts, 1, __ATOMIC_RELAXED);
        drop_parts(sp);
        return -1;
    }
    sp->parts[part->index] = part;
    sp->received++;
    sp->bytes += part->size;
    if (sp->received == sp->count) {
        /* A frame whose parts are all empty holds no picture and is not queued. */
        if (sp->bytes > 0)
            queue_whole_frame(session, sp);
        else
            drop_parts(sp);
    }
    return 0;
}

/* The speaker of a part, made when new; at the limit of records the longest idle one goes first. */
static peek_speaker_t* speaker_of(peek_session_t* s, uint32_t uid, uint32_t rid) {
    /* A known speaker keeps the rid of the part that created its record, and its frames carry that
       rid. */
    skiplist_node_t* n = skiplist_search(s->speakers, uid);
    if (n) return (peek_speaker_t*)n->e;
    if (skiplist_size(s->speakers) >= PEEK_SPEAKERS_RECORDS_MAX) {
        skiplist_node_t* idle = NULL;
        /* Walks the bottom level of the skip list, which links every record, for the smallest
           last_ms; on a tie the earlier one stays chosen. */
        for (skiplist_node_t* it = skiplist_first(s->speakers); it; it = it->forward[0])
            if (!idle || ((peek_speaker_t*)it->e)->last_ms < ((peek_speaker_t*)idle->e)->last_ms) idle = it;
        if (idle) {
            peek_session_log(s, ZONE_LOG_WARNING, "peek_session_process: %u speakers, letting uid = %u go\n",
                             (unsigned)PEEK_SPEAKERS_RECORDS_MAX, (unsigned)idle->key);
            skiplist_remove(s->speakers, idle->key);
            __atomic_fetch_add(&s->drops.speakers_let_go, 1, __ATOMIC_RELAXED);
        }
    }
    peek_speaker_t* sp = peek_speaker_create(s, uid, rid);
    /* A record that could not be inserted has no owner, so it is freed here and the caller sees
       NULL, as when memory runs out. */
    if (sp && skiplist_insert(s->speakers, uid, sp) != 0) {
        peek_speaker_destroy(sp);
        sp = NULL;
    }
    return sp;
}

/* ---- frame queue ---- */

void peek_session_put_frame(peek_session_t* session, peek_frame_t* frame) {
    /* Takes over the frame. The lock covers counting, removal and push together, because a reader
       in another thread may pop between them otherwise. */
    su_mutex_lock(session->frame_mutex);
    uint64_t mine = 0;
    for (list_node_t* n = session->frames->first; n; n = n->next)
        if (((peek_frame_t*)n->e)->uid == frame->uid) ++mine;
    /* Each call adds one frame, so removing one is enough to keep a speaker within its limit, and
       one busy speaker cannot push out the frames of others. */
    if (mine >= PEEK_QUEUED_FRAMES_PER_SPEAKER) {
        /* The player lags: this speaker's oldest thumbnail is stale anyway. */
        list_node_t* prev = NULL;
        for (list_node_t* n = session->frames->first; n; prev = n, n = n->next) {
            if (((peek_frame_t*)n->e)->uid != frame->uid) continue;
            if (prev)
                prev->next = n->next;
            else
                session->frames->first = n->next;
            /* The node is unlinked by hand, so first, last and count must all be kept right. If it
               was the sole node, both ends become NULL. */
            if (session->frames->last == n) session->frames->last = prev;
            session->frames->count--;
            free(n->e);
            free(n);
            break;
        }
        __atomic_fetch_add(&session->drops.lagged_frames, 1, __ATOMIC_RELAXED);
    }
    /* A frame that cannot be queued is freed here, because the caller has already let go of it. */
    if (!list_push(session->frames, frame)) free(frame);
    su_mutex_unlock(session->frame_mutex);
}

/* Returns at once, with NULL when nothing is queued. The frame then belongs to the caller, who
   gives it back through peek_session_release_frame. */
peek_frame_t* peek_session_get_frame(peek_session_t* session) {
    su_mutex_lock(session->frame_mutex);
    peek_frame_t* f = (peek_frame_t*)list_pop(session->frames);
    su_mutex_unlock(session->frame_mutex);
    return f;
}

void peek_session_release_frame(peek_session_t* session, peek_frame_t* frame) {
    (void)session;
    free(frame);
}

/* Drops the queued thumbnails of one speaker (one that stopped: none of its pictures may follow the stop). */
static void drop_frames_of(peek_session_t* s, uint32_t uid) {
    su_mutex_lock(s->frame_mutex);
    list_node_t* prev = NULL;
    list_node_t* n = s->frames->first;
    while (n) {
        /* Read before the node may be freed. prev moves on only over nodes that stay, so
           neighbouring matches are unlinked correctly. */
        list_node_t* next = n->next;
        if (((peek_frame_t*)n->e)->uid == uid) {
            if (prev)
                prev->next = next;
            else
                s->frames->first = next;
            if (s->frames->last == n) s->frames->last = prev;
            s->frames->count--;
            free(n->e);
            free(n);
        } else {
            prev = n;
        }
        n = next;
    }
    su_mutex_unlock(s->frame_mutex);
}

/* Empties the list but keeps it, so frames can be queued again afterwards. */
static void free_frames(peek_session_t* s) {
    su_mutex_lock(s->frame_mutex);
    void* f;
    while ((f = list_pop(s->frames)) != NULL) free(f);
    su_mutex_unlock(s->frame_mutex);
}

void peek_session_clean_pic(peek_session_t* session) {
    /* Clears finished frames as well as half-collected ones. The speaker records are not under
       frame_mutex, so this belongs in the thread that runs the session. */
    free_frames(session);
    skiplist_clear(session->speakers);
    notify(session, PEEK_EVT_CLEAN, 0, NULL);
}

/* Each counter is loaded on its own, so the values are not a snapshot of a single moment while the
   session is running. */
void peek_session_get_drops(peek_session_t* session, peek_drop_counts_t* out) {
    const peek_drop_counts_t* d = &session->drops;
    out->bad_messages = __atomic_load_n(&d->bad_messages, __ATOMIC_RELAXED);
    out->early_data = __atomic_load_n(&d->early_data, __ATOMIC_RELAXED);
    out->refused_parts = __atomic_load_n(&d->refused_parts, __ATOMIC_RELAXED);
    out->lost_frames = __atomic_load_n(&d->lost_frames, __ATOMIC_RELAXED);
    out->lagged_frames = __atomic_load_n(&d->lagged_frames, __ATOMIC_RELAXED);
    out->speakers_let_go = __atomic_load_n(&d->speakers_let_go, __ATOMIC_RELAXED);
}

/* The acquire load pairs with the release increment at the end of tick. */
uint64_t peek_session_get_ticks(peek_session_t* session) { return __atomic_load_n(&session->ticks, __ATOMIC_ACQUIRE); }

/* Pairs with the release increment in peek_session_process: whoever reads N sees what the first N
   messages did. Dropped messages are counted as well. */
uint64_t peek_session_get_messages(peek_session_t* session) {
    return __atomic_load_n(&session->messages, __ATOMIC_ACQUIRE);
}

/* ---- sending ---- */

static int send_msg(peek_session_t* s, const pk_header_t* h, const pk_body_t* body) {
    wb_bin_stream_t* w = &s->tcp->work;
    /* The work stream is reused for each outgoing message, so the previous one has to be rewound
       first. Nothing is sent if encoding fails. */
    wb_bin_stream_rewind(w, 1);
    if (pk_encode_msg(w, h, body) != 0) return -1;
    return tcp_handler_send(s, s->tcp, w->buf, (uint32_t)w->used);
}

static void header_of(pk_header_t* h, uint8_t type) {
    memset(h, 0, sizeof(*h));
    h->type = type;
}

static void send_connect(peek_session_t* s) {
    /* Parts collected before this connect are given up, so frames start afresh for each speaker. */
    skiplist_clear(s->speakers);
    pk_header_t h;
    header_of(&h, PK_CONNECT);
    pk_body_t body;
    memset(&body.connect, 0, sizeof(body.connect));
    body.connect.uid = s->uid;
    body.connect.num = s->speaker_count;
    body.connect.access_len = (uint16_t)strlen(s->access);
    memcpy(body.connect.access, s->access, body.connect.access_len);
    body.connect.count = s->speaker_count;
    /* The stored list is sent each time, which is how a reconnect restores the subscription
       without a new request. */
    memcpy(body.connect.uids, s->speaker_list, sizeof(uint32_t) * s->speaker_count);
    send_msg(s, &h, &body);
    peek_session_log(s, ZONE_LOG_INFO, "send PK_CONNECT to %s\n", s->addr);
}

static void send_value(peek_session_t* s, uint8_t type, uint32_t value) {
    pk_header_t h;
    header_of(&h, type);
    pk_body_t body;
    body.value = value;
    send_msg(s, &h, &body);
}

/* ---- requests ---- */

static void reset_tick(peek_session_t* s) {
    s->last_tick_ms = now_ms();
    s->silence = 0;
}

static void handle_request(peek_session_t* s, peek_request_t* r) {
    switch (r->kind) {
        case PEEK_REQ_CONNECT:
            /* A connect request in any other state is ignored without an event; a disconnect has
               to come first. */
            if (s->state != session_idle) break;
            s->uid = r->u.connect.uid;
            memcpy(s->access, r->u.connect.access, sizeof(s->access));
            memcpy(s->addr, r->u.connect.addr, sizeof(s->addr));
            s->port = r->u.connect.port;
            s->speaker_count = r->u.connect.count;
            memcpy(s->speaker_list, r->u.connect.uids, sizeof(uint32_t) * r->u.connect.count);
            su_set_addr(&s->server, s->addr, s->port);
            reset_tick(s);
            send_connect(s);
            s->state = session_connecting;
            peek_session_log(s, ZONE_LOG_INFO, "msg connecting, state = session_connecting!\n");
            break;
        case PEEK_REQ_DISCONNECT:
            if (s->state != session_idle) {
                skiplist_clear(s->speakers);
                tcp_handler_disconnect(s, s->tcp);
                peek_session_log(s, ZONE_LOG_INFO, "disconnect peekerd!\n");
                s->state = session_idle;
                reset_tick(s);
                peek_session_log(s, ZONE_LOG_INFO, "msg disconnect, state = session_idle\n");
            }
            /* Sent even if the session was idle already, so whoever asked gets an answer in either
               case. */
            notify(s, PEEK_EVT_DISCONNECT, 0, NULL);
            break;
        case PEEK_REQ_IGNORE: {
            if (s->state == session_idle) break;
            uint32_t uid = r->u.ignore.uid;
            send_value(s, PK_IGNORE, uid);
            peek_session_log(s, ZONE_LOG_INFO, "ignore speaker = %u, send PK_IGNORE to %s\n", uid, s->addr);
            uint8_t kept = 0;
            /* Closes the gap in place: ignoring 7 in {5, 7, 9} leaves {5, 9} and a count of 2. A
               later reconnect then does not ask for that speaker again. */
            for (uint8_t i = 0; i < s->speaker_count; ++i)
                if (s->speaker_list[i] != uid) s->speaker_list[kept++] = s->speaker_list[i];
            s->speaker_count = kept;
            break;
        }
        case PEEK_REQ_SUBSCRIBE: {
            if (s->state == session_idle) break;
            pk_header_t h;
            header_of(&h, PK_SUB);
            pk_body_t body;
            body.sub.flush = r->u.subscribe.flush;
            body.sub.count = r->u.subscribe.count;
            memcpy(body.sub.uids, r->u.subscribe.uids, sizeof(uint32_t) * r->u.subscribe.count);
            send_msg(s, &h, &body);
            peek_session_log(s, ZONE_LOG_INFO, "send PK_SUB to %s\n", s->addr);
            /* The new list replaces the stored one, so that a reconnect asks for these speakers
               and not for those of the original connect. */
            s->speaker_count = r->u.subscribe.count;
            memcpy(s->speaker_list, r->u.subscribe.uids, sizeof(uint32_t) * r->u.subscribe.count);
            break;
        }
        default:
            break;
    }
}

/* The lock keeps callers in different threads from putting at the same time. A queued request is
   released with free after it was handled, so it must come from malloc and not be touched once it
   is in. */
int peek_session_put(peek_session_t* session, peek_request_t* request) {
    su_mutex_lock(session->put_lock);
    int r = queue_put(session->queue, request);
    su_mutex_unlock(session->put_lock);
    return r;
}

/* ---- received messages ---- */

void peek_session_process(peek_session_t* session, wb_bin_stream_t* message) {
    peek_session_t* s = session;
    pk_header_t h;
    pk_decode_header(message, &h);
    /* Any message shows that the server is alive, so a PK_PONG needs no case of its own: this
       reset is all it has to do. */
    s->silence = 0;
    switch (h.type) {
        case PK_STOP: {
            skiplist_node_t* n = skiplist_search(s->speakers, h.uid);
            if (!n) break;
            /* The record goes first, then the queued frames, then the event is sent, so no queued
               picture of this speaker is left when the owner hears of the stop. */
            skiplist_remove(s->speakers, h.uid);
            drop_frames_of(s, h.uid);
            peek_session_log(s, ZONE_LOG_INFO, "recv PK_STOP, uid = %u\n", h.uid);
            /* Lives on the stack, so the callback must copy the two ids if it needs them later. */
            uint32_t ids[2] = {h.rid, h.uid};
            notify(s, PEEK_EVT_STOP, h.uid, ids);
            break;
        }
        case PK_DATA: {
            if (s->state != session_connected) {
                peek_session_log(s, ZONE_LOG_DEBUG, "recv PK_DATA before PK_CONNECT_ACK, uid = %u, dropped\n", h.uid);
                __atomic_fetch_add(&s->drops.early_data, 1, __ATOMIC_RELAXED);
                break;
            }
            pk_body_t body;
            if (pk_decode_msg(message, &h, &body) != 0) {
                peek_session_log(s, ZONE_LOG_WARNING, "peek_session_process: bad PK_DATA from %s, dropped\n", s->addr);
                __atomic_fetch_add(&s->drops.bad_messages, 1, __ATOMIC_RELAXED);
                break;
            }
            /* The part outlives this call inside the speaker's record, so it needs a heap copy,
               made only after the message decoded well. */
            pk_data_t* part = (pk_data_t*)malloc(sizeof(*part));
            if (!part) break;
            *part = body.data;
            peek_speaker_t* sp = speaker_of(s, h.uid, h.rid);
            /* Whatever the speaker did not take over is freed here. */
            if (!sp || peek_speaker_on_recv(s, sp, part) != 0) free(part);
            break;
        }
        case PK_CONNECT_ACK:
            /* A repeated or late acknowledgement changes nothing and sends no second event. */
            if (s->state != session_connecting) break;
            peek_session_log(s, ZONE_LOG_INFO, "recv PK_CONNECT_ACK, state = session_connected\n");
            s->state = session_connected;
            s->silence = 0;
            notify(s, PEEK_EVT_CONNECT, 0, NULL);
            break;
        default:
            break;
    }
    __atomic_fetch_add(&s->messages, 1, __ATOMIC_RELEASE);
}

void peek_session_set_reconnect(peek_session_t* session) {
    /* Only marks the session; the next tick that falls due sends the connect and moves on to
       connecting. */
    session->state = session_reconnect;
    peek_session_log(session, ZONE_LOG_INFO, "session ready reconnect....\n");
}

/* ---- thread ---- */

static void tick(peek_session_t* s) {
    uint64_t now = now_ms();
    /* The interval must be exceeded: with 1000 ms, a pass after 1000 does nothing and one after
       1001 ticks. Ticks missed during a long pass are not made up for. */
    if (now - s->last_tick_ms <= s->timing.tick_ms) return;
    s->last_tick_ms = now;
    switch (s->state) {
        case session_reconnect:
            reset_tick(s);
            send_connect(s);
            s->state = session_connecting;
            peek_session_log(s, ZONE_LOG_INFO, "reconnect_ready, state = session_connecting!\n");
            break;
        case session_connected:
            /* Received messages reset silence, so this counts ticks without any. If
               PEEK_SILENT_TICKS were 3, the first two silent ticks would send a ping and the third
               would reconnect. */
            if (s->silence++ >= PEEK_SILENT_TICKS - 1) {
                s->silence = 0;
                tcp_handler_reconnect(s, s->tcp);
            } else {
                send_value(s, PK_PING, s->uid);
            }
            break;
        case session_connecting:
            /* Counts like the connected case but sends nothing while it waits for the
               acknowledgement. */
            if (s->silence++ >= PEEK_CONNECT_TICKS - 1) {
                s->silence = 0;
                tcp_handler_reconnect(s, s->tcp);
            }
            break;
        default:
            break;
    }
    /* After the work: whoever reads N has seen everything the first N ticks did. */
    __atomic_fetch_add(&s->ticks, 1, __ATOMIC_RELEASE);
}

/* One pass of the session, called by session_loop or, when no thread was started, by the session's
   user. A request put during the wait is handled after it returns. */
void peek_session_run_once(peek_session_t* session) {
    session->loop->wb_wait(session->loop, (int)session->timing.poll_ms);
    void* e = NULL;
    while (queue_get(session->queue, &e) == 0) {
        handle_request(session, (peek_request_t*)e);
        /* handle_request copies what it keeps, so the request can go right away. */
        free(e);
    }
    tick(session);
}

static void* session_loop(void* arg) {
    peek_session_t* s = (peek_session_t*)arg;
    while (__atomic_load_n(&s->run, __ATOMIC_SEQ_CST)) peek_session_run_once(s);
    return NULL;
}

/* ---- creation ---- */

static int on_read(void* user) {
    peek_session_t* s = (peek_session_t*)user;
    return tcp_handler_read(s, s->tcp);
}

static int on_write(void* user) {
    peek_session_t* s = (peek_session_t*)user;
    return tcp_handler_write(s, s->tcp);
}

static int on_close(void* user) {
    peek_session_t* s = (peek_session_t*)user;
    tcp_handler_close(s, s->tcp);
    return 1;
}

/* Also takes a session that was only partly built: calloc left the missing members NULL, and each
   is tested before it is released. */
static void free_session(peek_session_t* s) {
    if (s->speakers) skiplist_destroy(s->speakers);
    if (s->tcp) tcp_handler_destroy(s, s->tcp);
    if (s->queue) {
        peek_session_log(s, ZONE_LOG_INFO, "sesson clear queue\n");
        void* e = NULL;
        while (queue_get(s->queue, &e) == 0) free(e);
        queue_destroy(s->queue);
    }
    if (s->frames) {
        /* Without the mutex the session never finished opening, so no frame can be in the list. */
        if (s->frame_mutex) free_frames(s);
        destroy_list(s->frames);
    }
    if (s->frame_mutex) su_destroy_mutex(s->frame_mutex);
    if (s->put_lock) su_destroy_mutex(s->put_lock);
    if (s->loop) uninstall_ae(s->loop);
    free(s);
}

/* Builds a session in the idle state, with its own thread if start_thread is set. On any failure
   it releases what exists and returns NULL. */
peek_session_t* peek_session_open(void* owner, peek_notify_fn notify_fn, peek_log_fn log, const peek_timing_t* timing,
                                  int start_thread) {
    peek_session_t* s = (peek_session_t*)calloc(1, sizeof(*s));
    if (!s) return NULL;
    s->owner = owner;
    s->notify = notify_fn;
    s->log = log;
    /* A missing timing or a zero in it selects the default, so a caller can set just one of the
       two values. */
    s->timing.poll_ms = timing && timing->poll_ms ? timing->poll_ms : PEEK_POLL_MS;
    s->timing.tick_ms = timing && timing->tick_ms ? timing->tick_ms : PEEK_TICK_MS;
    if (install_ae(on_read, on_write, on_close, &s->loop) != 0) {
        peek_session_log(s, ZONE_LOG_ERROR, "install_ae failed\n");
        /* Keeps free_session from uninstalling a loop that was not installed. */
        s->loop = NULL;
        free_session(s);
        return NULL;
    }
    s->queue = queue_create(PEEK_QUEUE_SLOTS);
    s->put_lock = su_create_mutex();
    s->speakers = skiplist_create(peek_id_compare, release_speaker);
    s->tcp = tcp_handler_create();
    s->frame_mutex = su_create_mutex();
    s->frames = create_list();
    /* One test after all the creations is enough, because free_session copes with any mix of them. */
    if (!s->queue || !s->put_lock || !s->speakers || !s->tcp || !s->frame_mutex || !s->frames) {
        free_session(s);
        return NULL;
    }
    s->state = session_idle;
    reset_tick(s);
    /* Must be set before the thread starts, or session_loop could see 0 and end at once. */
    __atomic_store_n(&s->run, 1, __ATOMIC_SEQ_CST);
    if (start_thread) {
        s->thread = su_create_thread(NULL, session_loop, s);
        if (!s->thread) {
            /* No thread, no session: nothing would ever run it, and destroy would join nothing. */
            peek_session_log(s, ZONE_LOG_ERROR, "peek_session_create: the session thread could not be started\n");
            free_session(s);
            return NULL;
        }
        s->thread_started = 1;
    }
    return s;
}

peek_session_t* peek_session_create(void* owner, peek_notify_fn notify_fn, peek_log_fn log,
                                    const peek_timing_t* timing) {
    return peek_session_open(owner, notify_fn, log, timing, 1);
}

void peek_session_destroy(peek_session_t* session) {
    if (!session) return;
    /* The thread looks at run only between passes, so the join can take as long as the current
       pass. Calling this from a callback in the session's own thread would make it wait for
       itself. */
    __atomic_store_n(&session->run, 0, __ATOMIC_SEQ_CST);
    /* Nothing is freed while the thread may still touch it. */
    if (session->thread_started) su_join_thread(session->thread);
    free_session(session);
}
