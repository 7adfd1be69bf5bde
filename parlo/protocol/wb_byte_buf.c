/*
 * Serialises integers and raw blocks into a growing buffer and reads them back through one shared
 * cursor, pos. Writing extends the storage as needed and advances pos but leaves limit alone;
 * byte_buf_flip_to then sets limit to the end of the data and rewinds, and reads stop at limit.
 * After writing a u16 and a u32, pos is 6, so flipping to 6 makes exactly those bytes readable.
 * The same byte order must be set for writing and reading.
 */
#include "wb_byte_buf.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

byte_buf_t* byte_buf_new1(uint32_t size) {
    /* The capacity grows by doubling, which would never get anywhere from zero. */
    if (size == 0) size = 1;
    byte_buf_t* b = (byte_buf_t*)calloc(1, sizeof(*b));
    if (!b) return NULL;
    b->data = (uint8_t*)malloc(size);
    if (!b->data) abort(); /* nothing sensible can follow a failed data allocation */
    b->size = size;
    b->order = BYTE_BUF_LITTLE_ENDIAN;
    return b;
}

byte_buf_t* byte_buf_new(void) { return byte_buf_new1(BYTE_BUF_DEFAULT_CAPACITY); }

int byte_buf_free(byte_buf_t* b) {
    if (!b) return 0;
    free(b->data);
    free(b);
    return 0;
}

/* Growth may move the data, so pointers into it must be fetched again afterwards. */
int byte_buf_ensure_capacity(byte_buf_t* b, uint32_t n) {
    if (n <= b->size) return 0;
    /* Doubling in 64 bits cannot wrap; the result is then clamped to what the 32-bit size can
       hold. */
    uint64_t cap = b->size;
    while (cap < n) cap *= 2;
    if (cap > 0xFFFFFFFFu) cap = 0xFFFFFFFFu;
    if (cap > BYTE_BUF_WARN_ABOVE) fprintf(stderr, "warning!!!, byte buffer is expand to %d bytes\n", (int)cap);
    uint8_t* grown = (uint8_t*)realloc(b->data, (size_t)cap);
    if (!grown) abort(); /* never write through a failed growth */
    b->data = grown;
    b->size = (uint32_t)cap;
    return 0;
}

/* Keeps storage and byte order. With limit at 0, reads fail until the next flip. */
void byte_buf_clear(byte_buf_t* b) {
    b->pos = 0;
    b->limit = 0;
}

static void put_ordered(byte_buf_t* b, uint64_t v, uint32_t width) {
    byte_buf_ensure_capacity(b, b->pos + width);
    uint8_t* p = b->data + b->pos;
    for (uint32_t i = 0; i < width; ++i) {
        /* 0x1234 in two bytes is stored as 34 12 in little-endian order and as 12 34 otherwise. */
        uint32_t shift = (b->order == BYTE_BUF_LITTLE_ENDIAN) ? 8 * i : 8 * (width - 1 - i);
        p[i] = (uint8_t)(v >> shift);
    }
    b->pos += width;
}

/* Neither checks limit nor moves pos; the callers do both. */
static uint64_t get_ordered(const byte_buf_t* b, uint32_t width) {
    const uint8_t* p = b->data + b->pos;
    uint64_t v = 0;
    for (uint32_t i = 0; i < width; ++i) {
        uint32_t shift = (b->order == BYTE_BUF_LITTLE_ENDIAN) ? 8 * i : 8 * (width - 1 - i);
        v |= (uint64_t)p[i] << shift;
    }
    return v;
}

int byte_buf_put_u8(byte_buf_t* b, uint8_t v) {
    put_ordered(b, v, 1);
    return 0;
}
int byte_buf_put_u16(byte_buf_t* b, uint16_t v) {
    put_ordered(b, v, 2);
    return 0;
}
int byte_buf_put_u32(byte_buf_t* b, uint32_t v) {
    put_ordered(b, v, 4);
    return 0;
}
int byte_buf_put_u64(byte_buf_t* b, uint64_t v) {
    put_ordered(b, v, 8);
    return 0;
}

int byte_buf_put_block(byte_buf_t* b, const void* src, uint32_t n) {
    byte_buf_ensure_capacity(b, b->pos + n);
    /* A zero length skips the copy, so src may then be null. */
    if (n) memcpy(b->data + b->pos, src, n);
    b->pos += n;
    return 0;
}

int byte_buf_flip_to(byte_buf_t* b, uint32_t p) {
    if (p > b->size) {
        fprintf(stderr, "byte_buf_flip_to error: pos > buf->size, pos: %u, size: %u\n", p, b->size);
        return -1;
    }
    b->limit = p;
    b->pos = 0;
    return 0;
}

/* Bounded by size, not limit, so it can also skip over space while writing; the skipped bytes keep
   whatever they held. */
int byte_buf_forward(byte_buf_t* b, uint32_t n) {
    if ((uint64_t)b->pos + n > b->size) {
        fprintf(stderr, "byte_buf_forward error: buf->pos + len > buf->size, pos: %u, size: %u, len: %u\n", b->pos,
                b->size, n);
        return -1;
    }
    b->pos += n;
    return 0;
}

/* The sum is taken in 64 bits so that a pos near the 32-bit maximum cannot wrap and pass. */
static int readable(const byte_buf_t* b, uint32_t width) { return (uint64_t)b->pos + width <= b->limit; }

int byte_buf_get_u8(byte_buf_t* b, uint8_t* v) {
    if (!readable(b, 1)) {
        *v = 0;
        return -1;
    }
    *v = (uint8_t)get_ordered(b, 1);
    b->pos += 1;
    return 0;
}
int byte_buf_get_u16(byte_buf_t* b, uint16_t* v) {
    if (!readable(b, 2)) return -1;
    *v = (uint16_t)get_ordered(b, 2);
    b->pos += 2;
    return 0;
}
int byte_buf_get_u32(byte_buf_t* b, uint32_t* v) {
    if (!readable(b, 4)) return -1;
    *v = (uint32_t)get_ordered(b, 4);
    b->pos += 4;
    return 0;
}
int byte_buf_get_u64(byte_buf_t* b, uint64_t* v) {
    if (!readable(b, 8)) return -1;
    *v = get_ordered(b, 8);
    b->pos += 8;
    return 0;
}

/* Copies what is left when fewer than n bytes remain and returns that count: asking for 10 with 4
   left gives 4. Only an exhausted buffer gives -1, so compare the result with n. */
int byte_buf_get_block(byte_buf_t* b, void* dst, uint32_t n) {
    if (b->pos >= b->limit) return -1;
    uint32_t left = b->limit - b->pos;
    uint32_t k = n < left ? n : left;
    memcpy(dst, b->data + b->pos, k);
    b->pos += k;
    return (int)k;
}
