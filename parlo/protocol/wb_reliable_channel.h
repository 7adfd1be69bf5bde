#pragma once
/* Reliable pen channel: a sliding send window of at most 31 messages in flight with a smoothed
 * retransmission timer, and a receive window that reorders, delivers in id order and reports its state
 * as a base and a 32-bit bitmap. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_list.h"
#include "wb_object_pool.h"
#include "wb_order_channel.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

/* Limits and timers of the pen windows (microseconds). */
#define SEND_WINDOW_SLOTS 32
/* Pen ids start at 0 after a reset. The connect request names the last id acknowledged, 0 also when
 * nothing was: the room reads 0 as "the next id is 0" and n > 0 as "the next id is n + 1" (see
 * send_window_renumber for the one window state those two readings cannot tell apart). */
#define SEND_WINDOW_FIRST_ID 0u
#define SEND_WINDOW_SPAN 30 /* ids base .. base+30 may be in flight: 31 messages */
#define SEND_WINDOW_INITIAL_RTO_US 125000u
#define SEND_WINDOW_MIN_RTO_US 10000u
#define SEND_WINDOW_RTO_FLOOR_X 39999u
#define RECV_WINDOW_SPAN 31 /* ids base .. base+31 are accepted */
/* One buffer per id the bitmap can report, so no two waiting ids share a buffer. */
#define RECV_WINDOW_BUFFERS 32
#define RECV_WINDOW_PAYLOAD_CAPACITY 902
#define RECV_WINDOW_ACK_INTERVAL_US 100000u
#define RECV_WINDOW_MAX_ACK_INTERVAL_US 2000000u
#define RECV_WINDOW_IDLE_INTERVALS 11
#define RECV_WINDOW_ACK_AFTER 3

typedef int (*send_window_transmit_fn)(void* user, const uint8_t* data, uint32_t len, uint32_t id, uint32_t tag);

typedef struct send_window_slot_s {
    int used;
    uint32_t id;
    uint32_t tag;
    uint64_t sent_us;
    int acked;
    wb_bin_stream_t* data; /* u32 id, u32 tag, then the payload */
} send_window_slot_t;

typedef struct send_window_s {
    uint32_t next_id;
    uint32_t base;
    uint32_t max;
    uint64_t rto;
    send_window_transmit_fn transmit;
    void* user;
    object_pool_t* pool;
    list_t* queue;
    send_window_slot_t slots[SEND_WINDOW_SLOTS];
    wb_clock_fn now;
} send_window_t;

send_window_t* send_window_create(send_window_transmit_fn transmit, void* user, object_pool_t* pool);
void send_window_reset(send_window_t* w);
void send_window_destroy(send_window_t* w);
/* Returns the id given to the payload, or -1 when it cannot be copied. */
int64_t send_window_put(send_window_t* w, const void* data, uint32_t len, uint32_t tag);
uint32_t send_window_move(send_window_t* w, uint32_t base);
void send_window_on_ack(send_window_t* w, uint32_t base, uint32_t bitmap, uint32_t from);
void send_window_heartbeat(send_window_t* w, uint64_t now_us);
void send_window_rtt(send_window_t* w, uint64_t rtt_us);
/* Messages put but not yet acknowledged (in flight and waiting). */
uint32_t send_window_outstanding(send_window_t* w);
/* The last id acknowledged in order (base - 1): 0 when nothing was. */
uint32_t send_window_last_acked(const send_window_t* w);
/* Whether the connect request cannot name the window's state: exactly id 0 was acknowledged (base 1),
 * which "last acknowledged 0" would present as nothing acknowledged. */
int send_window_ambiguous(const send_window_t* w);
/* Starts the numbering again from 0 for what is not acknowledged yet (in flight or waiting), in its order,
 * as a reset window would hold it; nothing is transmitted here (the heartbeat does that). */
void send_window_renumber(send_window_t* w);

typedef void (*recv_window_ack_fn)(void* user, uint32_t base, uint32_t bitmap);
typedef void (*recv_window_deliver_fn)(void* user, const uint8_t* data, uint32_t len, uint32_t from);

typedef struct recv_window_buffer_s {
    int used;
    uint32_t from;
    uint32_t len;
    uint8_t data[RECV_WINDOW_PAYLOAD_CAPACITY];
} recv_window_buffer_t;

typedef struct recv_window_s {
    uint32_t base;
    uint32_t bitmap;
    recv_window_buffer_t buffers[RECV_WINDOW_BUFFERS];
    uint64_t last_ack_us;
    uint64_t interval_us;
    uint32_t packets;
    uint32_t idle;
    recv_window_ack_fn ack;
    recv_window_deliver_fn deliver;
    void* user;
    wb_clock_fn now;
} recv_window_t;

recv_window_t* recv_window_create(recv_window_ack_fn ack, recv_window_deliver_fn deliver, void* user);
void recv_window_destroy(recv_window_t* w);
void recv_window_reset(recv_window_t* w);
void recv_window_set_base(recv_window_t* w, uint32_t base);
void recv_window_process(recv_window_t* w, uint32_t id, const uint8_t* data, uint32_t len, uint32_t from);
void recv_window_heartbeat(recv_window_t* w, uint64_t now_us);

PARLO_END_DECLS
