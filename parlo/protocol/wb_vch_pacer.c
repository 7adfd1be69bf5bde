/*
 * Paces outgoing packets so that they leave at a chosen rate, and provides a sliding-window rate
 * meter and a byte limiter that the pacer itself does not call. Packets enter through
 * pace_insert_packet and wait in a queue; pace_try_transmit, called repeatedly, turns elapsed time
 * into a byte budget and hands packets to the send callback until the budget is spent. The queue
 * holds a packet in two structures: a skiplist that picks the next one and owns the memory, and a
 * list in arrival order that decides when it can go. Times are milliseconds passed in by the
 * caller, and no lock is taken, so calls on one object must not overlap.
 */
#include "wb_vch_pacer.h"

#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

/* ---- rate statistic ---- */

int rate_stat_init(rate_stat_t* stat, int32_t wnd_size, float scale) {
    memset(stat, 0, sizeof(*stat));
    if (wnd_size <= 0) return -1;
    stat->buckets = (rate_bucket_t*)calloc((size_t)wnd_size, sizeof(rate_bucket_t));
    if (!stat->buckets) return -1;
    stat->wnd_size = wnd_size;
    stat->scale = scale;
    /* A negative oldest_ts means no sample has arrived yet; the first update sets it. */
    stat->oldest_ts = -1;
    return 0;
}

void rate_stat_destroy(rate_stat_t* stat) {
    if (!stat) return;
    free(stat->buckets);
    stat->buckets = NULL;
}

void rate_stat_reset(rate_stat_t* stat) {
    if (stat->buckets) memset(stat->buckets, 0, (size_t)stat->wnd_size * sizeof(rate_bucket_t));
    stat->oldest_ts = -1;
    stat->oldest_index = 0;
    stat->total_sum = 0;
    stat->total_count = 0;
}

/* Drops the buckets that have left the window, one per millisecond. With a window of 5 and
   oldest_ts 100, a call at 105 gives limit 100, removes the bucket of 100 and leaves the window at
   101 to 105. */
static void rate_stat_erase(rate_stat_t* stat, int64_t now_ms) {
    if (stat->oldest_ts < 0 || now_ms - stat->wnd_size < stat->oldest_ts) return;
    int64_t limit = now_ms - stat->wnd_size;
    while (stat->total_count > 0 && stat->oldest_ts <= limit) {
        rate_bucket_t* b = &stat->buckets[stat->oldest_index];
        stat->total_sum -= b->sum;
        stat->total_count -= b->samples;
        b->sum = 0;
        b->samples = 0;
        stat->oldest_index = (stat->oldest_index + 1) % stat->wnd_size;
        stat->oldest_ts++;
    }
    /* The loop stops as soon as no samples remain, so after a long gap oldest_ts must jump the
       rest of the way. oldest_index can stay where it is, since by then all buckets are zero. */
    stat->oldest_ts = limit + 1;
}

void rate_stat_update(rate_stat_t* stat, int32_t bytes, int64_t now_ms) {
    if (!stat->buckets) return;
    /* A sample older than the window start has no bucket, and its negative distance would give a
       wrong index. */
    if (stat->oldest_ts >= 0 && now_ms < stat->oldest_ts) return;
    if (stat->oldest_ts < 0)
        stat->oldest_ts = now_ms;
    else
        rate_stat_erase(stat, now_ms);
    int32_t index = (int32_t)(((now_ms - stat->oldest_ts) + stat->oldest_index) % stat->wnd_size);
    stat->buckets[index].sum += bytes;
    stat->buckets[index].samples++;
    stat->total_sum += bytes;
    stat->total_count++;
}

/* Gives the scaled average over the part of the window in use, or -1 when there is too little
   data, which is distinct from a true rate of 0. With scale 1000, 3000 bytes over 30 ms give
   100000 bytes per second. */
int32_t rate_stat_rate(rate_stat_t* stat, int64_t now_ms) {
    if (!stat->buckets) return -1;
    rate_stat_erase(stat, now_ms);
    if (stat->total_count <= 0 || stat->oldest_ts < 0) return -1;
    int64_t active = now_ms - stat->oldest_ts + 1;
    /* A span of one millisecond, or a lone sample before the window has filled, would produce a
       wildly high rate. */
    if (active < 2 || (stat->total_count == 1 && active < stat->wnd_size)) return -1;
    float rate = (float)stat->total_sum * stat->scale / (float)active;
    return (int32_t)(rate + 0.5f);
}

