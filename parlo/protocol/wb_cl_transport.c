/*
 * Moves zone messages between the UDP socket and the layers above. With trans_on_datagram as the
 * sink, incoming datagrams run from udp_handler_read into trans_process, which hands them by
 * channel to the ordered receiver, the pen receive window or straight to the dispatch callback.
 * Outgoing messages are stamped with the session's ids, encoded into a stream borrowed from the
 * pool and written by send_stream. trans_start must come before any send, trans_heartbeat has to
 * run for the channel timers, and received pen payloads stay in a cache until trans_pop_cache
 * opens live delivery.
 */
#include "wb_cl_transport.h"

#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include "wb_zone_log.h"

/* Each process draws its own ports, so several clients on one machine do not walk the same range. */
static unsigned port_random(void) {
    unsigned v;
    if (getrandom(&v, sizeof(v), GRND_NONBLOCK) == (ssize_t)sizeof(v)) return v;
    /* Reached when the kernel has no random bytes ready, since the call above does not wait for
       them. The process id helps to keep two clients started in the same second apart. */
    return (unsigned)time(NULL) ^ ((unsigned)getpid() << 16) ^ (unsigned)rand();
}

/* ---- UDP handler ---- */

udp_handler_t* udp_handler_create(uint16_t port) {
    udp_handler_t* h = (udp_handler_t*)calloc(1, sizeof(*h));
    if (!h) return NULL;
    if (su_udp_create(port, &h->fd) != 0) {
        free(h);
        return NULL;
    }
    if (wb_bin_stream_init(&h->rx) != 0) {
        su_socket_destroy(h->fd);
        free(h);
        return NULL;
    }
    return h;
}

void udp_handler_destroy(udp_handler_t* h) {
    if (!h) return;
    /* Leaves the loop while the descriptor is still open; after the close its number could already
       belong to another socket. */
    if (h->loop && h->fd >= 0) h->loop->wb_del(h->loop, h->fd);
    su_socket_destroy(h->fd);
    wb_bin_stream_destroy(&h->rx);
    free(h);
}

int udp_handler_attach(udp_handler_t* h, wb_ae_t* loop, udp_packet_fn sink, void* user) {
    h->loop = loop;
    h->sink = sink;
    h->sink_user = user;
    h->mask = WB_AE_READ;
    /* Without a loop this succeeds and registers nothing, but the sink is stored, so a caller can
       still drive udp_handler_read itself. */
    return loop ? loop->wb_add(loop, h->fd, WB_AE_READ, h) : 0;
}

int udp_handler_reopen(udp_handler_t* h) {
    int32_t fd = -1;
    uint16_t port = (uint16_t)(port_random() % TRANS_REBIND_PORT_SPREAD + TRANS_REBIND_PORT_BASE);
    /* The new socket is opened before the old one is touched: when the port is taken, the handler
       goes on with its old socket and registration. */
    if (su_udp_create(port, &fd) != 0) return -1;
    if (h->loop) h->loop->wb_del(h->loop, h->fd);
    su_socket_destroy(h->fd);
    h->fd = fd;
    if (h->loop) h->loop->wb_add(h->loop, fd, WB_AE_READ, h);
    return 0;
}

int udp_handler_read(udp_handler_t* h) {
    if (!h || h->fd < 0) {
        zone_ext_log(ZONE_LOG_ERROR, "handler_read: invalid udp handler!\n");
        return -1;
    }
    /* One buffer serves all datagrams, so the sink has to be done with the stream before the next
       read overwrites it. */
    wb_bin_stream_rewind(&h->rx, 1);
    su_addr_t from;
    int n = su_udp_recv(h->fd, &from, h->rx.buf, (size_t)h->rx.capacity, 0);
    /* Also catches zero and negative results of the receive call; those return 0 without being
       counted, while 1 to ZONE_HEADER_BYTES - 1 bytes count as short. */
    if (n < ZONE_HEADER_BYTES) {
        if (n > 0) h->rx_short++;
        return 0;
    }
    h->rx_packets++;
    h->rx_bytes += (uint64_t)n;
    wb_bin_stream_set_used_size(&h->rx, (uint64_t)n);
    /* The bytes were received straight into buf, past the stream's own write functions, so the
       used size and the write pointer are set by hand. */
    h->rx.wptr = h->rx.buf + n;
    if (h->sink) h->sink(h->sink_user, &h->rx, &from);
    return 0;
}

