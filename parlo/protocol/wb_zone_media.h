#pragma once
/* Media manager of the room: the local microphone's frames out on the free channel with a resend cache
 * and optional redundancy, up to 32 remote players with loss measurement and resend requests, and the
 * quality control that turns loss into decisions. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_stream.h"
#include "wb_zone_msg.h"

PARLO_BEGIN_DECLS

struct zone_s;
struct zone_element_s;

#define MEDIA_CACHE_FRAMES 100
#define MEDIA_PLAYERS 32
#define MEDIA_LIMITER_SLOTS 1000 /* one per millisecond of the last second */
#define MEDIA_RESENDS_PER_SECOND 30
#define MEDIA_RESEND_MAX_RTT_MS 500  /* above: no resends served, no missing list */
#define MEDIA_REQUEST_MAX_RTT_MS 800 /* above: no resend requests */
#define MEDIA_CLEAR_MISSING_RTT_MS 1000
#define MEDIA_REQUEST_SPAN 30 /* gaps this wide or wider are not requested */
#define MEDIA_MIN_RETRY_MS 30
#define MEDIA_MAX_REQUESTS 2
#define MEDIA_MISSING_BEHIND 20
#define MEDIA_MISSING_PER_TICK 20
#define MEDIA_MISSING_CAPACITY 64
#define MEDIA_FEC_MIN_SEQ 11
#define MEDIA_FEC_MIN_COPY 25
/* Quality control thresholds on 4 x the smoothed loss (per mille). */
#define QOS_FEC_ON_SCORE 84
#define QOS_ROUTE_SCORE 204
#define QOS_INITIAL_RTT_MS 100
#define QOS_INITIAL_MIN_RTT_MS 10000

typedef struct host_state_s {
    int enabled;
    int started;
    int redundancy;
    int channel;
    wb_bin_stream_t cache[MEDIA_CACHE_FRAMES];
    int cache_ready;
    uint32_t oldest;
    uint32_t next;
    uint16_t slots[MEDIA_LIMITER_SLOTS];
    int64_t last_aged_ms;
    int64_t start_ms;
    uint32_t resends;
} host_state_t;

typedef struct missing_entry_s {
    uint32_t seq;
    uint64_t first_ms;
    uint64_t last_ms;
    uint32_t count;
} missing_entry_t;

typedef struct player_state_s {
    int in_use;
    int started;
    int channel;
    uint32_t uid;
    uint32_t highest;
    uint32_t ring[MEDIA_CACHE_FRAMES];
    uint32_t baseline;
    uint32_t received;
    missing_entry_t missing[MEDIA_MISSING_CAPACITY];
    uint32_t missing_count;
} player_state_t;

typedef void (*qos_fn)(void* room, int state);

typedef struct qos_s {
    int state;
    uint32_t loss;
    uint32_t rtt;
    uint32_t min_rtt;
    qos_fn callback;
    void* room;
} qos_t;

int init_host_state(host_state_t* h);
void reset_host_state(host_state_t* h);
void destory_host_state(host_state_t* h);
void init_player_state(player_state_t* p);
void reset_player_state(player_state_t* p);
void destory_player_state(player_state_t* p);
player_state_t* get_free_player(struct zone_s* room);
player_state_t* query_player(struct zone_s* room, uint32_t uid);
uint32_t get_player_loss(player_state_t* p);
uint32_t stat_player_loss(struct zone_s* room);

int media_manager_send_audio(struct zone_s* room, int channel, const void* data, uint32_t len, uint64_t ts_ms);
int media_manager_process(struct zone_s* room, zone_header_t* header, zone_msg_body_t* body);
int media_manager_process_element(struct zone_s* room, const struct zone_element_s* element);
int media_manager_open_mic(struct zone_s* room, uint32_t uid);
int media_manager_close_mic(struct zone_s* room, uint32_t uid);
void media_manager_heartbeat(struct zone_s* room, uint64_t now_ms);

void qos_init(qos_t* q, qos_fn callback, void* room);
void qos_reset(qos_t* q);
void qos_destory(qos_t* q);
void qos_update_data(qos_t* q, struct zone_s* room, uint32_t rtt_ms, uint32_t loss);

PARLO_END_DECLS
