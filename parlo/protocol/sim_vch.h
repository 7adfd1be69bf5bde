#pragma once
/* Class replay below the replay objects: the reader plays a recorded-class file (a short header, then the
 * room and video-channel datagrams of a class stamped with their offsets) at the recorded pace scaled by
 * the replay speed, on one thread that also executes the queued commands; the simulator decodes each
 * datagram and produces the zone events and video notices a live session would, keeping the room state
 * it needs to rebuild the room after a seek.
 *
 * File framing (little-endian; each datagram keeps its own protocol's byte order):
 *   header: u8 version | i64 start ms | u32 duration ms | u32 reserved | u16 block length L (>= 1) | L bytes
 *   entry:  u32 offset ms | u8 kind | u16 length (1..1471) | datagram
 * Kinds 6, 8 and 9 carry a room datagram, 7 and 10 a video-channel datagram; other kinds are skipped. */
#include <stdint.h>

#include "parlo_export.h"
#include "sim_receiver.h"
#include "su_platform.h"
#include "wb_list.h"
#include "wb_skiplist.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

#define REP_HEADER_FIXED_BYTES 19
#define REP_ENTRY_HEADER_BYTES 7
#define REP_ENTRY_PAYLOAD_MAX 1471
#define REP_ENTRY_BYTES 2048
#define REP_WINDOW_BYTES 1048576
#define REP_PATH_CAPACITY 1024
#define REP_QUEUE_CAPACITY 128
#define REP_TICK_MS 5
#define REP_PROGRESS_MS 200
#define REP_IDLE_LEAD_MS 10
#define REP_ZONE_MIN_BYTES 24
#define REP_VCH_MIN_BYTES 13
#define REP_MIC_QUEUE_MAX 20
#define REP_PUBLISH_MAX 920
#define REP_PEN_UNPACK_MAX 900
#define REP_KIND_ZONE 6
#define REP_KIND_VCH 7
#define REP_KIND_ZONE_ALT1 8
#define REP_KIND_ZONE_ALT2 9
#define REP_KIND_VCH_ALT 10

enum rep_state { REP_IDLE = 0, REP_SEEKING = 1, REP_PLAYING = 2, REP_PAUSED = 3, REP_FINISHED = 4 };
enum rep_notice { REP_NOTICE_READING = 0, REP_NOTICE_READ = 1, REP_NOTICE_SEEKING = 2, REP_NOTICE_SEEK = 3,
                  REP_NOTICE_POSITION = 4, REP_NOTICE_END = 5 };
enum rep_cmd_type { REP_CMD_OPEN = 0, REP_CMD_SEEK = 2, REP_CMD_PAUSE = 3, REP_CMD_RESUME = 4, REP_CMD_ATTACH = 5,
                    REP_CMD_UNATTACH = 6, REP_CMD_SPEED = 7 };
#define REP_VCH_STARTED 1002
#define REP_VCH_RELEASED 1003

typedef void (*rep_notify_fn)(void* user, int code, int value, int64_t value64);
typedef void (*rep_vch_fn)(void* user, int code, uint8_t pic_id, uint32_t uid);
typedef void (*rep_audio_fn)(void* user, int channel, const uint8_t* data, uint32_t length);
typedef void (*rep_zone_fn)(void* user, int code, uint64_t argument, void* record);
/* A clock in milliseconds: what the reader plays by (its pace, its speed and its pauses). */
typedef uint64_t (*rep_clock_fn)(void* arg);

typedef struct rep_callbacks_s {
    rep_notify_fn notify;
    rep_vch_fn vch;
    rep_audio_fn audio;
    rep_zone_fn zone;
} rep_callbacks_t;

typedef struct rep_cmd_s {
    uint32_t type;
    uint32_t pad;
    union {
        uint32_t position;
        struct {
            uint32_t uid;
            uint32_t channel;
        } player;
        float speed;
    } arg;
} rep_cmd_t;

typedef struct rep_entry_s {
    uint32_t time;
    uint8_t kind;
    uint16_t length;
    uint8_t payload[REP_ENTRY_BYTES - 8];
} rep_entry_t;

