/*
 * Provides a growable byte buffer with separate read and write positions, and big-endian encoding
 * of integers on top of it. The counts used and rsize say how much was written and read, and wptr
 * and rptr are the matching addresses, rebuilt from the counts when the buffer grows. Writers pass
 * through put_raw, which makes room first; value and block readers pass through get_raw, which
 * takes all the requested bytes or none. Reset, rewind and move reclaim space between uses.
 */
#include "wb_stream.h"

#include <stdlib.h>
#include <string.h>

#include "wb_fatal.h"

int wb_bin_stream_init(wb_bin_stream_t* s) {
    memset(s, 0, sizeof(*s));
    s->buf = (uint8_t*)malloc(WB_STREAM_DEFAULT_CAPACITY);
    if (!s->buf) return -1;
    s->capacity = WB_STREAM_DEFAULT_CAPACITY;
    s->rptr = s->buf;
    s->wptr = s->buf;
    return 0;
}

/* Frees the buffer but not the struct, which stays the caller's. Clearing the fields makes a
   second call harmless. */
void wb_bin_stream_destroy(wb_bin_stream_t* s) {
    if (!s) return;
    free(s->buf);
    s->buf = NULL;
    s->capacity = 0;
    s->rptr = s->wptr = NULL;
    s->rsize = s->used = 0;
}

/* With all equal to 1 the contents are dropped; with another value they are kept and can be read
   again from the start. */
void wb_bin_stream_rewind(wb_bin_stream_t* s, int all) {
    s->rptr = s->buf;
    s->rsize = 0;
    if (all == 1) {
        s->wptr = s->buf;
        s->used = 0;
    }
}

/* realloc may move the block, and rptr and wptr are not updated here, so both callers set them
   again straight afterwards. */
static void shrink(wb_bin_stream_t* s) {
    uint8_t* small = (uint8_t*)realloc(s->buf, WB_STREAM_DEFAULT_CAPACITY);
    if (!small) return; /* keep the larger buffer */
    s->buf = small;
    s->capacity = WB_STREAM_DEFAULT_CAPACITY;
}

/* Empties the stream and gives back an overgrown buffer. Marking it with 1 is what
   wb_bin_stream_check later looks for; other values clear the mark. */
void wb_bin_stream_reset(wb_bin_stream_t* s, int mark) {
    if (s->capacity > WB_STREAM_SHRINK_ABOVE) shrink(s);
    s->rptr = s->wptr = s->buf;
    s->rsize = s->used = 0;
    s->mark = (mark == 1) ? WB_STREAM_IN_USE_MARK : 0;
}

/* Contents are lost when the buffer really shrinks; a stream at or below the threshold is left as
   it is, data included. The mark is not touched. */
void wb_bin_stream_reduce(wb_bin_stream_t* s) {
    if (s->capacity <= WB_STREAM_SHRINK_ABOVE) return;
    shrink(s);
    s->rptr = s->wptr = s->buf;
    s->rsize = s->used = 0;
}

int wb_bin_stream_check(wb_bin_stream_t* s) { return s->mark == WB_STREAM_IN_USE_MARK ? 0 : -1; }

uint32_t wb_bin_stream_available_read(const wb_bin_stream_t* s) {
    WB_FATAL_CHECK(s->rsize <= s->used, "strm->rsize <= strm->used");
    return (uint32_t)(s->used - s->rsize);
}

int wb_bin_stream_resize(wb_bin_stream_t* s, uint64_t n) {
    if (n <= s->capacity) return 0;
    /* Doubling keeps repeated small writes from reallocating each time: from a capacity of 1000, a
       request for 2500 gives 4000. */
    uint64_t cap = s->capacity ? s->capacity : WB_STREAM_DEFAULT_CAPACITY;
    while (cap < n) cap *= 2;
    uint8_t* grown = (uint8_t*)realloc(s->buf, (size_t)cap);
    if (!grown) return -1;
    s->buf = grown;
    s->capacity = cap;
    /* The block may have moved, so both pointers are derived again from the counts. On the failure
       path above, the old buffer and pointers remain valid. */
    s->rptr = grown + s->rsize;
    s->wptr = grown + s->used;
    return 0;
}

