/*
 * Implements both ends of a reliable, ordered message channel. On the sending side a payload is
 * copied behind its id and tag, waits in a queue, moves into a slot when the window has room, and
 * is held there until the acknowledged base passes it; acknowledgements and the heartbeat trigger
 * repeats. On the receiving side, early arrivals are buffered, unbroken runs are delivered in id
 * order, and progress is reported as a base and a bitmap. Nothing here locks, so calls on one
 * window must not overlap.
 */
#include "wb_reliable_channel.h"

#include <stdlib.h>
#include <string.h>

#include "su_platform.h"
#include "wb_zone_log.h"

#define SLOT_HEADER_BYTES 8

/* At most 31 consecutive ids are in flight over 32 slots, so two live ids cannot map to the same
   slot: id 33 uses slot 1, which id 1 must have left by then. */
static send_window_slot_t* slot_of(send_window_t* w, uint32_t id) { return &w->slots[id % SEND_WINDOW_SLOTS]; }

static void free_slot(send_window_t* w, send_window_slot_t* s) {
    if (s->data) pool_free(w->pool, s->data);
    memset(s, 0, sizeof(*s));
}

/* Serves first sends and repeats alike. The stamp restarts the slot's timeout, and the callback's
   result is ignored because the heartbeat repeats what stays unacknowledged. */
static void transmit_slot(send_window_t* w, send_window_slot_t* s, uint64_t now) {
    s->sent_us = now;
    if (w->transmit)
        w->transmit(w->user, s->data->buf + SLOT_HEADER_BYTES, (uint32_t)(s->data->used - SLOT_HEADER_BYTES), s->id,
                    s->tag);
}

/* Moves waiting payloads into the window while it has room. */
static void refill(send_window_t* w) {
    /* With base 0, ids 0 to 30 may leave and id 31 waits until the base moves. Queue order is id
       order, so max grows by one per message after the first. */
    while (w->max < w->base + SEND_WINDOW_SPAN && list_size(w->queue) > 0) {
        wb_bin_stream_t* data = (wb_bin_stream_t*)list_pop(w->queue);
        send_window_slot_t* s = slot_of(w, wb_mach_get_4(data->buf));
        if (s->used) free_slot(w, s); /* cannot happen while ids stay inside the span */
        s->used = 1;
        s->id = wb_mach_get_4(data->buf);
        s->tag = wb_mach_get_4(data->buf + 4);
        s->acked = 0;
        s->data = data;
        if (s->id > w->max) w->max = s->id;
        transmit_slot(w, s, w->now());
    }
}

send_window_t* send_window_create(send_window_transmit_fn transmit, void* user, object_pool_t* pool) {
    send_window_t* w = (send_window_t*)calloc(1, sizeof(*w));
    if (!w) return NULL;
    w->queue = create_list();
    if (!w->queue) {
        free(w);
        return NULL;
    }
    w->transmit = transmit;
    w->user = user;
    w->pool = pool;
    w->now = su_monotonic_time;
    /* Comes last because the reset drains the queue and hands streams back to the pool, so both
       must already be set. */
    send_window_reset(w);
    return w;
}

/* Discards everything in flight or waiting and returns the copies to the pool. The callback, pool
   and clock are kept. */
void send_window_reset(send_window_t* w) {
    for (int i = 0; i < SEND_WINDOW_SLOTS; ++i) free_slot(w, &w->slots[i]);
    while (list_size(w->queue) > 0) pool_free(w->pool, list_pop(w->queue));
    w->next_id = SEND_WINDOW_FIRST_ID;
    w->base = SEND_WINDOW_FIRST_ID;
    w->max = SEND_WINDOW_FIRST_ID; /* nothing in flight yet: the slot of the base is empty */
    w->rto = SEND_WINDOW_INITIAL_RTO_US;
}

void send_window_destroy(send_window_t* w) {
    if (!w) return;
    send_window_reset(w);
    destroy_list(w->queue);
    free(w);
}

int64_t send_window_put(send_window_t* w, const void* data, uint32_t len, uint32_t tag) {
    wb_bin_stream_t* copy = (wb_bin_stream_t*)pool_alloc(w->pool);
    if (!copy) return -1;
    uint32_t id = w->next_id++;
    wb_mach_uint32_write(copy, id);
    wb_mach_uint32_write(copy, tag);
    wb_mach_block_write(copy, data, len);
    /* The writers report no errors, so the size is what reveals a failed one: a 100-byte payload
       must leave 108 bytes in the fresh stream. Until the push succeeds the copy belongs to this
       function. */
    if (copy->used != SLOT_HEADER_BYTES + (uint64_t)len || !list_push(w->queue, copy)) {
        pool_free(w->pool, copy);
        return -1;
    }
    refill(w);
    return id;
}

/* Releases the slots below the new base, then lets waiting messages into the room that opened. The
   id <= max bound stops the loop at the last id sent. The result is the highest id the window now
   allows. */