typedef struct rep_pen_s {
    uint32_t uid;
    uint16_t length;
    uint8_t* data;
} rep_pen_t;

typedef struct simulator_s {
    skiplist_t* members; /* uid -> zone_evt_member_t copy */
    skiplist_t* mics;    /* uid -> channel, stored as (intptr_t) with -1 for none */
    skiplist_t* streams; /* (pic_id << 32 | uid) -> sim_receiver_t */
    skiplist_t* kv;      /* key -> rep_kv_t (value bytes as received) */
    list_t* pens;        /* rep_pen_t stored while seeking */
    uint32_t mic_count;
    uint32_t mic_queue[REP_MIC_QUEUE_MAX];
    uint32_t publish_len;
    uint8_t publish[REP_PUBLISH_MAX];
    uint16_t room_mode;
    uint16_t room_state;
    wb_bin_stream_t* stream;
} simulator_t;

typedef struct replayer_s {
    volatile uint32_t state;
    float speed;
    uint64_t last_tick;
    uint32_t clock;
    simulator_t* sim;
    void* user;
    rep_callbacks_t cb;
    su_mutex_t* mutex;
    queue_t* queue;
    su_thread_t thread;
    volatile int run;
    rep_entry_t* entry;
    file_t file;
    int file_open;
    char path[REP_PATH_CAPACITY];
    int64_t offset;
    uint8_t version;
    int64_t start_time;
    uint32_t duration;
    uint8_t* window;
    int64_t window_start;
    int64_t window_len;
    int64_t file_size;
    uint64_t last_progress;
    rep_clock_fn now_fn; /* null: the wall clock */
    void* now_arg;
} replayer_t;

int rep_id_compare(uint64_t a, uint64_t b);
int rep_id64_compare(uint64_t a, uint64_t b);

/* The reader plays by `clock` (null: the wall clock), read on its thread only. */
replayer_t* replayer_create(void* user, const char* path, const rep_callbacks_t* callbacks, rep_clock_fn clock,
                            void* clock_arg);
void replayer_destroy(replayer_t* reader);
/* Takes ownership of a heap command (malloc). -1 and the command freed when it cannot be queued. */
int replayer_put_msg(replayer_t* reader, rep_cmd_t* cmd);
int replayer_get(replayer_t* reader, uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                 uint32_t* length_out, uint8_t* codec_out);
int file_read_buffered(replayer_t* reader, void* destination, int64_t offset, int64_t length);
int replayer_read_header(replayer_t* reader);
int replayer_read_entry(replayer_t* reader);

simulator_t* simulator_create(void);
void simulator_destroy(replayer_t* reader, simulator_t* sim);
void simulator_reset(replayer_t* reader, simulator_t* sim);
void simulator_seek_start(replayer_t* reader, simulator_t* sim);
void simulator_push(replayer_t* reader, simulator_t* sim, uint8_t kind, const uint8_t* data, uint32_t length);
void simulator_seek_sync(replayer_t* reader, simulator_t* sim, uint8_t kind, const uint8_t* data, uint32_t length);
void simulator_seek_finish(replayer_t* reader, simulator_t* sim);
void sim_start_replay(replayer_t* reader, simulator_t* sim);
void simulator_attach_player(replayer_t* reader, simulator_t* sim, uint32_t uid, int32_t channel);
void simulator_unattach_player(replayer_t* reader, simulator_t* sim, uint32_t uid);
int simulator_get_video(replayer_t* reader, simulator_t* sim, uint32_t uid, uint8_t pic_id, uint8_t* buffer,
                        uint32_t capacity, uint32_t* length_out, uint8_t* codec_out);
void simulator_pause(replayer_t* reader, simulator_t* sim);
void simulator_resume(replayer_t* reader, simulator_t* sim);
/* Parses the pen packets of one payload and announces each pen event with `code`. */
void sim_parse_pen(replayer_t* reader, int code, uint32_t uid, const uint8_t* data, uint32_t length);

PARLO_END_DECLS
