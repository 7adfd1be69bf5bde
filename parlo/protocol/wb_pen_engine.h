#pragma once
/* Pen engine: batches the whiteboard's pen events into pen packets on a fixed interval, optionally
 * zstd-compressed, and parses received packets back into events. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* Largest pen packet, header included: the capacity of one ZONE_PEN body. */
#define PEN_MAX_PACKET 900
#define PEN_PACKET_HEADER 3
#define MAX_PEN_EVENT_SIZE 120
/* Packets below this many bytes are never compressed. */
#define PEN_PACK_MIN_BYTES 160
#define PEN_BATCH_INTERVAL_MS 100
#define PEN_STAT_INTERVAL_MS 300000
#define PEN_FLAG_BIT 0x01
#define PEN_ZSTD_BIT 0x02

/* Hands one finished packet to the transport. */
typedef int (*pen_send_fn)(void* ctx, const uint8_t* packet, uint32_t len);
/* One parsed event. */
typedef void (*pen_event_fn)(void* ctx, const uint8_t* data, uint32_t len);

typedef struct pen_event_node_s {
    struct pen_event_node_s* next;
    uint8_t flag;
    uint8_t len;
    uint8_t data[MAX_PEN_EVENT_SIZE];
} pen_event_node_t;

typedef struct pen_engine_settings_s {
    uint32_t max_packet; /* at most PEN_MAX_PACKET */
    pen_send_fn send;
    void* ctx;
} pen_engine_settings_t;

typedef struct pen_engine_s {
    pen_event_node_t* head;
    pen_event_node_t* tail;
    uint32_t queued;
    uint32_t max_packet;
    pen_send_fn send;
    void* ctx;
    int enable_pack;
    int pack_level;
    uint64_t batch_ms;
    uint64_t last_pack_ms;
    uint64_t last_stat_ms;
    uint32_t total_packed_bytes;
    uint32_t total_event_count;
    uint8_t packet[PEN_MAX_PACKET];
    uint8_t out[PEN_MAX_PACKET];
} pen_engine_t;

pen_engine_t* pen_engine_new_instance(const pen_engine_settings_t* settings, int enable_pack, int pack_level);
void pen_engine_free_instance(pen_engine_t* e);
void pen_engine_reset_instance(pen_engine_t* e);
void pen_engine_set_batch(pen_engine_t* e, uint64_t batch_ms);
/* 0, -1 for an event above MAX_PEN_EVENT_SIZE or empty, -2 when memory runs out. */
int pen_engine_put_data(pen_engine_t* e, uint32_t flag, const void* data, uint32_t len);
void pen_engine_handle_tick(pen_engine_t* e, uint64_t now_ms);
/* Packs everything queued now, whatever the interval. */
void pen_engine_flush(pen_engine_t* e);
int pen_engine_parse_data(pen_engine_t* e, void* ctx, const uint8_t* data, uint32_t len, pen_event_fn callback);

PARLO_END_DECLS