int udp_handler_write(udp_handler_t* h) {
    (void)h;
    return 0;
}

/* Logs the event and keeps the descriptor open; udp_handler_destroy or udp_handler_reopen closes
   it. */
int udp_handler_close(udp_handler_t* h) {
    if (!h || h->fd < 0) {
        zone_ext_log(ZONE_LOG_ERROR, "handler_close: invalid udp handler!\n");
        return -1;
    }
    zone_ext_log(ZONE_LOG_WARNING, "udp handle close!!!!\n");
    return 0;
}

int udp_handler_send(udp_handler_t* h, const void* data, uint32_t len, const su_addr_t* to) {
    if (!h || h->fd < 0) {
        zone_ext_log(ZONE_LOG_ERROR, "handler_send: invalid udp handler!\n");
        return -1;
    }
    h->tx_packets++;
    h->tx_bytes += len;
    return su_udp_send(h->fd, to, data, len);
}

int udp_handler_on_read(void* user) { return udp_handler_read((udp_handler_t*)user); }
int udp_handler_on_write(void* user) { return udp_handler_write((udp_handler_t*)user); }
int udp_handler_on_close(void* user) { return udp_handler_close((udp_handler_t*)user); }

uint16_t udp_handler_port(udp_handler_t* h) {
    struct sockaddr_in a;
    socklen_t len = sizeof(a);
    if (getsockname(h->fd, (struct sockaddr*)&a, &len) != 0) return 0;
    return ntohs(a.sin_port);
}

/* ---- sending ---- */

static void send_stream(trans_t* t, wb_bin_stream_t* s) {
    /* The one gate for a silent transport: callers encode, queue and return success as usual, but
       nothing reaches the socket. */
    if (t->started && !t->silent) udp_handler_send(t->handler, s->buf, (uint32_t)s->used, &t->master);
}

/* Called by the send window to put one pen payload on the wire. id travels as cid, which
   trans_process on the receiving side passes to the receive window as the payload's number. */
static int pen_transmit(void* user, const uint8_t* data, uint32_t len, uint32_t id, uint32_t tag) {
    (void)tag;
    trans_t* t = (trans_t*)user;
    if (!t->started) {
        zone_ext_log(ZONE_LOG_ERROR, "trans_send: send_free");
        return -1;
    }
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.sid = t->sid;
    h.version = ZONE_PROTOCOL_VERSION;
    h.msgId = ZONE_PEN;
    h.channel = ZONE_CHANNEL_RELIABLE;
    h.uid = t->uid;
    h.zid = t->zid;
    h.cid = id;
    zone_pen_t body;
    body.data.len = (uint16_t)(len > ZONE_SEGMENT_CAPACITY ? ZONE_SEGMENT_CAPACITY : len);
    memcpy(body.data.data, data, body.data.len);
    wb_bin_stream_t* s = (wb_bin_stream_t*)pool_alloc(t->pool);
    if (!s) return -1;
    zone_encode_msg(s, &h, &body);
    send_stream(t, s);
    pool_free(t->pool, s);
    return 0;
}

/* Encodes from the header and body kept in the event, so the pooled stream goes back as soon as
   the datagram is sent and no encoded copy is held. */
static int order_transmit(wb_send_event_t* ev) {
    trans_t* t = (trans_t*)ev->owner;
    wb_bin_stream_t* s = (wb_bin_stream_t*)pool_alloc(t->pool);
    if (!s) return -1;
    ev->header.sid = t->sid; /* the server may have assigned one since the message was queued */
    zone_encode_msg(s, &ev->header, &ev->body);
    send_stream(t, s);
    pool_free(t->pool, s);
    return 0;
}

static void order_release(wb_send_event_t* ev) {
    trans_t* t = (trans_t*)ev->owner;
    slab_free(t->slab, ev);
}

/* Callback of the receive window. The acknowledgement goes out on the free channel, and
   trans_send_free fills in the session fields left zero here. */
static void recv_ack(void* user, uint32_t base, uint32_t bitmap) {
    trans_t* t = (trans_t*)user;
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.msgId = ZONE_PEN_ACK;
    h.version = ZONE_PROTOCOL_VERSION;
    zone_pen_ack_t body = {base, bitmap};
    trans_send_free(t, &h, &body);
}

