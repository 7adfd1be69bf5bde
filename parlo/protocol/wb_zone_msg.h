#pragma once
/* Room ("zone") protocol messages: the 24-byte header, every message id with its body record, the
 * encoder, the header and body readers, the header patch functions and the size and name tables. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

#define ZONE_HEADER_BYTES 24
#define ZONE_PROTOCOL_VERSION 18
#define ZONE_INITIAL_SID 0x0871FFFFu

/* Header masks agreed with the room server: sid, msgId, and one shared by uid and tuid. They obscure
 * the header; they authenticate nothing. */
#define ZONE_SID_MASK 0x5A3C96E1u
#define ZONE_MSGID_MASK 0xA55Au
#define ZONE_UID_MASK 0x3C6EF372u

enum zone_channel { ZONE_CHANNEL_FREE = 0, ZONE_CHANNEL_RELIABLE = 1, ZONE_CHANNEL_ORDERED = 2 };

enum zone_msg_id {
    ZONE_CONNECT = 1,
    ZONE_CONNECT_ACK = 2,
    ZONE_PEN_SYNC = 3,
    ZONE_USER_NOTIFY = 4,
    ZONE_MESSAGE = 5,
    ZONE_UP_MIC = 6,
    ZONE_DOWN_MIC = 7,
    ZONE_MIC_QUEUE_INFO = 12,
    ZONE_CTRL = 13,
    ZONE_USRSTAT_NOTIFY = 14,
    ZONE_DISCONNECT = 15,
    ZONE_SIGNAL_ACK = 16,
    ZONE_ERROR_NOTIFY = 17,
    ZONE_LOCK_NOTIFY = 18,
    ZONE_PUBLISH = 19,
    ZONE_PUBLISH_NOTIFY = 20,
    ZONE_BLOB_DATA = 21,
    ZONE_WARN_NOTIFY = 22,
    ZONE_KV_OP = 23,
    ZONE_KV_SYNC = 24,
    ZONE_ROOMSTAT_NOTIFY = 25,
    ZONE_CHAT_MESSAGE = 26,
    ZONE_ATOMICID_REQ = 27,
    ZONE_ATOMICID_NOTIFY = 28,
    ZONE_PING = 64,
    ZONE_PONG = 65,
    ZONE_AUDIO = 66,
    ZONE_GET = 67,
    ZONE_KICKOUT_NOTIFY = 68,
    ZONE_CLASSOVER_NOTIFY = 69,
    ZONE_NODE_REBALANCE = 70,
    ZONE_PEN = 96,
    ZONE_PEN_ACK = 97,
    ZONE_TRACE_PING = 98,
    ZONE_TRACE_PONG = 99
};

/* Limits of the message bodies. */
#define ZONE_NAME_CAPACITY 32
#define ZONE_TOKEN_CAPACITY 128
#define ZONE_SEGMENT_CAPACITY 900
#define ZONE_PUBLISH_CAPACITY 920
#define ZONE_KV_VALUE_CAPACITY 1000
#define ZONE_AUDIO_CAPACITY 480
#define ZONE_MIC_QUEUE_MAX 20
#define ZONE_MEMBERS_MAX 10
#define ZONE_USRSTAT_MAX 100

/* Sync page segment flags. */
#define SYNC_FIRST_FLAG 1
#define SYNC_LAST_FLAG 2
#define SYNC_ZSTD_FLAG 4
#define SYNC_COMPLETE_FLAG 8
#define KV_OP_SET 1
#define KV_OP_DEL 2
/* Audio flag bits. */
#define ZONE_AUDIO_REDUNDANT 0x80
#define ZONE_AUDIO_SECOND 0x40
#define ZONE_AUDIO_TRAILER 0x20

typedef struct zone_header_s {
    uint32_t sid;
    uint8_t version;
    uint8_t channel;
    uint16_t msgId;
    uint32_t uid;
    uint32_t tuid;
    uint32_t zid;
    uint32_t cid;
} zone_header_t;

/* Decoded records: wire order, each string a u16 length and its capacity of bytes, no padding. */
#pragma pack(push, 1)
#define ZONE_STR(n)      \
    struct {             \
        uint16_t len;    \
        uint8_t data[n]; \
    }

typedef ZONE_STR(ZONE_NAME_CAPACITY) zone_str32_t;

typedef struct zone_connect_s {
    uint32_t pen_acked;
    uint8_t terminal;
    uint8_t flag;
    zone_str32_t nick;
    ZONE_STR(ZONE_TOKEN_CAPACITY) token;
    ZONE_STR(ZONE_NAME_CAPACITY + 1) course; /* the decoder terminates it */
    uint32_t group_id;
    zone_str32_t group_name;
} zone_connect_t;

typedef struct zone_connect_ack_s {
    uint32_t result;
    uint32_t cid;
    uint32_t pen_first;
    uint32_t state;
    uint8_t identity;
    uint32_t mode;
    uint8_t zone_state;
    uint16_t mic_count;
    uint32_t mic[ZONE_MIC_QUEUE_MAX];
} zone_connect_ack_t;

typedef struct zone_sync_seg_s {
    uint32_t total;
    uint8_t flags;
    ZONE_STR(ZONE_SEGMENT_CAPACITY) page;
} zone_sync_seg_t;

