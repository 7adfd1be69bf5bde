#include "wb_order_channel.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "su_platform.h"
#include "wb_mem_slab.h"
#include "wb_zone_log.h"

_Static_assert(sizeof(wb_send_event_t) <= SLAB_USABLE_BYTES, "an ordered message fits a slab object");

static _Atomic uint32_t g_channel_id = 0;

uint32_t order_channel_next_id(void) { return atomic_fetch_add(&g_channel_id, 1) + 1; }

static void release_event(wb_send_event_t* ev) {
    if (ev->release) ev->release(ev);
}

static void transmit_event(wb_send_event_t* ev, uint64_t now) {
    ev->sent_us = now;
    ev->tx_us = now;
    ev->tx_count++;
    if (ev->transmit) ev->transmit(ev);
}

static void release_all(order_sender_t* s) {
    if (!s->m) return;
    for (uint32_t i = 0; i < s->m->bucket_count; ++i) {
        for (hash_entry_t* e = s->m->buckets[i]; e; e = e->next) {
            wb_send_event_t* ev;
            memcpy(&ev, hash_entry_value(e), sizeof(ev));
            release_event(ev);
        }
    }
}

static int make_containers(order_sender_t* s) {
    s->in_flight = create_list();
    s->pending = create_list();
    s->m = create_map(ORDER_MAP_BUCKETS);
    return (s->in_flight && s->pending && s->m) ? 0 : -1;
}

static void free_containers(order_sender_t* s) {
    destroy_list(s->in_flight);
    destroy_list(s->pending);
    destroy_map(s->m);
    s->in_flight = s->pending = NULL;
    s->m = NULL;
}

order_sender_t* order_sender_create(uint64_t rtt_us) {
    order_sender_t* s = (order_sender_t*)calloc(1, sizeof(*s));
    if (!s) return NULL;
    if (make_containers(s) != 0) {
        free_containers(s);
        free(s);
        return NULL;
    }
    s->rtt = rtt_us;
    s->real_rtt = rtt_us;
    s->state = ORDER_CLOSED;
    s->channel_id = order_channel_next_id();
    s->now = su_monotonic_time;
    s->max_pending_bytes = ORDER_MAX_PENDING_BYTES;
    return s;
}

void order_sender_destroy(order_sender_t* s) {
    if (!s) return;
    release_all(s);
    free_containers(s);
    free(s);
}

void order_sender_clear(order_sender_t* s) {
    release_all(s);
    free_containers(s);
    if (make_containers(s) != 0) abort(); /* the channel cannot work without them */
    s->channel_id = order_channel_next_id();
    s->state = ORDER_CLOSED;
    s->next_cid = 0;
    s->retransmits = 0;
    s->refused = 0;
    s->measured = 0;
    s->rtt = ORDER_CLEAR_RTT_US;
    s->real_rtt = ORDER_CLEAR_RTT_US;
}

void order_sender_start(order_sender_t* s, uint32_t first_cid) {
    order_sender_clear(s);
    s->state = ORDER_OPEN;
    s->next_cid = first_cid;
}

uint32_t order_sender_get_cid(order_sender_t* s) { return s->next_cid++; }

int order_sender_put(order_sender_t* s, uint32_t cid, wb_send_event_t* msg, int first) {
    if (get_map(s->m, &cid, sizeof(cid))) return -1;
    int send_now = 0;
    if (s->state == ORDER_OPEN)
        send_now = list_size(s->pending) == 0 && list_size(s->in_flight) < ORDER_MAX_IN_FLIGHT;
    else if (s->state == ORDER_CLOSED)
        send_now = first == 1;
    if (!send_now && !order_sender_has_room(s, 1)) {
        /* A sender that never stops: refused rather than grown without end. The first refusal of a run is
         * logged, the run's length when a put is taken again. */
        if (s->refused++ == 0)
            zone_ext_log(ZONE_LOG_ERROR,
                         "order_sender_put: pending list full, state=%d, pending=%lu, msg=%u, cid=%u refused", s->state,
                         (unsigned long)list_size(s->pending), (unsigned)msg->header.msgId, (unsigned)cid);
        return ORDER_PUT_FULL;
    }
    if (s->refused) {
        zone_ext_log(ZONE_LOG_INFO, "order_sender_put: pending list has room again, refused=%u", (unsigned)s->refused);
        s->refused = 0;
    }
    uint64_t now = s->now();
    msg->sent_us = now;
    msg->acked = 0;
    if (!insert_map(s->m, &cid, sizeof(cid), &msg, sizeof(msg))) return -1;
    if (send_now) {
        list_push(s->in_flight, msg);
        transmit_event(msg, now);
    } else {
        list_push(s->pending, msg);
    }
    return 0;
}