static void recv_deliver(void* user, const uint8_t* data, uint32_t len, uint32_t from) {
    trans_t* t = (trans_t*)user;
    /* Until the pen sync completes, live payloads are parked; delivered now, they would reach the
       application ahead of the synchronised pen data. */
    if (t->pen_ready) {
        if (t->pen) t->pen(t->user, data, len, from);
        return;
    }
    if (len == 0) return;
    if (list_size(t->pen_cache) >= TRANS_PEN_CACHE_MAX) {
        /* The first drop is logged; the rest are counted, and trans_pop_cache reports the total. */
        if (t->pen_cache_dropped++ == 0)
            zone_ext_log(ZONE_LOG_ERROR,
                         "trans_pen_cache: pen cache full (%u payloads held until the pen sync completes), dropping "
                         "received pen data, from=%u",
                         (unsigned)TRANS_PEN_CACHE_MAX, (unsigned)from);
        return;
    }
    pen_cache_entry_t* e = (pen_cache_entry_t*)malloc(sizeof(*e));
    if (!e) {
        t->pen_cache_dropped++;
        zone_ext_log(ZONE_LOG_ERROR, "trans_pen_cache: no memory for received pen data, from=%u", (unsigned)from);
        return;
    }
    e->from = from;
    e->len = len > sizeof(e->data) ? (uint32_t)sizeof(e->data) : len;
    memcpy(e->data, data, e->len);
    if (!list_push(t->pen_cache, e)) free(e);
}

static void order_dispatch(void* user, zone_header_t* header, zone_msg_body_t* body) {
    trans_t* t = (trans_t*)user;
    if (t->dispatch) t->dispatch(t->user, header, body);
}

static void free_pen_cache(trans_t* t) {
    while (list_size(t->pen_cache) > 0) free(list_pop(t->pen_cache));
    t->pen_cache_dropped = 0;
}

/* ---- lifecycle ---- */

trans_t* trans_create(void) {
    trans_t* t = (trans_t*)calloc(1, sizeof(*t));
    if (!t) return NULL;
    t->sid = ZONE_INITIAL_SID;
    int base = (int)(port_random() % TRANS_PORT_SPREAD) + TRANS_PORT_BASE;
    int port = base;
    /* Walks upward from the random base until a port can be bound: a base of 9499 tries 9499 to
       9518. */
    for (int i = 0; i < TRANS_PORT_TRIES && !t->handler; ++i) {
        port = base + i;
        zone_ext_log(ZONE_LOG_INFO, "trans_create: trans_create port=%d", port);
        t->handler = udp_handler_create((uint16_t)port);
    }
    if (!t->handler) {
        zone_ext_log(ZONE_LOG_ERROR, "bind udp port = %u\n", (unsigned)port);
        free(t);
        return NULL;
    }
    t->pool = pool_create_bin_stream(TRANS_STREAM_POOL_NAME, TRANS_STREAM_POOL_SIZE);
    t->sender = order_sender_create(TRANS_ORDER_INITIAL_RTT_US);
    t->receiver = order_reciver_create(order_dispatch, t);
    t->send_window = t->pool ? send_window_create(pen_transmit, t, t->pool) : NULL;
    t->recv_window = recv_window_create(recv_ack, recv_deliver, t);
    t->slab = slab_create();
    t->pen_cache = create_list();
    if (!t->pool || !t->sender || !t->receiver || !t->send_window || !t->recv_window || !t->slab || !t->pen_cache) {
        trans_destroy(t);
        return NULL;
    }
    return t;
}

void trans_destroy(trans_t* t) {
    if (!t) return;
    /* Ordered messages go back to the slab, pooled streams to the pool: those two go last. */
    order_sender_destroy(t->sender);
    order_reciver_destroy(t->receiver);
    send_window_destroy(t->send_window);
    recv_window_destroy(t->recv_window);
    if (t->pen_cache) {
        free_pen_cache(t);
        destroy_list(t->pen_cache);
    }
    udp_handler_destroy(t->handler);
    pool_destroy(t->pool);
    slab_destroy(t->slab);
    free(t);
}

void trans_set_callbacks(trans_t* t, trans_dispatch_fn dispatch, trans_pen_fn pen, void* user) {
    t->dispatch = dispatch;
    t->pen = pen;
    t->user = user;
}