uint32_t send_window_move(send_window_t* w, uint32_t base) {
    for (uint32_t id = w->base; id < base && id <= w->max; ++id) {
        send_window_slot_t* s = slot_of(w, id);
        if (s->used && s->id == id) free_slot(w, s);
    }
    w->base = base;
    refill(w);
    return w->base + SEND_WINDOW_SPAN;
}

/* Right after a reset max is 0 although nothing was sent, so a base of 1 would pass the max test;
   the comparison with next_id, then 0, rejects it. */
void send_window_on_ack(send_window_t* w, uint32_t base, uint32_t bitmap, uint32_t from) {
    (void)from;
    /* Nothing at or past next_id was ever sent: a base beyond it is an acknowledgement of an earlier
     * connection (arriving after a reset), and taking it would skip ids this window has yet to send. */
    if (base < w->base || base > w->max + 1 || base > w->next_id) return;
    send_window_move(w, base);
    for (uint32_t i = 0; i < 32; ++i) {
        /* Bit i stands for id base + i. A message marked here keeps its slot until the base passes
           it; the mark just spares it from timed repeats. */
        if (!(bitmap & (1u << i))) continue;
        send_window_slot_t* s = slot_of(w, base + i);
        if (s->used && s->id == base + i) s->acked = 1;
    }
    send_window_slot_t* s = slot_of(w, base);
    if (!s->used) return;
    if (s->id != base) {
        zone_ext_log(ZONE_LOG_ERROR, "reason=send-window-failed,mid-cid=%u,base=%u", s->id, base);
        return;
    }
    /* The message at the base is the one holding up in-order delivery, so it is sent again at
       once, whatever its timeout says. */
    transmit_slot(w, s, w->now());
}

void send_window_heartbeat(send_window_t* w, uint64_t now) {
    /* The second bound limits the walk to one pass over the slots, so no slot is visited twice. */
    for (uint32_t id = w->base; id <= w->max && id - w->base < SEND_WINDOW_SLOTS; ++id) {
        send_window_slot_t* s = slot_of(w, id);
        if (!s->used || s->id != id) continue;
        if (s->acked && id != w->base) continue;
        if (now >= s->sent_us + w->rto) transmit_slot(w, s, now);
    }
}

/* Smooths the timeout with weight 1/4 for the new sample: rto 125000 and rtt 25000 give (25000 +
   375000) / 4 = 100000. Sums up to 39999 yield the 10000 minimum. */
void send_window_rtt(send_window_t* w, uint64_t rtt_us) {
    uint64_t x = rtt_us + 3 * w->rto;
    w->rto = x > SEND_WINDOW_RTO_FLOOR_X ? x / 4 : SEND_WINDOW_MIN_RTO_US;
}

uint32_t send_window_last_acked(const send_window_t* w) { return w->base ? w->base - 1 : 0; }

int send_window_ambiguous(const send_window_t* w) { return w->base == SEND_WINDOW_FIRST_ID + 1; }

/* Gathers the in-flight messages in id order and then the queue behind them, so the sending order
   survives the new numbering. Messages marked only through the bitmap are included, since the base
   has not passed them. */
void send_window_renumber(send_window_t* w) {
    list_t* kept = create_list();
    if (!kept) return; /* no memory: the window stays as it is */
    for (uint32_t id = w->base; id <= w->max && id - w->base < SEND_WINDOW_SLOTS; ++id) {
        send_window_slot_t* s = slot_of(w, id);
        if (!s->used || s->id != id) continue;
        /* Ownership moves to the list; clearing the pointer keeps free_slot from giving the stream
           back to the pool. If the push fails, the stream is released with its slot. */
        if (list_push(kept, s->data)) s->data = NULL;
        free_slot(w, s);
    }
    while (list_size(w->queue) > 0) {
        wb_bin_stream_t* data = (wb_bin_stream_t*)list_pop(w->queue);
        if (!list_push(kept, data)) pool_free(w->pool, data);
    }
    for (int i = 0; i < SEND_WINDOW_SLOTS; ++i) free_slot(w, &w->slots[i]);
    w->next_id = SEND_WINDOW_FIRST_ID;
    w->base = SEND_WINDOW_FIRST_ID;
    w->max = SEND_WINDOW_FIRST_ID;
    while (list_size(kept) > 0) {
        wb_bin_stream_t* data = (wb_bin_stream_t*)list_pop(kept);
        /* Just the id at the front is rewritten; the tag and payload behind it stay untouched. */
        wb_mach_put_4(data->buf, w->next_id++);
        list_push(w->queue, data);
    }
    destroy_list(kept);
    /* Moves the first messages, up to 31, back into slots and transmits them under their new ids. */
    refill(w);
}

