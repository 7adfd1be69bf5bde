#pragma once
/* The peek client's C interface for the peek framework: a session handle per client, requests queued for
 * the session's thread, and the queue of whole thumbnails the peek player takes. Every notification comes
 * on the session thread. */
#include <stdarg.h>
#include <stdint.h>

#include "parlo_export.h"
#include "wb_peek_session.h"

PARLO_BEGIN_DECLS

typedef peek_session_t peek_handle_t;

peek_handle_t* peek_init(void* owner, peek_notify_fn notify, peek_log_fn log);
void peek_destory(peek_handle_t* session);
/* The access text the next connect requests announce (at most 128 bytes; -1 when longer or without a
 * session). Nothing is announced until it is set. */
int peek_set_access(peek_handle_t* session, const char* access);
int peek_connect(peek_handle_t* session, uint32_t uid, const char* address, uint16_t port, uint16_t count,
                 const uint32_t* uids);
int peek_disconnect(peek_handle_t* session, uint32_t uid);
int peek_ignore(peek_handle_t* session, uint32_t uid);
int peek_subscribe(peek_handle_t* session, uint8_t flush, uint16_t count, const uint32_t* uids);
peek_frame_t* peek_get_frame(peek_handle_t* session);
void peek_release_frame(peek_handle_t* session, peek_frame_t* frame);
void peek_ext_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* Replaces the timers of sessions made later (tests); null restores the real ones. */
void peek_set_timing(const peek_timing_t* timing);

PARLO_END_DECLS
