#pragma once
/* The room protocol's C interface for the session facade: initialisation, queued requests, direct media
 * calls, the connect parameters and the event records every room notification carries. */
#include <stdarg.h>
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* Event codes of the notification callback. */
enum zone_event_code {
    ZONE_EVT_CONNECT = 100,
    ZONE_EVT_DISCONNECTED = 101,
    ZONE_EVT_QUALITY = 102,
    ZONE_EVT_MEMBER = 103,
    ZONE_EVT_MIC_QUEUE = 104,
    ZONE_EVT_LOCAL_MIC_OPEN = 105,
    ZONE_EVT_REMOTE_MIC_OPEN = 106,
    ZONE_EVT_MIC_CLOSED = 107,
    ZONE_EVT_TEXT = 108,
    ZONE_EVT_KICKOUT = 110,
    ZONE_EVT_ERROR = 111,
    ZONE_EVT_LOCKED = 112,
    ZONE_EVT_PUBLISH = 113,
    ZONE_EVT_BLOB = 114,
    ZONE_EVT_BLOB_PROGRESS = 115,
    ZONE_EVT_WARN = 116,
    ZONE_EVT_KV_OP = 117,
    ZONE_EVT_KV_SYNC = 118,
    ZONE_EVT_PEN = 119,
    ZONE_EVT_PEN_SYNC = 120,
    ZONE_EVT_USER_STATE = 121,
    ZONE_EVT_ROOM_STATE = 122,
    ZONE_EVT_CHAT = 123,
    ZONE_EVT_CLASSOVER = 124,
    ZONE_EVT_ATOMIC_ID = 125,
    ZONE_EVT_REBALANCE = 126
};

/* Result of event 100 when the server never answered the connect. */
#define ZONE_CONNECT_TIMEOUT_RESULT 102
/* Arguments of events 118 and 120. */
#define ZONE_SYNC_ENTRY 1
#define ZONE_SYNC_DONE 2

/* Result of a queued request (enter to atomic id) when the session's request queue is at its bound:
 * nothing was queued; the caller keeps the request and offers it again once the queue has drained. */
#define ZONE_API_NO_ROOM (-3)

/* Request limits of the interface. */
#define ZONE_API_TEXT_LIMIT 900 /* text and chat: fewer bytes than this */
#define ZONE_API_PUBLISH_LIMIT 920
#define ZONE_API_KV_LIMIT 1000
#define ZONE_API_TOKEN_LIMIT 128
#define ZONE_API_NAME_LIMIT 32
#define ZONE_API_COURSE_LIMIT 32
#define ZONE_API_ATOMIC_TYPE_MAX 4
#define ZONE_API_LOG_DIR_CAPACITY 1024
#define ZONE_API_ADDR_CAPACITY 32
#define ZONE_API_DEFAULT_ENABLE_PACK 1
#define ZONE_API_DEFAULT_PACK_LEVEL 11

/* Request payloads are packed: their sizes are the byte counts of the request table (get_element_size). */
#pragma pack(push, 1)
typedef struct connect_param_s {
    uint32_t uid;
    uint32_t zid;
    uint16_t terminal;
    uint16_t flag;
    uint16_t port;
    uint16_t port2;
    uint16_t token_len;
    uint16_t nick_len;
    uint16_t course_len;
    uint32_t group_id;
    uint16_t group_len;
    uint8_t log_switch;
    uint8_t reserved;
    char log_dir[ZONE_API_LOG_DIR_CAPACITY];
    char ip[ZONE_API_ADDR_CAPACITY];
    char ip2[ZONE_API_ADDR_CAPACITY];
    uint8_t token[ZONE_API_TOKEN_LIMIT];
    char nick[ZONE_API_NAME_LIMIT];
    char course[ZONE_API_COURSE_LIMIT];
    char group[ZONE_API_NAME_LIMIT];
} connect_param_t;
#pragma pack(pop)

typedef void (*zone_notify_fn)(int code, uint32_t arg, const void* record);
typedef void (*zone_state_info_fn)(const char* json);
typedef int (*zone_log_fn)(int level, const char* format, va_list args);
typedef void (*zone_audio_fn)(int channel, const uint8_t* data, uint32_t len);

typedef struct zone_init_param_s {
    uint32_t enable_pack;
    uint32_t pack_level;
    zone_notify_fn notify;
    zone_state_info_fn state_info;
    zone_log_fn log;
    zone_audio_fn audio;
} zone_init_param_t;

/* Timers of the room that tests scale down; every field is microseconds unless named otherwise. Zero
 * fields take the real value. */
typedef struct zone_timing_s {
    uint64_t connect_timeout_us;    /* no connect reply: give up */
    uint64_t ping_interval_us;      /* keep-alive ping */
    uint64_t disconnect_timeout_us; /* no disconnect acknowledgement: give up */
    uint64_t report_interval_us;    /* state report */
    uint64_t pen_batch_ms;          /* pen packing */
} zone_timing_t;

/* Event records. Pointers inside them are valid only during the callback. */
#pragma pack(push, 1)
typedef struct zone_evt_connect_s {
    uint32_t result;
    uint32_t identity;
    uint32_t state;
    uint32_t mode;
    uint8_t zone_state;
} zone_evt_connect_t;

typedef struct zone_evt_member_s {
    uint8_t entered;
    uint8_t identity;
    uint32_t state;
    uint32_t uid;
    uint16_t nick_len;
    char nick[ZONE_API_NAME_LIMIT + 1];
    uint32_t group_id;
    uint16_t group_len;
    char group[ZONE_API_NAME_LIMIT + 1];
} zone_evt_member_t;

typedef struct zone_evt_mic_queue_s {
    uint16_t count;
    uint32_t uids[20];
} zone_evt_mic_queue_t;