int trans_start(trans_t* t, const su_addr_t* master, int silent) {
    if (t->started) return -1;
    t->sid = ZONE_INITIAL_SID;
    /* Each session begins with pen delivery closed, so payloads go to the cache until
       trans_pop_cache. */
    t->pen_ready = 0;
    t->master = *master;
    t->silent = silent;
    t->started = 1;
    return 0;
}

void trans_stop(trans_t* t, int reset_send) {
    /* With reset_send 0 the send window keeps its payloads for the next start, while the ordered
       queues and the receive side start afresh. */
    if (t->started) {
        order_sender_clear(t->sender);
        order_reciver_clear(t->receiver);
        recv_window_reset(t->recv_window);
    }
    /* Also on a stopped transport: a connection the server ended stops the transport first, and the reset of
     * the room that follows must not leave the pen payloads for the next connection, which gets them back
     * from the signal log (a second copy under new ids would reach every peer twice). */
    if (reset_send) send_window_reset(t->send_window);
    free_pen_cache(t);
    t->pen_ready = 0;
    t->started = 0;
}

/* Changes the local port only: session ids, queues and windows stay, and so does the old socket if
   the new one cannot be opened. */
int trans_rebind(trans_t* t) { return udp_handler_reopen(t->handler); }

void trans_update_rtt(trans_t* t, uint64_t rtt_us) {
    /* With a round trip of 250000 us the pen window is told 100000 while the ordered sender gets
       the full 250000. */
    send_window_rtt(t->send_window, rtt_us < TRANS_PEN_RTT_CAP_US ? rtt_us : TRANS_PEN_RTT_CAP_US);
    order_sender_restore(t->sender, rtt_us);
}

void trans_update_addr(trans_t* t, const su_addr_t* addr) { t->master = *addr; }

/* Sends once, with no queue behind it. The caller sets msgId, version and cid; channel, sid, uid
   and zid are overwritten here. A return of 0 means encoded and handed on, not that the socket
   accepted it. */
int trans_send_free(trans_t* t, zone_header_t* header, void* body) {
    if (!t->started) return -1;
    header->channel = ZONE_CHANNEL_FREE;
    header->sid = t->sid;
    header->uid = t->uid;
    header->zid = t->zid;
    wb_bin_stream_t* s = (wb_bin_stream_t*)pool_alloc(t->pool);
    if (!s) return -1;
    zone_encode_msg(s, header, body);
    send_stream(t, s);
    pool_free(t->pool, s);
    return 0;
}

int trans_send_reliable(trans_t* t, const void* data, uint32_t len, uint32_t* id) {
    if (!t->started) return -1;
    if (len > ZONE_SEGMENT_CAPACITY) return -1; /* one pen payload fits one ZONE_PEN */
    /* Wider than the ids, so that a negative failure cannot be mistaken for a valid 32-bit id. */
    int64_t given = send_window_put(t->send_window, data, len, 0);
    if (given < 0) return -1;
    if (id) *id = (uint32_t)given;
    return 0;
}

wb_send_event_t* trans_new_order_msg(trans_t* t, uint16_t msgId) {
    wb_send_event_t* ev = (wb_send_event_t*)slab_alloc(t->slab);
    memset(ev, 0, sizeof(*ev));
    ev->owner = t;
    ev->release = order_release;
    ev->header.msgId = msgId;
    ev->header.version = ZONE_PROTOCOL_VERSION;
    return ev;
}

/* Takes over msg whatever the result; after a non-zero return it has already been released and
   must not be read. */
int trans_send_order(trans_t* t, wb_send_event_t* msg, int first, void* arg) {
    msg->owner = t;
    msg->release = order_release;
    if (!t->started) {
        order_release(msg);
        return -1;
    }
    uint32_t cid = order_sender_get_cid(t->sender);
    msg->header.cid = cid;
    msg->header.channel = ZONE_CHANNEL_ORDERED;
    msg->header.sid = t->sid;
    msg->header.uid = t->uid;
    msg->header.zid = t->zid;
    msg->header.tuid = 0;
    msg->transmit = order_transmit;
    msg->arg = arg;
    int r = order_sender_put(t->sender, cid, msg, first);
    if (r != 0) {
        /* The id goes back: a hole in the numbering would stall the receiver for good. */
        t->sender->next_cid = cid;
        order_release(msg);
        return r == ORDER_PUT_FULL ? ORDER_PUT_FULL : -1;
    }
    return 0;
}