uint32_t send_window_outstanding(send_window_t* w) {
    uint32_t n = (uint32_t)list_size(w->queue);
    for (int i = 0; i < SEND_WINDOW_SLOTS; ++i)
        if (w->slots[i].used) ++n;
    return n;
}

recv_window_t* recv_window_create(recv_window_ack_fn ack, recv_window_deliver_fn deliver, void* user) {
    recv_window_t* w = (recv_window_t*)calloc(1, sizeof(*w));
    if (!w) return NULL;
    w->ack = ack;
    w->deliver = deliver;
    w->user = user;
    /* The clock has to be set before the reset, which reads it for last_ack_us. */
    w->now = su_monotonic_time;
    recv_window_reset(w);
    return w;
}

void recv_window_destroy(recv_window_t* w) { free(w); }

void recv_window_reset(recv_window_t* w) {
    w->base = 0;
    w->bitmap = 0;
    for (int i = 0; i < RECV_WINDOW_BUFFERS; ++i) w->buffers[i].used = 0;
    w->interval_us = RECV_WINDOW_ACK_INTERVAL_US;
    w->packets = 0;
    w->idle = 0;
    w->last_ack_us = w->now();
}

/* Discards arrivals still waiting for a gap to fill. The acknowledgement timer and interval carry
   on unchanged. */
void recv_window_set_base(recv_window_t* w, uint32_t base) {
    w->base = base;
    w->bitmap = 0;
    for (int i = 0; i < RECV_WINDOW_BUFFERS; ++i) w->buffers[i].used = 0;
}

static void send_ack(recv_window_t* w, uint64_t now) {
    if (w->ack) w->ack(w->user, w->base, w->bitmap);
    w->last_ack_us = now;
}

void recv_window_process(recv_window_t* w, uint32_t id, const uint8_t* data, uint32_t len, uint32_t from) {
    /* The first arrival after a quiet interval restores the short acknowledgement interval that
       the heartbeat may have stretched. */
    if (w->packets == 0) {
        w->interval_us = RECV_WINDOW_ACK_INTERVAL_US;
        w->idle = 0;
    }
    w->packets++;
    /* Ids below the base were already delivered, and ids past base + 31 have no bit in the bitmap.
       Both are dropped, though they count as traffic. */
    if (id < w->base || id - w->base > RECV_WINDOW_SPAN) return;
    uint32_t bit = id - w->base;
    if (w->bitmap & (1u << bit)) return;
    w->bitmap |= 1u << bit;
    recv_window_buffer_t* b = &w->buffers[id % RECV_WINDOW_BUFFERS];
    if (b->used)
        zone_ext_log(ZONE_LOG_ERROR,
                     "reason=reliable-process-error,mid-cid=%u,cid=%u,nbit=%u,seg-pos=%u,from=%u,len=%u", w->base, id,
                     bit, id % RECV_WINDOW_BUFFERS, from, len);
    if (len > sizeof(b->data)) len = sizeof(b->data);
    b->used = 1;
    b->from = from;
    b->len = len;
    if (len) memcpy(b->data, data, len);

    /* Counts the unbroken run at the base. With base 5 and bitmap 1011, n is 2: ids 5 and 6 are
       delivered, the base becomes 7, and the remaining bitmap 10 marks id 8 as waiting. */
    uint32_t n = 0;
    while (n < 32 && (w->bitmap & (1u << n))) ++n;
    if (n == 0) return;
    /* Shifting a 32-bit value by 32 is undefined in C, so a full run is handled apart. */
    w->bitmap = n == 32 ? 0 : w->bitmap >> n;
    for (uint32_t i = 0; i < n; ++i) {
        recv_window_buffer_t* d = &w->buffers[(w->base + i) % RECV_WINDOW_BUFFERS];
        d->used = 0;
        if (w->deliver) w->deliver(w->user, d->data, d->len, d->from);
    }
    w->base += n;
    /* A run of three or more means a gap has just closed, so the sender hears at once instead of
       at the next heartbeat. Shorter runs wait for the timer. */
    if (n >= RECV_WINDOW_ACK_AFTER) send_ack(w, w->now());
}

void recv_window_heartbeat(recv_window_t* w, uint64_t now) {
    if (now < w->last_ack_us + w->interval_us) return;
    /* At base 0 nothing has been delivered yet, so no report goes out, but the timer still
       advances. */
    if (w->base != 0) {
        send_ack(w, now);
    } else {
        w->last_ack_us = now;
    }
    /* After 11 intervals without traffic the interval doubles, from 100 ms through 1600 ms and
       then to the 2000 ms cap. */
    if (w->packets == 0 && ++w->idle >= RECV_WINDOW_IDLE_INTERVALS) {
        w->interval_us =
            2 * w->interval_us < RECV_WINDOW_MAX_ACK_INTERVAL_US ? 2 * w->interval_us : RECV_WINDOW_MAX_ACK_INTERVAL_US;
        w->idle = 0;
    }
    w->packets = 0;
}
