#pragma once
/* The peek session: one TCP connection to the peek server and one thread. It announces the viewer and
 * the speakers to watch, keeps the connection alive with one-second ticks, reconnects a silent or broken
 * connection, reassembles each speaker's thumbnails from PK_DATA parts and queues whole frames for the
 * peek player. Requests of the API cross to the thread through a ring; the frame queue is the only state
 * shared with another thread and is guarded by its own mutex. */
#include <stdarg.h>
#include <stdint.h>

#include "parlo_export.h"
#include "su_platform.h"
#include "wb_ae.h"
#include "wb_list.h"
#include "wb_peek_msg.h"
#include "wb_skiplist.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

#define PEEK_QUEUE_SLOTS 64 /* one always stays free */
#define PEEK_POLL_MS 20
#define PEEK_TICK_MS 1000
/* Ticks without PK_CONNECT_ACK, and silent ticks of a connected session, before it reconnects. */
#define PEEK_CONNECT_TICKS 5
#define PEEK_SILENT_TICKS 10
#define PEEK_STOP_STEP_MS 10
#define PEEK_ADDR_TEXT_MAX 31
#define PEEK_TCP_BUFFER_BYTES 65536
/* What a server can make the client hold: parts of one frame, bytes of one frame, speakers followed, and
 * whole frames queued per speaker while the player lags (the oldest goes first). */
#define PEEK_FRAME_PARTS_MAX 4096
#define PEEK_FRAME_BYTES_MAX (1024u * 1024u)
#define PEEK_SPEAKERS_RECORDS_MAX 256
#define PEEK_QUEUED_FRAMES_PER_SPEAKER 3

enum peek_session_state { session_idle = 0, session_connecting = 1, session_connected = 2, session_reconnect = 3 };

/* Codes of the owner's notification. */
enum peek_notify_code {
    PEEK_EVT_CONNECT = 5000,
    PEEK_EVT_DISCONNECT = 5001,
    PEEK_EVT_STOP = 5002,
    PEEK_EVT_CLEAN = 5003
};

enum peek_tcp_state { tcp_none = 0, tcp_connecting = 1, tcp_connected = 2 };

enum peek_request_kind { PEEK_REQ_CONNECT = 0, PEEK_REQ_DISCONNECT = 1, PEEK_REQ_IGNORE = 2, PEEK_REQ_SUBSCRIBE = 3 };

/* `pointer` of PEEK_EVT_STOP: two u32, the room id and the speaker uid. */
typedef void (*peek_notify_fn)(void* owner, int code, uint32_t value, void* pointer);
typedef int (*peek_log_fn)(int level, const char* format, va_list args);

/* Timers of the session in milliseconds; tests scale them down. Zero fields take the real values (in
 * brackets). */
typedef struct peek_timing_s {
    uint32_t poll_ms; /* [20] longest wait for socket events */
    uint32_t tick_ms; /* [1000] keep-alive, answer and silence ticks */
} peek_timing_t;

/* A whole thumbnail, owned by whoever took it from the queue. */
typedef struct peek_frame_s {
    uint32_t uid;
    uint32_t rid;
    uint8_t codec;
    uint32_t length;
    uint8_t* data; /* the parts' payloads in index order, in the record's own allocation */
} peek_frame_t;

typedef struct peek_speaker_s {
    uint32_t uid;
    uint32_t rid;
    int64_t frame; /* -1 when none is being collected */
    uint16_t count;
    uint16_t received;
    uint32_t bytes;
    pk_data_t** parts; /* `count` slots, owned */
    uint64_t last_ms;  /* last part, for letting the longest idle speaker go */
} peek_speaker_t;

typedef struct tcp_handler_s {
    int32_t fd; /* -1 when none */
    uint32_t mask;
    int state; /* peek_tcp_state */
    uint64_t connect_ms;
    su_addr_t addr;
    wb_bin_stream_t in;
    wb_bin_stream_t out;
    wb_bin_stream_t work; /* one whole message while it is handled */
} tcp_handler_t;

typedef struct peek_request_s {
    uint32_t kind;
    union {
        struct {
            uint32_t uid;
            char access[PK_ACCESS_CAPACITY + 1];
            char addr[PEEK_ADDR_TEXT_MAX + 1];
            uint16_t port;
            uint8_t count;
            uint32_t uids[PK_SPEAKERS_MAX];
        } connect;
        struct {
            uint32_t uid;
        } disconnect, ignore;
        struct {
            uint8_t flush;
            uint8_t count;
            uint32_t uids[PK_SPEAKERS_MAX];
        } subscribe;
    } u;
} peek_request_t;

