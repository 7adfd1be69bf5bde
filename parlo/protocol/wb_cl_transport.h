#pragma once
/* Zone transport: the UDP socket of the room protocol and its three delivery channels (free, reliable
 * pen, ordered signal). Everything is sent to the master and only the master's datagrams are accepted. */
#include <stdint.h>

#include "parlo_export.h"
#include "su_platform.h"
#include "wb_ae.h"
#include "wb_list.h"
#include "wb_mem_slab.h"
#include "wb_object_pool.h"
#include "wb_order_channel.h"
#include "wb_reliable_channel.h"
#include "wb_stream.h"
#include "wb_trans_log.h"
#include "wb_zone_msg.h"

PARLO_BEGIN_DECLS

/* Local ports: a random base in [9200, 9500) and up to 20 ports from it; a rebind picks one in
 * [2000, 12000). */
#define TRANS_PORT_BASE 9200
#define TRANS_PORT_SPREAD 300
#define TRANS_PORT_TRIES 20
#define TRANS_REBIND_PORT_BASE 2000
#define TRANS_REBIND_PORT_SPREAD 10000
#define TRANS_STREAM_POOL_SIZE 64
#define TRANS_STREAM_POOL_NAME "bin stream pool"
#define TRANS_ORDER_INITIAL_RTT_US 1000000u
/* The pen retransmission timer never learns from round trips above this. */
#define TRANS_PEN_RTT_CAP_US 100000u
#define TRANS_PEN_CACHE_BYTES 902
/* Received pen payloads held back until the pen sync completes; beyond this many the newest are dropped,
 * with a log line. */
#define TRANS_PEN_CACHE_MAX 4096

typedef void (*udp_packet_fn)(void* user, wb_bin_stream_t* stream, const su_addr_t* from);

typedef struct udp_handler_s {
    int32_t fd;
    uint32_t mask;
    wb_bin_stream_t rx;
    wb_ae_t* loop;
    udp_packet_fn sink;
    void* sink_user;
    uint64_t rx_packets, rx_bytes, tx_packets, tx_bytes;
    uint64_t rx_short; /* datagrams below a header, dropped */
} udp_handler_t;

udp_handler_t* udp_handler_create(uint16_t port);
void udp_handler_destroy(udp_handler_t* h);
/* Registers the socket with a loop for reading; datagrams of a header or more go to the sink. */
int udp_handler_attach(udp_handler_t* h, wb_ae_t* loop, udp_packet_fn sink, void* user);
int udp_handler_reopen(udp_handler_t* h);
int udp_handler_read(udp_handler_t* h);
int udp_handler_write(udp_handler_t* h);
int udp_handler_close(udp_handler_t* h);
int udp_handler_send(udp_handler_t* h, const void* data, uint32_t len, const su_addr_t* to);
/* Event-loop handlers whose user pointer is a udp_handler_t. */
int udp_handler_on_read(void* user);
int udp_handler_on_write(void* user);
int udp_handler_on_close(void* user);
uint16_t udp_handler_port(udp_handler_t* h);

/* Released ordered messages and free messages, header and decoded body. */
typedef void (*trans_dispatch_fn)(void* user, zone_header_t* header, zone_msg_body_t* body);
/* Pen-channel payloads in id order. */
typedef void (*trans_pen_fn)(void* user, const uint8_t* data, uint32_t len, uint32_t from_uid);

typedef struct trans_stats_s {
    uint64_t not_started;  /* datagrams while stopped */
    uint64_t foreign;      /* datagrams from another address than the master */
    uint64_t bad_channel;  /* unknown channel or a wrong id on the pen channel */
    uint64_t unacked_drop; /* ordered messages dropped without acknowledgement */
} trans_stats_t;

typedef struct pen_cache_entry_s {
    uint32_t from;
    uint32_t len;
    uint8_t data[TRANS_PEN_CACHE_BYTES];
} pen_cache_entry_t;

typedef struct trans_s {
    int started;
    int silent;
    uint32_t sid;
    uint32_t uid;
    uint32_t zid;
    udp_handler_t* handler;
    su_addr_t master;
    order_sender_t* sender;
    order_reciver_t* receiver;
    send_window_t* send_window;
    recv_window_t* recv_window;
    object_pool_t* pool;
    slab_t* slab;
    list_t* pen_cache;
    uint32_t pen_cache_dropped; /* payloads dropped because the cache was full */
    int pen_ready;
    trans_log_t* log;
    trans_dispatch_fn dispatch;
    trans_pen_fn pen;
    void* user;
    trans_stats_t stats;
} trans_t;

trans_t* trans_create(void);
void trans_destroy(trans_t* t);
void trans_set_callbacks(trans_t* t, trans_dispatch_fn dispatch, trans_pen_fn pen, void* user);
int trans_start(trans_t* t, const su_addr_t* master, int silent);
void trans_stop(trans_t* t, int reset_send);
int trans_rebind(trans_t* t);
void trans_update_rtt(trans_t* t, uint64_t rtt_us);
void trans_update_addr(trans_t* t, const su_addr_t* addr);
int trans_send_free(trans_t* t, zone_header_t* header, void* body);
int trans_send_reliable(trans_t* t, const void* data, uint32_t len, uint32_t* id);
/* A fresh ordered message object from the transport's slab; the transport releases it. */
wb_send_event_t* trans_new_order_msg(trans_t* t, uint16_t msgId);
/* Sends on the ordered channel and releases msg when it is not taken: 0, -1 (not started), or
 * ORDER_PUT_FULL while the channel's pending list is at its bound (the caller keeps what it wanted to send
 * and sends it again later). */
int trans_send_order(trans_t* t, wb_send_event_t* msg, int first, void* arg);
int trans_send_signal_ack(trans_t* t, uint32_t cid);
/* A ZONE_SIGNAL_ACK arrived: the ordered message is done. */
void trans_signal_acked(trans_t* t, uint32_t cid);
int trans_ext_send(trans_t* t, wb_bin_stream_t* stream);
void trans_process(trans_t* t, zone_header_t* header, wb_bin_stream_t* stream, const su_addr_t* from);
/* Decodes the header of a received datagram and passes it on; fits udp_packet_fn with a trans_t user. */
void trans_on_datagram(void* t, wb_bin_stream_t* stream, const su_addr_t* from);
void trans_pop_cache(trans_t* t);
void trans_heartbeat(trans_t* t, uint64_t now_us);

PARLO_END_DECLS