int order_sender_has_room(const order_sender_t* s, uint32_t count) {
    return ((uint64_t)list_size(s->pending) + count) * ORDER_MESSAGE_BYTES <= s->max_pending_bytes;
}

/* The first round trip measured since the channel opened: the estimate it was opened with (a second, to
 * be safe) says nothing about this path, so the sample replaces it instead of being averaged in. */
static void take_first_sample(order_sender_t* s, uint64_t rtt_us) {
    s->real_rtt = rtt_us;
    s->rtt = rtt_us;
    s->measured = 1;
}

void order_sender_acked(order_sender_t* s, uint32_t cid) {
    s->state = ORDER_OPEN;
    hash_entry_t* e = get_map(s->m, &cid, sizeof(cid));
    wb_send_event_t* ev = NULL;
    if (e) memcpy(&ev, hash_entry_value(e), sizeof(ev));
    if (s->measured) {
        s->rtt = (7 * s->rtt + s->real_rtt) / 8;
    } else if (ev && !ev->acked && ev->tx_count == 1) {
        /* Only a message sent once tells its round trip: the acknowledgement of a retransmitted one may
         * answer any of its copies. Pulling the time-out toward the open estimate instead, as a measured
         * one is pulled, would let the acknowledgements of the first messages grow it to a second, and a
         * message lost then would wait that long with the whole flight behind it. */
        uint64_t now = s->now();
        uint64_t sample = now > ev->tx_us ? now - ev->tx_us : 0;
        if (sample < ORDER_MIN_SAMPLE_US) sample = ORDER_MIN_SAMPLE_US;
        if (sample > ORDER_MAX_RTT_US) sample = ORDER_MAX_RTT_US;
        take_first_sample(s, sample);
    }
    if (ev) ev->acked = 1;
}

void order_sender_restore(order_sender_t* s, uint64_t rtt_us) {
    if (s->state == ORDER_CONGESTED) s->state = ORDER_OPEN;
    if (s->measured) {
        s->real_rtt = rtt_us;
        s->rtt = (3 * s->rtt + rtt_us) / 4;
    } else {
        take_first_sample(s, rtt_us);
    }
    s->retransmits = 0;
}

void order_sender_open(order_sender_t* s, uint64_t estimate_us) {
    s->state = ORDER_OPEN;
    s->real_rtt = estimate_us;
    s->rtt = (3 * s->rtt + estimate_us) / 4;
    s->retransmits = 0;
    s->measured = 0;
}

uint64_t order_sender_sendqueue_size(order_sender_t* s) { return list_size(s->in_flight) + list_size(s->pending); }