typedef struct zone_member_s {
    uint8_t identity;
    uint32_t uid;
    uint32_t state;
    zone_str32_t nick;
    uint32_t group_id;
    zone_str32_t group_name;
} zone_member_t;

typedef struct zone_user_notify_s {
    uint8_t enter;
    uint8_t count;
    zone_member_t members[ZONE_MEMBERS_MAX];
} zone_user_notify_t;

typedef struct zone_message_s {
    uint32_t from;
    uint32_t to;
    uint8_t priority;
    ZONE_STR(ZONE_SEGMENT_CAPACITY) text;
    uint32_t group_id;
} zone_message_t;

typedef struct zone_mic_queue_s {
    uint16_t count;
    uint32_t uids[ZONE_MIC_QUEUE_MAX];
} zone_mic_queue_t;

typedef struct zone_ctrl_s {
    uint8_t op;     /* id type for ZONE_ATOMICID_NOTIFY */
    uint32_t uid;   /* base */
    uint32_t state; /* limit */
} zone_ctrl_t;

typedef struct zone_usrstat_s {
    uint16_t count;
    struct {
        uint32_t uid;
        uint32_t state;
    } entries[ZONE_USRSTAT_MAX];
} zone_usrstat_t;

typedef struct zone_code_s {
    uint32_t code;
} zone_code_t;

typedef struct zone_publish_s {
    ZONE_STR(ZONE_PUBLISH_CAPACITY) data;
} zone_publish_t;

typedef struct zone_blob_seg_s {
    uint32_t from;
    uint32_t to;
    uint16_t token;
    uint16_t total;
    uint16_t index;
    ZONE_STR(ZONE_SEGMENT_CAPACITY) seg;
} zone_blob_seg_t;

typedef struct zone_kv_op_s {
    uint8_t op;
    uint32_t key;
    ZONE_STR(ZONE_KV_VALUE_CAPACITY) value;
} zone_kv_op_t;

typedef struct zone_roomstat_s {
    uint32_t zid;
    uint16_t state;
    uint32_t mode;
} zone_roomstat_t;

typedef struct zone_atomic_req_s {
    uint8_t type;
    uint32_t count;
} zone_atomic_req_t;

typedef struct zone_ping_s {
    uint64_t ts;
} zone_ping_t;

typedef struct zone_pong_s {
    uint64_t ts;
    uint16_t loss;
    uint16_t reserved;
} zone_pong_t;

typedef struct zone_audio_s {
    uint8_t flags;
    ZONE_STR(ZONE_AUDIO_CAPACITY) frame;
    ZONE_STR(ZONE_AUDIO_CAPACITY) previous;
    uint32_t trailer;
} zone_audio_t;

typedef struct zone_get_s {
    uint32_t uid;
    uint32_t seq;
} zone_get_t;

typedef struct zone_pen_s {
    ZONE_STR(ZONE_SEGMENT_CAPACITY) data;
} zone_pen_t;

typedef struct zone_pen_ack_s {
    uint32_t base;
    uint32_t bitmap;
} zone_pen_ack_t;

typedef struct zone_trace_s {
    uint8_t route;
    uint64_t ts;
    uint32_t addr;
    uint16_t port;
    uint32_t reserved1;
    uint16_t reserved2;
} zone_trace_t;
#pragma pack(pop)

/* Room for the body record of any message id. */
typedef union zone_msg_body_u {
    zone_connect_t connect;
    zone_connect_ack_t connect_ack;
    zone_sync_seg_t sync;
    zone_user_notify_t user_notify;
    zone_message_t message;
    zone_mic_queue_t mic_queue;
    zone_ctrl_t ctrl;
    zone_usrstat_t usrstat;
    zone_code_t code;
    zone_publish_t publish;
    zone_blob_seg_t blob;
    zone_kv_op_t kv;
    zone_roomstat_t roomstat;
    zone_atomic_req_t atomic_req;
    zone_ping_t ping;
    zone_pong_t pong;
    zone_audio_t audio;
    zone_get_t get;
    zone_pen_t pen;
    zone_pen_ack_t pen_ack;
    zone_trace_t trace;
} zone_msg_body_t;

void zone_encode_msg(wb_bin_stream_t* s, const zone_header_t* header, void* body);
int zone_decode_header(wb_bin_stream_t* s, zone_header_t* header);
int zone_decode_msg(wb_bin_stream_t* s, uint16_t msgId, uint8_t version, void* record);
void zone_encode_msg_sid(wb_bin_stream_t* s, uint32_t sid);
void zone_encode_msg_tuid(wb_bin_stream_t* s, uint32_t tuid);
uint32_t zone_msg_body_size(uint16_t msgId);
const char* zone_get_msg_name(uint16_t msgId);
/* The event records of a member and of a text or chat message, as the room client and the replay report
 * them (strings cut to their capacities). */
struct zone_evt_member_s;
struct zone_evt_message_s;
void zone_member_record(struct zone_evt_member_s* rec, uint8_t entered, const zone_member_t* m);
void zone_message_record(struct zone_evt_message_s* rec, const zone_message_t* m);

PARLO_END_DECLS
