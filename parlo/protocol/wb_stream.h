#pragma once
/* Byte stream with a read and a write position, and the big-endian serializer every binary message of
 * the library is written and read with. */
#include <stddef.h>
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* A fresh stream holds one datagram of the usual size; one that grew past twice that is shrunk back
 * when it changes hands, so a single large message does not pin memory. */
#define WB_STREAM_DEFAULT_CAPACITY 1200
#define WB_STREAM_SHRINK_ABOVE 2400
/* Marks a stream handed out by an object pool, so a second return is recognised. */
#define WB_STREAM_IN_USE_MARK 0x019EF8F09867CDA6ull
/* Result of a string or block read whose bytes run past the end of the stream. */
#define WB_MACH_SHORT 0xFFFF

typedef struct wb_bin_stream_s {
    uint8_t* buf;
    uint64_t capacity;
    uint8_t* rptr;
    uint64_t rsize;
    uint8_t* wptr;
    uint64_t used;
    uint64_t mark;
} wb_bin_stream_t;

int wb_bin_stream_init(wb_bin_stream_t* s);
void wb_bin_stream_destroy(wb_bin_stream_t* s);
void wb_bin_stream_rewind(wb_bin_stream_t* s, int all);
void wb_bin_stream_reset(wb_bin_stream_t* s, int mark);
void wb_bin_stream_reduce(wb_bin_stream_t* s);
int wb_bin_stream_check(wb_bin_stream_t* s);
uint32_t wb_bin_stream_available_read(const wb_bin_stream_t* s);
int wb_bin_stream_resize(wb_bin_stream_t* s, uint64_t n);
void wb_bin_stream_set_used_size(wb_bin_stream_t* s, uint64_t n);
void wb_bin_stream_move(wb_bin_stream_t* s);

void wb_mach_uint8_write(wb_bin_stream_t* s, uint8_t v);
void wb_mach_int8_write(wb_bin_stream_t* s, int8_t v);
void wb_mach_uint16_write(wb_bin_stream_t* s, uint16_t v);
void wb_mach_int16_write(wb_bin_stream_t* s, int16_t v);
void wb_mach_uint32_write(wb_bin_stream_t* s, uint32_t v);
void wb_mach_int32_write(wb_bin_stream_t* s, int32_t v);
void wb_mach_uint64_write(wb_bin_stream_t* s, uint64_t v);
void wb_mach_int64_write(wb_bin_stream_t* s, int64_t v);
void wb_mach_data_write(wb_bin_stream_t* s, const void* src, uint16_t len);
void wb_mach_block_write(wb_bin_stream_t* s, const void* src, size_t len);

void wb_mach_uint8_read(wb_bin_stream_t* s, uint8_t* v);
void wb_mach_int8_read(wb_bin_stream_t* s, int8_t* v);
void wb_mach_uint16_read(wb_bin_stream_t* s, uint16_t* v);
void wb_mach_int16_read(wb_bin_stream_t* s, int16_t* v);
void wb_mach_uint32_read(wb_bin_stream_t* s, uint32_t* v);
void wb_mach_int32_read(wb_bin_stream_t* s, int32_t* v);
void wb_mach_uint64_read(wb_bin_stream_t* s, uint64_t* v);
void wb_mach_int64_read(wb_bin_stream_t* s, int64_t* v);
uint16_t wb_mach_data_read(wb_bin_stream_t* s, void* dst, uint16_t dst_size);
uint16_t wb_mach_block_read(wb_bin_stream_t* s, void* dst, uint16_t len);
/* Skips up to n unread bytes; returns how many were skipped. */
uint32_t wb_mach_skip(wb_bin_stream_t* s, uint32_t n);

void wb_mach_put_2(void* p, uint16_t v);
void wb_mach_put_4(void* p, uint32_t v);
void wb_mach_put_8(void* p, uint64_t v);
uint16_t wb_mach_get_2(const void* p);
uint32_t wb_mach_get_4(const void* p);
uint64_t wb_mach_get_8(const void* p);

PARLO_END_DECLS