/* What the session dropped, by reason (diagnostics and tests). */
typedef struct peek_drop_counts_s {
    uint64_t bad_messages;  /* a body that does not decode */
    uint64_t early_data;    /* PK_DATA before PK_CONNECT_ACK */
    uint64_t refused_parts; /* index out of range, duplicate, too many parts or bytes */
    uint64_t lost_frames;   /* unfinished frames a newer frame replaced */
    uint64_t lagged_frames; /* whole frames the player did not take in time */
    uint64_t speakers_let_go;
} peek_drop_counts_t;

typedef struct peek_session_s {
    wb_ae_t* loop;
    tcp_handler_t* tcp;
    su_addr_t server;
    int state; /* peek_session_state; the session thread's own */
    queue_t* queue;
    su_mutex_t* put_lock; /* the ring has one writer at a time, whichever thread calls */
    uint32_t uid;
    char access[PK_ACCESS_CAPACITY + 1];
    char addr[PEEK_ADDR_TEXT_MAX + 1];
    uint16_t port;
    uint8_t speaker_count;
    uint32_t speaker_list[PK_SPEAKERS_MAX];
    skiplist_t* speakers; /* uid -> peek_speaker_t, owned */
    list_t* frames;       /* peek_frame_t, oldest first, under frame_mutex */
    su_mutex_t* frame_mutex;
    uint32_t silence;
    uint64_t last_tick_ms;
    int run; /* 1 running, 0 asked to stop; atomic builtins */
    su_thread_t thread;
    int thread_started;
    void* owner;
    peek_notify_fn notify;
    peek_log_fn log;
    peek_timing_t timing;
    /* The access text connect requests carry; set through the API, read under put_lock. */
    char configured_access[PK_ACCESS_CAPACITY + 1];
    peek_drop_counts_t drops;
    /* Ticks run (each counted once its work is done) and whole messages handled; written by whichever
     * thread runs the session, read from any (diagnostics and tests); atomic builtins. */
    uint64_t ticks;
    uint64_t messages;
} peek_session_t;

/* The product's session (thread started); `timing` null for the real timers. */
peek_session_t* peek_session_create(void* owner, peek_notify_fn notify, peek_log_fn log, const peek_timing_t* timing);
/* A session without a thread, for tests and the fuzz target that drive it themselves. */
peek_session_t* peek_session_open(void* owner, peek_notify_fn notify, peek_log_fn log, const peek_timing_t* timing,
                                  int start_thread);
void peek_session_destroy(peek_session_t* session);
/* -1 when the ring is full; the session frees the request once handled. */
int peek_session_put(peek_session_t* session, peek_request_t* request);
/* One pass of the thread: socket events, queued requests, the tick when due. */
void peek_session_run_once(peek_session_t* session);
/* One whole received message (the framing already removed). */
void peek_session_process(peek_session_t* session, wb_bin_stream_t* message);
void peek_session_set_reconnect(peek_session_t* session);
void peek_session_put_frame(peek_session_t* session, peek_frame_t* frame);
peek_frame_t* peek_session_get_frame(peek_session_t* session);
void peek_session_release_frame(peek_session_t* session, peek_frame_t* frame);
void peek_session_clean_pic(peek_session_t* session);
void peek_session_get_drops(peek_session_t* session, peek_drop_counts_t* out);
/* The session's own clock and intake: its ticks so far and the whole messages it handled so far. A test
 * that must show something did not happen within N ticks measures them with these instead of real time. */
uint64_t peek_session_get_ticks(peek_session_t* session);
uint64_t peek_session_get_messages(peek_session_t* session);
/* The session's log: the protocol layers' log when one is set, else the hook given at creation. */
void peek_session_log(peek_session_t* session, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

peek_speaker_t* peek_speaker_create(peek_session_t* session, uint32_t uid, uint32_t rid);
void peek_speaker_destroy(peek_speaker_t* speaker);
/* Takes `part` (0) or refuses it (-1, the caller frees it). */
int peek_speaker_on_recv(peek_session_t* session, peek_speaker_t* speaker, pk_data_t* part);

tcp_handler_t* tcp_handler_create(void);
void tcp_handler_destroy(peek_session_t* session, tcp_handler_t* handler);
int tcp_handler_connect(peek_session_t* session, tcp_handler_t* handler);
void tcp_handler_reconnect(peek_session_t* session, tcp_handler_t* handler);
void tcp_handler_disconnect(peek_session_t* session, tcp_handler_t* handler);
int tcp_handler_read(peek_session_t* session, tcp_handler_t* handler);
int tcp_handler_write(peek_session_t* session, tcp_handler_t* handler);
void tcp_handler_close(peek_session_t* session, tcp_handler_t* handler);
int tcp_handler_send(peek_session_t* session, tcp_handler_t* handler, const uint8_t* message, uint32_t length);

PARLO_END_DECLS