int trans_send_signal_ack(trans_t* t, uint32_t cid) {
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.msgId = ZONE_SIGNAL_ACK;
    h.version = ZONE_PROTOCOL_VERSION;
    h.cid = cid;
    return trans_send_free(t, &h, NULL);
}

void trans_signal_acked(trans_t* t, uint32_t cid) { order_sender_acked(t->sender, cid); }

/* For a stream the caller has already encoded: no session fields are stamped, and the stream stays
   the caller's. */
int trans_ext_send(trans_t* t, wb_bin_stream_t* stream) {
    if (!t->started) return -1;
    send_stream(t, stream);
    return 0;
}

/* ---- receiving ---- */

void trans_process(trans_t* t, zone_header_t* header, wb_bin_stream_t* stream, const su_addr_t* from) {
    if (!t->started) {
        t->stats.not_started++;
        return;
    }
    if (su_addr_eq(from, &t->master) != 0) {
        t->stats.foreign++;
        return;
    }
    switch (header->channel) {
        case ZONE_CHANNEL_ORDERED: {
            wb_send_event_t* ev = (wb_send_event_t*)slab_alloc(t->slab);
            memset(ev, 0, sizeof(*ev));
            ev->owner = t;
            ev->release = order_release;
            ev->header = *header;
            uint32_t cid = header->cid;
            /* Released messages come back through order_dispatch, not from here. A result of -2
               means the message was dropped, so it goes unacknowledged; all other results are
               acknowledged. */
            if (order_reciver_put(t->receiver, ev, stream, header->msgId == ZONE_CONNECT_ACK) == -2) {
                t->stats.unacked_drop++;
                return;
            }
            trans_send_signal_ack(t, cid);
            return;
        }
        case ZONE_CHANNEL_RELIABLE: {
            if (header->msgId != ZONE_PEN) {
                t->stats.bad_channel++;
                zone_ext_log(ZONE_LOG_ERROR, "trans_process_reliable: reliable msg error!");
                return;
            }
            zone_pen_t pen;
            zone_decode_msg(stream, ZONE_PEN, header->version, &pen);
            recv_window_process(t->recv_window, header->cid, pen.data.data, pen.data.len, header->uid);
            return;
        }
        case ZONE_CHANNEL_FREE: {
            zone_msg_body_t body;
            /* Fields the decoder does not fill then read as zero in the callback. */
            memset(&body, 0, sizeof(body));
            zone_decode_msg(stream, header->msgId, header->version, &body);
            if (header->msgId == ZONE_PEN_ACK) {
                send_window_on_ack(t->send_window, body.pen_ack.base, body.pen_ack.bitmap, header->uid);
                /* Pen acknowledgements end here and are not dispatched; the log learns how far
                   base has moved. */
                if (t->log) trans_log_forward(t->log, TRANS_LOG_PEN, body.pen_ack.base);
                return;
            }
            if (t->dispatch) t->dispatch(t->user, header, &body);
            return;
        }
        default:
            t->stats.bad_channel++;
            return;
    }
}

void trans_on_datagram(void* user, wb_bin_stream_t* stream, const su_addr_t* from) {
    trans_t* t = (trans_t*)user;
    if (wb_bin_stream_available_read(stream) < ZONE_HEADER_BYTES) return;
    /* Takes the header off the stream; trans_process decodes the body from what follows. */
    zone_header_t h;
    zone_decode_header(stream, &h);
    trans_process(t, &h, stream, from);
}

void trans_pop_cache(trans_t* t) {
    if (t->pen_cache_dropped)
        zone_ext_log(ZONE_LOG_ERROR, "trans_pop_cache: pen cache overflowed before the pen sync completed, dropped=%u",
                     (unsigned)t->pen_cache_dropped);
    t->pen_cache_dropped = 0;
    while (list_size(t->pen_cache) > 0) {
        pen_cache_entry_t* e = (pen_cache_entry_t*)list_pop(t->pen_cache);
        if (t->pen) t->pen(t->user, e->data, e->len, e->from);
        free(e);
    }
    /* Set after the loop, so a payload that arrives from inside the pen callback joins the cache
       and is drained there too, not delivered ahead of the ones still waiting. */
    t->pen_ready = 1;
}

void trans_heartbeat(trans_t* t, uint64_t now_us) {
    if (!t->started) return;
    order_sender_loopevent(t->sender, now_us);
    send_window_heartbeat(t->send_window, now_us);
    recv_window_heartbeat(t->recv_window, now_us);
}