/* ---- byte limiter ---- */

int sim_limiter_init(sim_limiter_t* limiter, int32_t wnd_size) {
    memset(limiter, 0, sizeof(*limiter));
    if (wnd_size <= 0) return -1;
    limiter->slots = (uint32_t*)calloc((size_t)wnd_size, sizeof(uint32_t));
    if (!limiter->slots) return -1;
    limiter->wnd_size = wnd_size;
    limiter->start_ts = -1;
    /* Bits per second times milliseconds, divided by 8000, is the number of bytes one window may
       hold: 1000000 bps over 1000 ms allows 125000. The 64-bit product keeps the multiplication
       from wrapping. */
    limiter->ceiling = (uint32_t)((uint64_t)wnd_size * SIM_LIMITER_DEFAULT_BPS / 8000u);
    return 0;
}

void sim_limiter_destroy(sim_limiter_t* limiter) {
    if (!limiter) return;
    free(limiter->slots);
    limiter->slots = NULL;
}

void sim_limiter_reset(sim_limiter_t* limiter) {
    if (limiter->slots) memset(limiter->slots, 0, (size_t)limiter->wnd_size * sizeof(uint32_t));
    limiter->sum = 0;
    limiter->newest = 0;
    limiter->start_ts = -1;
    limiter->ceiling = (uint32_t)((uint64_t)limiter->wnd_size * SIM_LIMITER_DEFAULT_BPS / 8000u);
}

void sim_limiter_set_max_bitrate(sim_limiter_t* limiter, uint32_t bits_per_second) {
    limiter->ceiling = (uint32_t)((uint64_t)bits_per_second * (uint64_t)limiter->wnd_size / 8000u);
}

/* Moves the window to `now`; the offset of `now` from the start, or -1 for a time before the start. */
static int64_t sim_limiter_advance(sim_limiter_t* limiter, int64_t now_ms, int only_forward) {
    if (limiter->start_ts < 0) limiter->start_ts = now_ms;
    if (now_ms < limiter->start_ts) return -1;
    int64_t offset = now_ms - limiter->start_ts;
    if (only_forward && offset <= 0) return offset;
    /* The new time lies at least a full window past the newest slot, so every slot has expired and
       clearing them at once replaces the stepwise loop. */
    if (offset >= (int64_t)limiter->newest + limiter->wnd_size) {
        memset(limiter->slots, 0, (size_t)limiter->wnd_size * sizeof(uint32_t));
        limiter->sum = 0;
    } else {
        /* Slots are reused in a ring, so each one entered since the last call still holds bytes
           from a window ago; they leave the sum before the slot is written again. */
        for (int64_t i = limiter->newest + 1; i <= offset; ++i) {
            uint32_t* slot = &limiter->slots[i % limiter->wnd_size];
            limiter->sum = limiter->sum > *slot ? limiter->sum - *slot : 0;
            *slot = 0;
        }
    }
    if (offset > limiter->newest) limiter->newest = (int32_t)offset;
    return offset;
}

/* Returns 0 if the bytes fit under the ceiling, exactly reaching it included, and -1 if they do
   not. Nothing is booked here: the caller reports what it really sent through sim_limiter_update. */
int sim_limiter_try(sim_limiter_t* limiter, uint32_t bytes, int64_t now_ms) {
    if (!limiter->slots || sim_limiter_advance(limiter, now_ms, 0) < 0) return 0;
    return (uint64_t)limiter->sum + bytes > limiter->ceiling ? -1 : 0;
}

void sim_limiter_update(sim_limiter_t* limiter, uint32_t bytes, int64_t now_ms) {
    if (!limiter->slots) return;
    int64_t offset = sim_limiter_advance(limiter, now_ms, 1);
    if (offset < 0) return;
    limiter->slots[offset % limiter->wnd_size] += bytes;
    limiter->sum += bytes;
}