void order_sender_loopevent(order_sender_t* s, uint64_t now) {
    while (list_size(s->in_flight) > 0) {
        wb_send_event_t* front = (wb_send_event_t*)list_front(s->in_flight);
        if (front->acked) {
            list_pop(s->in_flight);
            uint32_t cid = front->header.cid;
            del_map(s->m, &cid, sizeof(cid));
            release_event(front);
            continue;
        }
        if (now < front->sent_us + s->rtt) break;
        if (s->retransmits >= ORDER_CONGESTION_RETRANSMITS) {
            s->state = ORDER_CONGESTED;
            s->rtt = 2 * s->rtt < ORDER_MAX_RTT_US ? 2 * s->rtt : ORDER_MAX_RTT_US;
            zone_ext_log(ZONE_LOG_DEBUG, "reason=info,rtt=%lu,real-rtt=%lu,send-queue-size=%lu", (unsigned long)s->rtt,
                         (unsigned long)s->real_rtt, (unsigned long)order_sender_sendqueue_size(s));
            for (list_node_t* n = s->in_flight->first; n; n = n->next) ((wb_send_event_t*)n->e)->sent_us = now;
            s->retransmits = 0;
            break;
        }
        s->retransmits++;
        list_pop(s->in_flight);
        list_push(s->in_flight, front);
        transmit_event(front, now);
    }
    /* A message that finds room in the flight goes out now, as one put into an open flight does. Held for
     * a time-out first, a backlog behind a full flight would drain one flight per time-out, and its first
     * transmissions, counted as retransmissions, would back the sender off again and again: the backlog
     * would last for as long as messages keep coming. */
    while (s->state == ORDER_OPEN && list_size(s->pending) > 0 && list_size(s->in_flight) < ORDER_MAX_IN_FLIGHT) {
        wb_send_event_t* ev = (wb_send_event_t*)list_pop(s->pending);
        list_push(s->in_flight, ev);
        transmit_event(ev, now);
    }
}

order_reciver_t* order_reciver_create(order_dispatch_fn dispatch, void* user) {
    order_reciver_t* r = (order_reciver_t*)calloc(1, sizeof(*r));
    if (!r) return NULL;
    r->dispatch = dispatch;
    r->user = user;
    return r;
}

static void release_parked(order_reciver_t* r) {
    for (int i = 0; i < ORDER_RECEIVE_RING; ++i) {
        if (r->ring[i]) release_event(r->ring[i]);
        r->ring[i] = NULL;
    }
}

void order_reciver_destroy(order_reciver_t* r) {
    if (!r) return;
    release_parked(r);
    free(r);
}

void order_reciver_clear(order_reciver_t* r) {
    release_parked(r);
    r->started = 0;
    r->base = 0;
}

void order_reciver_start(order_reciver_t* r, uint32_t base) {
    release_parked(r);
    r->started = 1;
    r->base = base - 1;
}

static void deliver(order_reciver_t* r, wb_send_event_t* ev) {
    if (r->dispatch) r->dispatch(r->user, &ev->header, &ev->body);
    release_event(ev);
}

int order_reciver_put(order_reciver_t* r, wb_send_event_t* msg, wb_bin_stream_t* stream, int is_connect_ack) {
    if (!r->started && !is_connect_ack) {
        release_event(msg);
        return -2;
    }
    zone_decode_msg(stream, msg->header.msgId, msg->header.version, &msg->body);
    if (!r->started) {
        r->started = 1;
        r->base = msg->header.cid;
        deliver(r, msg);
        return 0;
    }
    /* Serial-number distance, so the numbering may wrap. */
    int64_t ahead = (int32_t)(msg->header.cid - r->base);
    int result;
    if (ahead <= 0) {
        release_event(msg);
        result = -1;
    } else if (ahead == 1) {
        r->base = msg->header.cid;
        deliver(r, msg);
        result = 0;
    } else if (ahead > ORDER_RECEIVE_RING - 1) {
        release_event(msg);
        return -2;
    } else {
        wb_send_event_t** slot = &r->ring[msg->header.cid % ORDER_RECEIVE_RING];
        if (*slot)
            release_event(msg); /* already parked: a duplicate */
        else
            *slot = msg;
        result = -1;
    }
    for (;;) {
        wb_send_event_t** slot = &r->ring[(r->base + 1) % ORDER_RECEIVE_RING];
        if (!*slot) break;
        wb_send_event_t* next = *slot;
        *slot = NULL;
        r->base++;
        deliver(r, next);
    }
    return result;
}
