#pragma once
/* The video channel's C interface for the session facade and the video pipeline. One process-wide
 * session: calls that change protocol state are queued for its thread; frame sends and gets run on the
 * caller's thread under the session mutex. Every callback comes on the session thread with that mutex
 * held, so a callback must not call api_vch_send or api_vch_get. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_vch_session.h"

PARLO_BEGIN_DECLS

int api_vch_init(void* owner, vch_event_fn on_event, vch_log_fn on_log, vch_adjust_fn on_adjust,
                 vch_stats_fn on_stats);
int api_vch_destroy(void);
/* Replaces the session timers (tests); NULL restores the real ones. Applies at once and to sessions
 * made later. */
void api_vch_set_timing(const vch_timing_t* timing);
/* Replaces the clock of the session the next api_vch_init makes (tests step it past a timer instead of
 * waiting); NULL restores the monotonic clock. Call it before api_vch_init. */
void api_vch_set_clock(vch_clock_fn clock, void* arg);
void api_vch_enable_pacer(int on);
/* Refused (-1, logged) over the limits: address over 31 characters, course id of 256 characters or
 * more, group over 32 bytes, token over 256 bytes. */
int api_vch_connect(uint32_t uid, uint32_t rid, const char* address, uint16_t port, const uint8_t* token,
                    uint32_t token_len, const char* course, uint32_t group_id, uint32_t group_len,
                    const uint8_t* group);
/* As api_vch_connect, for a connect after a loss that ends an outage in which `failed_cycles` connect
 * cycles failed already: its first message waits (vch_session_reconnect_wait), so a server that stays
 * away is asked ever less often. */
int api_vch_reconnect(uint32_t failed_cycles, uint32_t uid, uint32_t rid, const char* address, uint16_t port,
                      const uint8_t* token, uint32_t token_len, const char* course, uint32_t group_id,
                      uint32_t group_len, const uint8_t* group);
void api_vch_disconnect(void);
/* Rates in bytes per second. */
int api_vch_publish(uint8_t pic_id, uint16_t param, uint32_t max_rate, uint32_t min_rate, uint32_t start_rate);
void api_vch_release(uint8_t pic_id);
void api_vch_reset_bitrate(uint8_t pic_id, uint32_t min_rate, uint32_t max_rate, uint32_t start_rate);
int api_vch_scope(uint32_t scope);
int api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length);
/* 0 with the next frame of stream (uid, pic_id) in `buffer`, its length and codec. -1 with length 0 when
 * there is none, the session is not connected or the stream is unknown; -1 with the frame's length when
 * it needs more than `capacity` bytes (nothing is copied; the frame waits for a larger buffer); -1 with
 * the outputs untouched when the interface is not ready. */
int api_vch_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity, uint32_t* length, uint8_t* codec);

/* What the session dropped, and its local port (diagnostics and tests); -1 when not ready. */
int api_vch_drop_counts(vch_drop_counts_t* out);
int api_vch_local_port(void);

PARLO_END_DECLS