void wb_bin_stream_set_used_size(wb_bin_stream_t* s, uint64_t n) { s->used = n; }

void wb_bin_stream_move(wb_bin_stream_t* s) {
    if (s->rsize == s->used && s->rsize > 0) {
        wb_bin_stream_rewind(s, 1);
    } else if (s->used > s->rsize && s->rsize > s->capacity / 4) {
        uint64_t unread = s->used - s->rsize;
        memmove(s->buf, s->buf + s->rsize, (size_t)unread);
        s->rsize = 0;
        s->used = unread;
        s->rptr = s->buf;
        s->wptr = s->buf + unread;
    }
}

/* Every writer makes room first; a failed growth writes nothing rather than past the buffer. */
static int put_raw(wb_bin_stream_t* s, const void* src, size_t n) {
    if (wb_bin_stream_resize(s, s->used + n) != 0) return -1;
    if (n) memcpy(s->wptr, src, n);
    s->wptr += n;
    s->used += n;
    return 0;
}

/* A short read fails without copying or moving the position, so the unread bytes are still there
   for another attempt. */
static int get_raw(wb_bin_stream_t* s, void* dst, size_t n) {
    if (s->used - s->rsize < n) return -1;
    if (n) memcpy(dst, s->rptr, n);
    s->rptr += n;
    s->rsize += n;
    return 0;
}

/* The high byte goes first, whatever the machine's own order: 0x1234 is stored as 12 34. Working
   byte by byte also lets p have any alignment. */
void wb_mach_put_2(void* p, uint16_t v) {
    uint8_t* b = (uint8_t*)p;
    b[0] = (uint8_t)(v >> 8);
    b[1] = (uint8_t)v;
}

void wb_mach_put_4(void* p, uint32_t v) {
    uint8_t* b = (uint8_t*)p;
    b[0] = (uint8_t)(v >> 24);
    b[1] = (uint8_t)(v >> 16);
    b[2] = (uint8_t)(v >> 8);
    b[3] = (uint8_t)v;
}

void wb_mach_put_8(void* p, uint64_t v) {
    uint8_t* b = (uint8_t*)p;
    wb_mach_put_4(b, (uint32_t)(v >> 32));
    wb_mach_put_4(b + 4, (uint32_t)v);
}

uint16_t wb_mach_get_2(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    return (uint16_t)((b[0] << 8) | b[1]);
}

uint32_t wb_mach_get_4(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    /* The casts come before the shifts, since a byte promoted to int and shifted by 24 could run
       into the sign bit. */
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | (uint32_t)b[3];
}

uint64_t wb_mach_get_8(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    return ((uint64_t)wb_mach_get_4(b) << 32) | wb_mach_get_4(b + 4);
}

/* This and the other typed writers drop the result of put_raw. A caller that must notice a failed
   growth compares used with the size it expects, as send_window_put does. */
void wb_mach_uint8_write(wb_bin_stream_t* s, uint8_t v) { put_raw(s, &v, 1); }
void wb_mach_int8_write(wb_bin_stream_t* s, int8_t v) { wb_mach_uint8_write(s, (uint8_t)v); }
void wb_mach_uint16_write(wb_bin_stream_t* s, uint16_t v) {
    uint8_t b[2];
    wb_mach_put_2(b, v);
    put_raw(s, b, 2);
}
void wb_mach_int16_write(wb_bin_stream_t* s, int16_t v) { wb_mach_uint16_write(s, (uint16_t)v); }
void wb_mach_uint32_write(wb_bin_stream_t* s, uint32_t v) {
    uint8_t b[4];
    wb_mach_put_4(b, v);
    put_raw(s, b, 4);
}
void wb_mach_int32_write(wb_bin_stream_t* s, int32_t v) { wb_mach_uint32_write(s, (uint32_t)v); }
void wb_mach_uint64_write(wb_bin_stream_t* s, uint64_t v) {
    uint8_t b[8];
    wb_mach_put_8(b, v);
    put_raw(s, b, 8);
}
void wb_mach_int64_write(wb_bin_stream_t* s, int64_t v) { wb_mach_uint64_write(s, (uint64_t)v); }

