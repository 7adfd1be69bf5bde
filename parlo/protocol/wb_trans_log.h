#pragma once
/* Signal log files: an append-only file per connection holding every pen payload the local user sends
 * and the acknowledgements that make entries obsolete, replayed at the next connect to resend what the
 * room never acknowledged. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

#define TRANS_LOG_NAME_FORMAT "trans_log_v1_z%08u_u%08u_%u"
#define TRANS_LOG_PREFIX_FORMAT "trans_log_v1_z%08u_u%08u_"
/* Only files of this family are ever cleaned out of the log directory. */
#define TRANS_LOG_FAMILY_PREFIX "trans_log_v1_"
#define TRANS_LOG_ENTRY_HEADER 14
#define TRANS_LOG_ENTRY_MAX 1024
#define TRANS_LOG_DIR_CAPACITY 1024
#define TRANS_LOG_NAME_CAPACITY 256
/* Files older than a day are removed; a previous file older than half an hour is not replayed. */
#define TRANS_LOG_MAX_AGE_MS 86400000ull
#define TRANS_LOG_FRESH_MS 1800000ull

enum trans_log_kind { TRANS_LOG_PUT = 0x5450, TRANS_LOG_FORWARD = 0x4446, TRANS_LOG_ACK = 0x4B41 };
enum trans_log_channel { TRANS_LOG_PEN = 0x4550, TRANS_LOG_SIGNAL = 0x4753 };

typedef struct trans_log_ops_s {
    int (*exist)(const char* path);
    char** (*list_dir)(const char* path);
    int (*make_dir)(const char* path);
    int (*remove)(const char* path);
    int (*fullname)(const char* dir, const char* name, char* buf, size_t size);
    uint64_t (*last_mod_ms)(const char* path);
    uint64_t (*now_ms)(void);
} trans_log_ops_t;

/* The runtime's file-system functions. */
const trans_log_ops_t* trans_log_default_ops(void);

typedef struct trans_log_s {
    FILE* file;
    uint32_t zid;
    uint32_t uid;
    uint32_t seq;
    char dir[TRANS_LOG_DIR_CAPACITY];
    trans_log_ops_t ops;
    uint8_t scratch[TRANS_LOG_ENTRY_MAX];
} trans_log_t;

typedef void (*trans_log_replay_fn)(void* ctx, uint16_t channel, const uint8_t* data, uint32_t len);

trans_log_t* trans_log_create(const trans_log_ops_t* ops, const char* dir, uint32_t zid, uint32_t uid);
void trans_log_destory(trans_log_t* log);
int trans_log_put(trans_log_t* log, uint16_t channel, const void* data, uint32_t len, uint32_t id);
int trans_log_forward(trans_log_t* log, uint16_t channel, uint32_t id);
int trans_log_ack(trans_log_t* log, uint16_t channel, uint32_t id);
int trans_log_put_signal(trans_log_t* log, const void* data, uint32_t len, uint32_t id);
int trans_log_replay_signal(trans_log_t* log, const void* data, uint32_t len);
int trans_log_replay(trans_log_t* log, void* ctx, trans_log_replay_fn callback);
int trans_log_replay_file(trans_log_t* log, FILE* file, void* ctx, trans_log_replay_fn callback);
uint32_t current_file_seq(const trans_log_ops_t* ops, const char* dir, uint32_t zid, uint32_t uid);

PARLO_END_DECLS
