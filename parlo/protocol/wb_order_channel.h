#pragma once
/* Ordered signal channel: the sender numbers and retransmits messages until they are acknowledged; the
 * receiver releases them strictly in channel-id order. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_hash_map.h"
#include "wb_list.h"
#include "wb_mem_slab.h"
#include "wb_stream.h"
#include "wb_zone_msg.h"

PARLO_BEGIN_DECLS

/* Limits and timers of the ordered channel (microseconds). */
#define ORDER_MAX_IN_FLIGHT 256
/* Messages waiting to be sent (while connecting, congested or behind a full flight) are bounded by the
 * memory they hold, one slab object each: the bound only stops a sender that never stops. It is far above
 * any real burst (a board of 10,000 objects holds about 14 MB; a largest blob is 1170 messages). */
#define ORDER_MESSAGE_BYTES SLAB_OBJECT_BYTES
#define ORDER_MAX_PENDING_BYTES (64ull * 1024 * 1024)
/* order_sender_put's result when the pending list is at its bound: the message stays the caller's, who
 * offers it again once the list has drained. */
#define ORDER_PUT_FULL (-2)
#define ORDER_MAP_BUCKETS 256
#define ORDER_RECEIVE_RING 512
/* Retransmissions without a fresh round-trip sample before the sender backs off. */
#define ORDER_CONGESTION_RETRANSMITS 97
#define ORDER_MAX_RTT_US 2000000u
/* A round trip the sender measures itself counts as at least this, the least a ping's sample counts as
 * (an acknowledgement handled in the pass that sent the message would otherwise give a time-out of 0). */
#define ORDER_MIN_SAMPLE_US 5000u
#define ORDER_CLEAR_RTT_US 500u

enum order_sender_state { ORDER_CLOSED = 0, ORDER_OPEN = 1, ORDER_CONGESTED = 2 };

typedef struct wb_send_event_s wb_send_event_t;
typedef int (*wb_event_transmit_fn)(wb_send_event_t* ev);
typedef void (*wb_event_release_fn)(wb_send_event_t* ev);

/* One ordered message, outgoing or received; lives in a slab object. */
struct wb_send_event_s {
    uint32_t acked;
    uint64_t sent_us; /* base of the retransmission timer; a back-off moves it without a transmission */
    uint64_t tx_us;   /* when it last went on the wire */
    wb_event_transmit_fn transmit;
    wb_event_release_fn release;
    void* owner;
    uint32_t tx_count; /* transmissions so far */
    void* arg;
    zone_header_t header;
    zone_msg_body_t body;
};

typedef uint64_t (*wb_clock_fn)(void);

typedef struct order_sender_s {
    uint64_t rtt;
    uint64_t real_rtt;
    int state;
    uint32_t channel_id;
    uint32_t next_cid;
    uint32_t retransmits;
    list_t* in_flight;
    list_t* pending;
    hash_map_t* m;
    wb_clock_fn now; /* the system clock unless a test sets another */
    uint64_t max_pending_bytes; /* ORDER_MAX_PENDING_BYTES unless a test sets less */
    uint32_t refused;           /* puts refused since the last one accepted */
    int measured;               /* rtt comes from a measured round trip, not from the estimate given at open */
} order_sender_t;

order_sender_t* order_sender_create(uint64_t rtt_us);
void order_sender_destroy(order_sender_t* s);
void order_sender_clear(order_sender_t* s);
void order_sender_start(order_sender_t* s, uint32_t first_cid);
uint32_t order_sender_get_cid(order_sender_t* s);
/* 0 when taken; -1 for a cid already held; ORDER_PUT_FULL when the pending list is at its bound. */
int order_sender_put(order_sender_t* s, uint32_t cid, wb_send_event_t* msg, int first);
/* Whether `count` more messages would be taken now (without a connect request among them). */
int order_sender_has_room(const order_sender_t* s, uint32_t count);
void order_sender_acked(order_sender_t* s, uint32_t cid);
/* A round-trip sample (a ping's answer). */
void order_sender_restore(order_sender_t* s, uint64_t rtt_us);
/* Opens the channel once the room accepted, with an estimate of the round trip that nothing has measured
 * yet: the first round trip measured (a ping's answer, or the acknowledgement of a message sent once)
 * replaces it. */
void order_sender_open(order_sender_t* s, uint64_t estimate_us);
uint64_t order_sender_sendqueue_size(order_sender_t* s);
void order_sender_loopevent(order_sender_t* s, uint64_t now_us);
uint32_t order_channel_next_id(void);

typedef void (*order_dispatch_fn)(void* user, zone_header_t* header, zone_msg_body_t* body);

typedef struct order_reciver_s {
    int started;
    uint32_t base;
    wb_send_event_t* ring[ORDER_RECEIVE_RING];
    order_dispatch_fn dispatch;
    void* user;
} order_reciver_t;

order_reciver_t* order_reciver_create(order_dispatch_fn dispatch, void* user);
void order_reciver_destroy(order_reciver_t* r);
void order_reciver_clear(order_reciver_t* r);
void order_reciver_start(order_reciver_t* r, uint32_t base);
int order_reciver_put(order_reciver_t* r, wb_send_event_t* msg, wb_bin_stream_t* stream, int is_connect_ack);

PARLO_END_DECLS