typedef struct zone_evt_message_s {
    uint32_t from;
    uint32_t to;
    uint8_t priority;
    uint16_t len;
    uint8_t data[ZONE_API_TEXT_LIMIT];
} zone_evt_message_t;

typedef struct zone_evt_chat_s {
    zone_evt_message_t message;
    uint32_t group_id;
} zone_evt_chat_t;

typedef struct zone_evt_publish_s {
    uint32_t len;
    uint8_t data[ZONE_API_PUBLISH_LIMIT];
} zone_evt_publish_t;

typedef struct zone_evt_blob_s {
    uint32_t from;
    uint32_t to;
    uint32_t progress;
    uint16_t token;
    uint16_t segs;
    uint32_t len;
    uint32_t capacity;
    uint8_t* data; /* the bytes, stored right after the record */
} zone_evt_blob_t;

typedef struct zone_evt_progress_s {
    uint32_t direction; /* 0 sending, 1 receiving */
    uint32_t peer;
    uint32_t token;
    uint32_t percent;
    uint32_t total;
} zone_evt_progress_t;

typedef struct zone_evt_kv_op_s {
    uint8_t op;
    uint32_t key;
    uint16_t len;
    const uint8_t* value;
} zone_evt_kv_op_t;

typedef struct zone_evt_kv_entry_s {
    uint32_t key;
    uint16_t len;
    const uint8_t* value;
} zone_evt_kv_entry_t;

typedef struct zone_evt_pen_s {
    uint32_t uid;
    uint16_t len;
    const uint8_t* data;
} zone_evt_pen_t;

typedef struct zone_evt_user_state_s {
    uint32_t uid;
    uint32_t state;
} zone_evt_user_state_t;

typedef struct zone_evt_room_state_s {
    uint32_t zid;
    uint32_t mode;
    uint16_t state;
} zone_evt_room_state_t;

typedef struct zone_evt_atomic_s {
    uint8_t type;
    uint32_t base;
    uint32_t limit;
} zone_evt_atomic_t;
#pragma pack(pop)

/* Request elements queued for the session thread. */
enum zone_element_type {
    ZONE_ELEM_ENTER = 0,
    ZONE_ELEM_LEAVE = 1,
    ZONE_ELEM_FREE = 2,
    ZONE_ELEM_UP_MIC = 3,
    ZONE_ELEM_DOWN_MIC = 4,
    ZONE_ELEM_START_RECORD = 5,
    ZONE_ELEM_STOP_RECORD = 6,
    ZONE_ELEM_START_PLAYER = 7,
    ZONE_ELEM_STOP_PLAYER = 8,
    ZONE_ELEM_TEXT = 9,
    ZONE_ELEM_CTRL = 10,
    ZONE_ELEM_PUBLISH = 11,
    ZONE_ELEM_KV = 12,
    ZONE_ELEM_CHAT = 13,
    ZONE_ELEM_ATOMIC_ID = 14,
    ZONE_ELEM_TYPE_COUNT = 15
};

#pragma pack(push, 1)
typedef struct zone_elem_text_s {
    uint32_t to;
    uint8_t priority;
    uint16_t len;
    uint8_t data[ZONE_API_TEXT_LIMIT - 1];
    uint32_t group_id; /* chat only */
} zone_elem_text_t;
#pragma pack(pop)

typedef struct zone_elem_kv_s {
    uint32_t key;
    uint32_t len;
    const uint8_t* value; /* points into copy; none for a delete */
    uint8_t copy[ZONE_API_KV_LIMIT];
} zone_elem_kv_t;

typedef struct zone_element_s {
    uint32_t type;
    union {
        connect_param_t enter;
        uint32_t channel;
        struct {
            uint32_t uid;
            uint32_t channel;
        } player;
        zone_elem_text_t text;
        struct {
            uint32_t op;
            uint32_t uid;
            uint32_t state;
        } ctrl;
        struct {
            uint32_t len;
            uint8_t data[ZONE_API_PUBLISH_LIMIT];
        } publish;
        zone_elem_kv_t kv;
        struct {
            uint8_t type;
            uint32_t count;
        } atomic;
    } u;
} zone_element_t;

/* Payload bytes of an element type (0 for types without payload or unknown types). */
uint32_t get_element_size(uint32_t type);

void api_zone_param_default(zone_init_param_t* param);
/* Replaces the room timers (tests); NULL restores the real ones. Takes effect at the next connect. */
void api_zone_set_timing(const zone_timing_t* timing);
int api_zone_init(const zone_init_param_t* param);
int api_zone_destroy(void);
int api_zone_enter(const connect_param_t* param);
int api_zone_leave(void);
int api_zone_free(void);
int api_zone_up_mic(void);
int api_zone_down_mic(void);
int api_zone_start_record(uint32_t channel);
int api_zone_stop_record(void);
int api_zone_start_player(uint32_t uid, uint32_t channel);
int api_zone_stop_player(uint32_t uid);
int api_zone_send_text(uint32_t to_uid, uint8_t priority, const void* data, uint32_t len);
int api_zone_send_chat(uint32_t to_uid, uint8_t priority, const void* data, uint32_t len, uint32_t group_id);
int api_zone_set_ctrl(uint32_t operation, uint32_t uid, uint32_t state_bits);
int api_zone_publish(const void* data, uint32_t len);
int api_zone_kv_set(uint32_t key, const void* data, uint32_t len);
int api_zone_atomicid_req(uint32_t type, uint32_t count);
int api_zone_send_audio(int channel, const void* data, uint32_t len);
int api_zone_send_pen(uint32_t flag, const void* data, uint32_t len);
int api_zone_send_blob(uint32_t to_uid, uint16_t token, const void* data, uint32_t len);

PARLO_END_DECLS