/* ---- interval budget ---- */

void init_interval_budget(interval_budget_t* budget, int32_t rate, int discard_unused) {
    budget->target_rate = rate;
    budget->max_bytes = BUDGET_WINDOW_MS * rate;
    budget->remaining = rate < 0 ? -budget->max_bytes : 0;
    budget->discard_unused = discard_unused;
}

void set_target_rate_kbps(interval_budget_t* budget, int32_t rate) {
    budget->target_rate = rate;
    budget->max_bytes = BUDGET_WINDOW_MS * rate;
    /* A lower rate shrinks the allowed range, so credit or debt gathered at the old rate is cut to
       fit it. */
    if (budget->remaining < -budget->max_bytes) budget->remaining = -budget->max_bytes;
    if (budget->remaining > budget->max_bytes) budget->remaining = budget->max_bytes;
}

void increase_budget(interval_budget_t* budget, int32_t ms) {
    int64_t bytes = (int64_t)ms * budget->target_rate;
    int64_t next;
    /* Debt is always carried over, while unused credit is lost when discard_unused is set. At rate
       100, 5 ms earn 500: from -200 the result is 300, but from 200 it is 500 and not 700, before
       the cap is applied. */
    if (budget->remaining < 0 || !budget->discard_unused)
        next = (int64_t)budget->remaining + bytes;
    else
        next = bytes;
    if (next > budget->max_bytes) next = budget->max_bytes;
    budget->remaining = (int32_t)next;
}

void use_budget(interval_budget_t* budget, int32_t bytes) {
    int64_t next = (int64_t)budget->remaining - bytes;
    if (next < -budget->max_bytes) next = -budget->max_bytes;
    budget->remaining = (int32_t)next;
}

int32_t budget_remaining(const interval_budget_t* budget) { return budget->remaining > 0 ? budget->remaining : 0; }

int32_t budget_level_precent(const interval_budget_t* budget) {
    if (budget->max_bytes == 0) return 0;
    return (int32_t)((int64_t)budget->remaining * 100 / budget->max_bytes);
}

/* ---- pacer queue ---- */

static void free_packet(uint64_t key, void* e) {
    (void)key;
    free(e);
}

int pacer_queue_init(pacer_queue_t* queue, uint32_t limit_ms) {
    memset(queue, 0, sizeof(*queue));
    queue->limit_ms = limit_ms < PACER_QUEUE_MIN_LIMIT_MS ? PACER_QUEUE_MIN_LIMIT_MS : limit_ms;
    queue->oldest_ts = -1;
    /* The skiplist owns the packets through free_packet; the fifo only borrows the same pointers. */
    queue->packets = skiplist_create(idu32_compare, free_packet);
    queue->fifo = create_list();
    if (!queue->packets || !queue->fifo) {
        pacer_queue_destroy(queue);
        return -1;
    }
    return 0;
}

void pacer_queue_destroy(pacer_queue_t* queue) {
    destroy_list(queue->fifo);
    skiplist_destroy(queue->packets);
    queue->fifo = NULL;
    queue->packets = NULL;
}

/* Stores a copy, so the caller keeps its own packet. Returns -1 without adding anything if the id
   is still held, even as a sent packet awaiting removal, or if memory runs out. */
int pacer_queue_push(pacer_queue_t* queue, const pacer_packet_t* packet) {
    int result = -1;
    if (!skiplist_search(queue->packets, packet->id)) {
        pacer_packet_t* copy = (pacer_packet_t*)malloc(sizeof(*copy));
        if (copy) {
            *copy = *packet;
            copy->sent = 0;
            if (skiplist_insert(queue->packets, copy->id, copy) == 0) {
                if (list_push(queue->fifo, copy)) {
                    queue->bytes += copy->size;
                    result = 0;
                } else {
                    /* Removing the entry also frees the copy through the skiplist's callback, so
                       no separate free belongs here. */
                    skiplist_remove(queue->packets, copy->id);
                }
            }
        }
    }
    if (queue->oldest_ts < 0 || packet->enqueue_ts < queue->oldest_ts) queue->oldest_ts = packet->enqueue_ts;
    return result;
}