void wb_mach_data_write(wb_bin_stream_t* s, const void* src, uint16_t len) {
    /* Room for the prefix and the payload is secured together, so a failed growth cannot leave a
       length without its data. */
    if (wb_bin_stream_resize(s, s->used + 2u + len) != 0) return;
    wb_mach_uint16_write(s, len);
    put_raw(s, src, len);
}

void wb_mach_block_write(wb_bin_stream_t* s, const void* src, size_t len) { put_raw(s, src, len); }

void wb_mach_uint8_read(wb_bin_stream_t* s, uint8_t* v) {
    /* When bytes run out the value becomes 0, which a caller cannot tell from a stored zero. The
       wider readers behave the same way. */
    if (get_raw(s, v, 1) != 0) *v = 0;
}
void wb_mach_int8_read(wb_bin_stream_t* s, int8_t* v) {
    uint8_t u;
    wb_mach_uint8_read(s, &u);
    *v = (int8_t)u;
}
void wb_mach_uint16_read(wb_bin_stream_t* s, uint16_t* v) {
    uint8_t b[2];
    *v = get_raw(s, b, 2) == 0 ? wb_mach_get_2(b) : 0;
}
void wb_mach_int16_read(wb_bin_stream_t* s, int16_t* v) {
    uint16_t u;
    wb_mach_uint16_read(s, &u);
    *v = (int16_t)u;
}
void wb_mach_uint32_read(wb_bin_stream_t* s, uint32_t* v) {
    uint8_t b[4];
    *v = get_raw(s, b, 4) == 0 ? wb_mach_get_4(b) : 0;
}
void wb_mach_int32_read(wb_bin_stream_t* s, int32_t* v) {
    uint32_t u;
    wb_mach_uint32_read(s, &u);
    *v = (int32_t)u;
}
void wb_mach_uint64_read(wb_bin_stream_t* s, uint64_t* v) {
    uint8_t b[8];
    *v = get_raw(s, b, 8) == 0 ? wb_mach_get_8(b) : 0;
}
void wb_mach_int64_read(wb_bin_stream_t* s, int64_t* v) {
    uint64_t u;
    wb_mach_uint64_read(s, &u);
    *v = (int64_t)u;
}

uint16_t wb_mach_data_read(wb_bin_stream_t* s, void* dst, uint16_t dst_size) {
    uint16_t len = 0;
    /* With fewer than two unread bytes len stays 0, and the call returns 0 as for an empty block. */
    if (s->used - s->rsize >= 2) wb_mach_uint16_read(s, &len);
    /* By now the prefix has been consumed, so the position does not return to where the call
       began. */
    if (s->used - s->rsize < len) return WB_MACH_SHORT;
    uint16_t n = len < dst_size ? len : dst_size;
    get_raw(s, dst, n);
    return n;
}

/* Takes the full len or nothing; on WB_MACH_SHORT the read position has not moved. */
uint16_t wb_mach_block_read(wb_bin_stream_t* s, void* dst, uint16_t len) {
    if (get_raw(s, dst, len) != 0) return WB_MACH_SHORT;
    return len;
}

uint32_t wb_mach_skip(wb_bin_stream_t* s, uint32_t n) {
    uint64_t left = s->used - s->rsize;
    /* Limited to what is unread: with 10 bytes left, a skip of 25 moves 10 and returns 10. */
    if (n > left) n = (uint32_t)left;
    s->rptr += n;
    s->rsize += n;
    return n;
}
