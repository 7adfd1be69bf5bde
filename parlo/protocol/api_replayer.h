#pragma once
/* The replay's C interface: one reader per process, driven by queued commands; the replay objects call it
 * and receive the reader's callbacks on its thread. */
#include <stdint.h>

#include "parlo_export.h"
#include "sim_vch.h"

PARLO_BEGIN_DECLS

/* -1 when a reader exists already (or cannot be made); else the result of queueing the open. */
PARLO_API int api_start_replayer(void* user, const char* path, const rep_callbacks_t* callbacks);
/* 0; -1 when there is no reader. */
PARLO_API int api_stop_replayer(void);
/* Replaces the clock of the reader the next api_start_replayer makes (a test moves it instead of waiting):
 * the reader plays, speeds up and pauses by its readings. NULL restores the wall clock. */
PARLO_API void api_replayer_set_clock(rep_clock_fn clock, void* arg);
/* 0 when queued; -1 without a reader or with the queue full. */
PARLO_API int api_attach_player(uint32_t uid, uint32_t channel);
PARLO_API int api_unattach_player(uint32_t uid);
PARLO_API int api_seek_replayer(uint32_t position_ms);
PARLO_API int api_pause_replayer(void);
PARLO_API int api_resume_replayer(void);
PARLO_API int api_speed_replayer(float speed);
/* 0 with the next due frame of the stream in `buffer` (`capacity` bytes); -1 otherwise, with the frame's
 * length in `length_out` when the frame needs more room than `capacity`. */
PARLO_API int api_replayer_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                               uint32_t* length_out, uint8_t* codec_out);

PARLO_END_DECLS