/* Picks the first unsent packet in id order, not arrival order. Sent ones can still be in the
   skiplist, because removal waits for the fifo head. */
pacer_packet_t* pacer_queue_front(pacer_queue_t* queue) {
    for (skiplist_node_t* n = skiplist_first(queue->packets); n; n = n->forward[0]) {
        pacer_packet_t* p = (pacer_packet_t*)n->e;
        if (!p->sent) return p;
    }
    return NULL;
}

void pacer_queue_sent(pacer_queue_t* queue, pacer_packet_t* packet) {
    packet->sent = 1;
    queue->bytes = queue->bytes > packet->size ? queue->bytes - packet->size : 0;
    pacer_queue_final(queue);
}

/* Releases sent packets only from the head of the fifo. If 7 was pushed before 5 and 5 is sent
   first, 5 stays until 7 is sent, then both go. */
void pacer_queue_final(pacer_queue_t* queue) {
    while (list_size(queue->fifo) > 0) {
        pacer_packet_t* p = (pacer_packet_t*)list_front(queue->fifo);
        if (!p->sent) break;
        /* The pointer leaves the fifo before the skiplist frees the packet, so the fifo never
           refers to freed memory. */
        list_pop(queue->fifo);
        skiplist_remove(queue->packets, p->id);
    }
    if (list_size(queue->fifo) > 0) {
        queue->oldest_ts = ((pacer_packet_t*)list_front(queue->fifo))->enqueue_ts;
    } else {
        skiplist_clear(queue->packets);
        queue->bytes = 0;
        queue->oldest_ts = -1;
    }
}

/* Returns 1 while packets are waiting and 0 when there are none, the reverse of what the name
   suggests; callers here rely on that sense. */
int pacer_queue_empty(const pacer_queue_t* queue) { return list_size(queue->fifo) > 0 ? 1 : 0; }

uint64_t pacer_queue_bytes(const pacer_queue_t* queue) { return queue->bytes; }

int64_t pacer_queue_oldest(const pacer_queue_t* queue, int64_t now_ms) {
    return list_size(queue->fifo) > 0 ? queue->oldest_ts : now_ms;
}

/* The rate, in bytes per millisecond, that drains the queue before its oldest packet has waited
   limit_ms. With 60000 bytes queued and 200 ms left it is 300. */
uint32_t pacer_queue_target_bitrate_kbps(const pacer_queue_t* queue, int64_t now_ms) {
    if (list_size(queue->fifo) == 0) return 0;
    int64_t left;
    if (queue->oldest_ts < 0 || queue->oldest_ts >= now_ms)
        left = (int64_t)queue->limit_ms - 1;
    else
        left = (int64_t)queue->limit_ms - (now_ms - queue->oldest_ts);
    /* An overdue packet leaves no time or less, so the divisor is held at 1 and the whole queue is
       asked for within a millisecond. */
    if (left < 1) left = 1;
    return (uint32_t)(queue->bytes / (uint64_t)left);
}

/* ---- pacer ---- */

pacer_t* pace_create(void* owner, pace_send_fn send, uint32_t limit_ms, int64_t now_ms) {
    pacer_t* p = (pacer_t*)calloc(1, sizeof(*p));
    if (!p) return NULL;
    if (pacer_queue_init(&p->queue, limit_ms) != 0) {
        free(p);
        return NULL;
    }
    p->owner = owner;
    p->send = send;
    p->first_send_ts = -1;
    p->last_process_ts = now_ms;
    p->min_rate = PACER_MIN_RATE_BYTES_PER_MS;
    /* Starts with unused credit discarded, so idle time does not build up into a later burst. */
    init_interval_budget(&p->budget, 0, 1);
    increase_budget(&p->budget, PACER_MIN_PASS_MS);
    return p;
}

void pace_destroy(pacer_t* pacer) {
    if (!pacer) return;
    pacer_queue_destroy(&pacer->queue);
    free(pacer);
}

/* Paces at one and a half times the estimate, converted to bytes per millisecond, but never below
   min_rate: 200000 bytes per second gives 300. Both setters call this, as either input can change
   the result. */
