#pragma once
/* The room: the client's view of one class room on the room server. It executes the queued requests,
 * dispatches every released message into room events, reassembles blobs and synchronisation pages,
 * sends blobs in segments and reports its state every few seconds. */
#include <stdint.h>

#include "api_zone.h"
#include "parlo_export.h"
#include "wb_cl_transport.h"
#include "wb_pen_engine.h"
#include "wb_stream.h"
#include "wb_trans_log.h"
#include "wb_zone_connector.h"
#include "wb_zone_media.h"
#include "wb_zone_msg.h"

PARLO_BEGIN_DECLS

#define ZONE_REPORT_INTERVAL_US 3000000ull
#define ZONE_REPORT_CAPACITY 1024
#define ZONE_BLOB_MAX_BYTES 1052672u /* 0x101000 */
#define ZONE_BLOB_SEGMENT 900u
#define ZONE_BLOB_MAX_SEGMENTS ((ZONE_BLOB_MAX_BYTES + ZONE_BLOB_SEGMENT - 1) / ZONE_BLOB_SEGMENT)
#define ZONE_BLOB_BITMAP_BYTES 147
/* Blobs being received at once; a peer that opens more loses the newest. */
#define ZONE_BLOB_RECV_MAX 4
/* A synchronisation page's wire size and unpacked size are bounded before anything is allocated. */
#define ZONE_SYNC_PAGE_MAX_BYTES 1052672u
#define ZONE_SYNC_UNPACKED_MAX_BYTES 4194304u
#define ZONE_SYNC_ROUND 1024u
#define ZONE_KV_ENTRY_MAX 1000u
#define ZONE_DEFAULT_IDENTITY 6

enum zone_identity { ezone_unknown = 0, ezone_observer = 3, ezone_student = 6, ezone_teacher = 9, ezone_admin = 12 };

typedef struct zone_sync_buf_s {
    uint8_t* buf;
    uint32_t size;
    uint32_t used;
    uint32_t total;
    uint32_t uid;
} zone_sync_buf_t;

typedef struct zone_blob_recv_s {
    struct zone_blob_recv_s* next;
    uint32_t count;
    zone_evt_blob_t* blob; /* record and its room for the bytes */
} zone_blob_recv_t;

typedef struct zone_blob_send_s {
    int sending;
    uint32_t to;
    uint16_t token;
    uint32_t len;
    uint32_t first_cid;
    uint32_t end_cid;
    uint32_t segs;
    uint32_t acked;
    uint32_t last_progress;
    uint8_t bitmap[ZONE_BLOB_BITMAP_BYTES];
} zone_blob_send_t;

/* Process-wide counters of the state report, reset after each report. */
typedef struct zone_stats_s {
    uint64_t rx_packets, rx_bytes, tx_packets, tx_bytes;
    uint32_t pen_sent, pen_received;
} zone_stats_t;

typedef struct zone_s {
    uint32_t uid;
    uint8_t identity;
    uint32_t zid;
    int state;
    connector_t* connector;
    trans_t* trans;
    trans_log_t* log;
    wb_bin_stream_t scratch;
    host_state_t host;
    player_state_t players[MEDIA_PLAYERS];
    qos_t qos;
    uint64_t last_report_us;
    zone_sync_buf_t sync_pen;
    zone_sync_buf_t sync_kv;
    zone_blob_recv_t* blobs;
    uint32_t blob_count;
    zone_blob_send_t blob_send;
    uint32_t own_loss;
    uint32_t loss;
    pen_engine_t* pen;
    zone_timing_t timing;
    zone_stats_t stats;
    uint64_t seen_rx_packets, seen_rx_bytes, seen_tx_packets, seen_tx_bytes;
    zone_notify_fn notify;
    zone_state_info_fn state_info;
    zone_audio_fn audio;
    su_clock_fn clock;
    uint64_t start_ms;
} zone_t;

zone_t* zone_create(int enable_pack, int pack_level);
void zone_destroy(zone_t* room);
void zone_reset(zone_t* room);
void zone_set_timing(zone_t* room, const zone_timing_t* timing);
void zone_hearbeat(zone_t* room, uint64_t now_us);
/* A request of the API: 0, -1, or ORDER_PUT_FULL when the ordered channel had no room for its message
 * (the element may be offered again later, unchanged). */
int zone_process_element(zone_t* room, const zone_element_t* element);
void zone_process_msg(zone_t* room, zone_header_t* header, zone_msg_body_t* body);
/* -2 while a blob is still being sent or while the ordered channel has no room for all of this one. */
int zone_send_blob(zone_t* room, uint32_t to_uid, uint16_t token, const void* data, uint32_t len);
int zone_send_audio(zone_t* room, int channel, const void* data, uint32_t len, uint64_t ts_ms);
int zone_send_pen(zone_t* room, const void* data, uint32_t len);
/* Delivery of one received pen-channel payload (after the pen sync). */
void zone_deliver_pen(zone_t* room, const uint8_t* data, uint32_t len, uint32_t from_uid);
void zone_notify(zone_t* room, int code, uint32_t arg, const void* record);

int zone_updown_mic(zone_t* room, int up);
int zone_send_text(zone_t* room, const zone_elem_text_t* record);
int zone_send_chat(zone_t* room, const zone_elem_text_t* record);
int zone_set_ctrl(zone_t* room, uint32_t op, uint32_t uid, uint32_t state);
int zone_send_publish(zone_t* room, const void* data, uint32_t len);

const char* identity_name(uint32_t identity);
const char* zonemode_name(uint32_t mode, char* buf, uint32_t size);
const char* zonestate_name(uint32_t state);
const char* roomstat_string(uint32_t zid, uint32_t mode, uint32_t state, char* buf, uint32_t size);
const char* usrstate_bit_string(uint32_t state, char* buf, uint32_t size);

/* The room's clock in microseconds (the monotonic clock unless a test sets another; null restores it);
 * every timer of the room, its transport and its media reads it. */
void zone_set_clock(zone_t* room, su_clock_fn clock);
uint64_t zone_now_us(const zone_t* room);
/* Milliseconds since the room was made (the session's start), on the same clock. */
uint64_t zone_elapsed_ms(const zone_t* room);

/* Timers in force: the real values where the record leaves a field 0. */
uint64_t zone_connect_timeout_us(const zone_t* room);
uint64_t zone_ping_interval_us(const zone_t* room);
uint64_t zone_disconnect_timeout_us(const zone_t* room);
uint64_t zone_report_interval_us(const zone_t* room);

PARLO_END_DECLS
