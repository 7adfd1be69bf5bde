#pragma once
/* Byte buffer with a fill position and a read limit, in either byte order. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

#define BYTE_BUF_DEFAULT_CAPACITY 1024
/* Growing past this size is allowed but worth a warning: no message of the protocol is that large. */
#define BYTE_BUF_WARN_ABOVE 0x400000u
#define BYTE_BUF_LITTLE_ENDIAN 1
#define BYTE_BUF_BIG_ENDIAN 2

typedef struct byte_buf_s {
    uint64_t owner_word[2]; /* for the owner's use; the buffer never touches them */
    uint8_t order;
    uint8_t* data;
    uint32_t size;
    uint32_t limit;
    uint32_t pos;
} byte_buf_t;

byte_buf_t* byte_buf_new(void);
byte_buf_t* byte_buf_new1(uint32_t size);
int byte_buf_free(byte_buf_t* b);
int byte_buf_ensure_capacity(byte_buf_t* b, uint32_t n);
void byte_buf_clear(byte_buf_t* b);
int byte_buf_put_u8(byte_buf_t* b, uint8_t v);
int byte_buf_put_u16(byte_buf_t* b, uint16_t v);
int byte_buf_put_u32(byte_buf_t* b, uint32_t v);
int byte_buf_put_u64(byte_buf_t* b, uint64_t v);
int byte_buf_put_block(byte_buf_t* b, const void* src, uint32_t n);
int byte_buf_flip_to(byte_buf_t* b, uint32_t p);
int byte_buf_forward(byte_buf_t* b, uint32_t n);
int byte_buf_get_u8(byte_buf_t* b, uint8_t* v);
int byte_buf_get_u16(byte_buf_t* b, uint16_t* v);
int byte_buf_get_u32(byte_buf_t* b, uint32_t* v);
int byte_buf_get_u64(byte_buf_t* b, uint64_t* v);
int byte_buf_get_block(byte_buf_t* b, void* dst, uint32_t n);

PARLO_END_DECLS