static void pace_update_rate(pacer_t* pacer) {
    uint32_t rate = (uint32_t)((double)pacer->estimate * 1.5 / 1000.0);
    pacer->pacing_rate = rate > pacer->min_rate ? rate : pacer->min_rate;
}

void pace_set_estimate_bitrate(pacer_t* pacer, uint32_t bytes_per_second) {
    pacer->estimate = bytes_per_second;
    pace_update_rate(pacer);
    zone_ext_log(ZONE_LOG_DEBUG, "set pacer bitrate, bitrate = %ubps\n", bytes_per_second);
}

void pace_set_bitrate_limits(pacer_t* pacer, uint32_t bytes_per_second) {
    double scaled = (double)bytes_per_second * 1.5;
    if (scaled < PACER_MIN_RATE_FLOOR_BPS) scaled = PACER_MIN_RATE_FLOOR_BPS;
    pacer->min_rate = (uint32_t)(scaled / 1000.0);
    pace_update_rate(pacer);
    zone_ext_log(ZONE_LOG_DEBUG, "set pacer min bitrate, bitrate = %ubps\n", bytes_per_second);
}

void pace_insert_packet(pacer_t* pacer, uint32_t id, uint32_t kind, uint64_t size, int64_t enqueue_ts) {
    pacer_packet_t p;
    memset(&p, 0, sizeof(p));
    p.id = id;
    p.kind = kind;
    p.size = size;
    p.enqueue_ts = enqueue_ts;
    (void)pacer_queue_push(&pacer->queue, &p);
}

void pace_try_transmit(pacer_t* pacer, int64_t now_ms) {
    int64_t elapsed = now_ms - pacer->last_process_ts;
    /* last_process_ts is left alone on this early return, so short intervals add up until a pass
       is due. */
    if (elapsed < PACER_MIN_PASS_MS) return;
    uint32_t rate = pacer->pacing_rate;
    if (pacer_queue_empty(&pacer->queue)) {
        uint32_t needed = pacer_queue_target_bitrate_kbps(&pacer->queue, now_ms);
        if (needed > rate) rate = needed;
    }
    set_target_rate_kbps(&pacer->budget, (int32_t)rate);
    /* The refill time is capped so that a long pause between calls does not release a large burst. */
    increase_budget(&pacer->budget, (int32_t)(elapsed < PACER_MAX_REFILL_MS ? elapsed : PACER_MAX_REFILL_MS));
    /* A packet goes out whenever any budget is left, even if it is larger. With 500 left and
       packets of 400, two are sent, the budget ends at -300 and the next refill pays that off. */
    while (pacer_queue_empty(&pacer->queue) && budget_remaining(&pacer->budget) > 0) {
        pacer_packet_t* p = pacer_queue_front(&pacer->queue);
        if (!p) break;
        /* The packet is still queued and unsent during the callback, so the callback must not call
           pace_try_transmit again, which would pick the same packet, nor destroy the pacer. */
        if (pacer->send) pacer->send(pacer->owner, p->id, p->kind, p->size);
        use_budget(&pacer->budget, (int32_t)p->size);
        if (pacer->first_send_ts < 0) pacer->first_send_ts = now_ms;
        pacer_queue_sent(&pacer->queue, p); /* may free the packet */
    }
    pacer->last_process_ts = now_ms;
}

int64_t pace_queue_ms(const pacer_t* pacer, int64_t now_ms) {
    if (!pacer_queue_empty(&pacer->queue)) return 0;
    return now_ms - pacer_queue_oldest(&pacer->queue, now_ms);
}

uint64_t pace_queue_size(const pacer_t* pacer) { return pacer_queue_bytes(&pacer->queue); }

/* Estimates the drain time from pacing_rate alone, without the increase pace_try_transmit applies
   for a late queue. 60000 bytes at 300 per millisecond give 200 ms; a rate not yet set gives 0. */
int64_t pace_expected_queue_ms(const pacer_t* pacer) {
    if (pacer->pacing_rate == 0) return 0;
    return (int64_t)(pacer_queue_bytes(&pacer->queue) / pacer->pacing_rate);
}

int64_t pace_get_limited_start_time(const pacer_t* pacer) {
    (void)pacer;
    return -1;
}
