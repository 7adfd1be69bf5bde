#pragma once
/* Traffic measuring and shaping of the video channel: a sliding-window rate statistic, a sliding-window
 * byte limiter, the interval budget and the pacer over its queue. Times are client milliseconds; rates
 * in the budget and the pacer are bytes per millisecond. Single-threaded objects: their owners call
 * them under the session mutex. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_list.h"
#include "wb_skiplist.h"

PARLO_BEGIN_DECLS

/* The sender's and receiver's statistics: 2 s window, bytes per ms scaled to bits per second. */
#define VCH_RATE_WINDOW_MS 2000
#define VCH_RATE_SCALE_BPS 8000.0f
/* The byte limiter's default ceiling. */
#define SIM_LIMITER_DEFAULT_BPS 819200u
/* The budget holds at most this much time of data. */
#define BUDGET_WINDOW_MS 500
#define PACER_QUEUE_MIN_LIMIT_MS 250
#define PACER_MIN_RATE_BYTES_PER_MS 150u
#define PACER_MIN_RATE_FLOOR_BPS 150000u
/* Passes closer than this do nothing; one pass refills at most this much time. */
#define PACER_MIN_PASS_MS 5
#define PACER_MAX_REFILL_MS 80

typedef struct rate_bucket_s {
    int32_t sum;
    int32_t samples;
} rate_bucket_t;

typedef struct rate_stat_s {
    int32_t wnd_size;
    float scale;
    rate_bucket_t* buckets;
    int64_t oldest_ts; /* -1 when empty */
    int32_t oldest_index;
    int32_t total_sum;
    int32_t total_count;
} rate_stat_t;

int rate_stat_init(rate_stat_t* stat, int32_t wnd_size, float scale);
void rate_stat_destroy(rate_stat_t* stat);
void rate_stat_reset(rate_stat_t* stat);
void rate_stat_update(rate_stat_t* stat, int32_t bytes, int64_t now_ms);
/* The rate over the window, or -1 while there is too little to tell. */
int32_t rate_stat_rate(rate_stat_t* stat, int64_t now_ms);

typedef struct sim_limiter_s {
    int32_t wnd_size;
    uint32_t* slots;
    int64_t start_ts; /* -1 until the first call */
    int32_t newest;
    uint32_t sum;
    uint32_t ceiling;
} sim_limiter_t;

int sim_limiter_init(sim_limiter_t* limiter, int32_t wnd_size);
void sim_limiter_destroy(sim_limiter_t* limiter);
void sim_limiter_reset(sim_limiter_t* limiter);
void sim_limiter_set_max_bitrate(sim_limiter_t* limiter, uint32_t bits_per_second);
/* 0 when the bytes fit under the ceiling, -1 otherwise. */
int sim_limiter_try(sim_limiter_t* limiter, uint32_t bytes, int64_t now_ms);
void sim_limiter_update(sim_limiter_t* limiter, uint32_t bytes, int64_t now_ms);

typedef struct interval_budget_s {
    int32_t target_rate; /* bytes per ms */
    int32_t max_bytes;
    int32_t remaining;
    int discard_unused;
} interval_budget_t;

void init_interval_budget(interval_budget_t* budget, int32_t rate, int discard_unused);
void set_target_rate_kbps(interval_budget_t* budget, int32_t rate);
void increase_budget(interval_budget_t* budget, int32_t ms);
void use_budget(interval_budget_t* budget, int32_t bytes);
int32_t budget_remaining(const interval_budget_t* budget);
int32_t budget_level_precent(const interval_budget_t* budget);

typedef struct pacer_packet_s {
    uint32_t id;
    uint32_t kind; /* 0 segment, 1 parity packet */
    uint64_t size;
    int64_t enqueue_ts;
    int sent;
} pacer_packet_t;

typedef struct pacer_queue_s {
    uint32_t limit_ms;
    uint64_t bytes;
    int64_t oldest_ts; /* -1 when empty */
    skiplist_t* packets; /* by id; owns the packets */
    list_t* fifo;        /* the same packets in arrival order */
} pacer_queue_t;

int pacer_queue_init(pacer_queue_t* queue, uint32_t limit_ms);
void pacer_queue_destroy(pacer_queue_t* queue);
int pacer_queue_push(pacer_queue_t* queue, const pacer_packet_t* packet);
pacer_packet_t* pacer_queue_front(pacer_queue_t* queue);
void pacer_queue_sent(pacer_queue_t* queue, pacer_packet_t* packet);
void pacer_queue_final(pacer_queue_t* queue);
/* Non-zero while any packet is queued. */
int pacer_queue_empty(const pacer_queue_t* queue);
uint64_t pacer_queue_bytes(const pacer_queue_t* queue);
int64_t pacer_queue_oldest(const pacer_queue_t* queue, int64_t now_ms);
uint32_t pacer_queue_target_bitrate_kbps(const pacer_queue_t* queue, int64_t now_ms);

typedef void (*pace_send_fn)(void* owner, uint32_t id, uint32_t kind, uint64_t size);

typedef struct pacer_s {
    uint32_t min_rate;     /* bytes per ms */
    uint32_t estimate;     /* bytes per second */
    uint32_t pacing_rate;  /* bytes per ms */
    int64_t last_process_ts;
    int64_t first_send_ts; /* -1 until a packet is sent */
    pacer_queue_t queue;
    interval_budget_t budget;
    void* owner;
    pace_send_fn send;
} pacer_t;

pacer_t* pace_create(void* owner, pace_send_fn send, uint32_t limit_ms, int64_t now_ms);
void pace_destroy(pacer_t* pacer);
void pace_set_estimate_bitrate(pacer_t* pacer, uint32_t bytes_per_second);
void pace_set_bitrate_limits(pacer_t* pacer, uint32_t bytes_per_second);
void pace_insert_packet(pacer_t* pacer, uint32_t id, uint32_t kind, uint64_t size, int64_t enqueue_ts);
void pace_try_transmit(pacer_t* pacer, int64_t now_ms);
int64_t pace_queue_ms(const pacer_t* pacer, int64_t now_ms);
uint64_t pace_queue_size(const pacer_t* pacer);
int64_t pace_expected_queue_ms(const pacer_t* pacer);
int64_t pace_get_limited_start_time(const pacer_t* pacer);

PARLO_END_DECLS
