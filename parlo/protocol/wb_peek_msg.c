/*
 * Turns peek messages into bytes on a stream and back, field by field. The header's type selects
 * both the body layout and the union member, so a reader calls pk_decode_header first and passes
 * the same header and stream on to pk_decode_msg or pk_decode_body. The encoder checks the limits
 * of a body before it writes, and the body decoders ask left for enough bytes before each run of
 * reads. A decoder that returns -1 may leave the body partly filled and the stream partly read.
 * Nothing is kept between calls except the stream's own position.
 */
#include "wb_peek_msg.h"

#include <string.h>

#include "wb_skiplist.h"

/* Counterpart of read_str: the bytes go out without a terminator, so a string of 4 takes 6 bytes.
   The caller has already checked len against the field's capacity. */
static void write_str(wb_bin_stream_t* s, const void* data, uint16_t len) {
    wb_mach_uint16_write(s, len);
    wb_mach_block_write(s, data, len);
}

static void write_uids(wb_bin_stream_t* s, const uint32_t* uids, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i) wb_mach_uint32_write(s, uids[i]);
}

int pk_encode_msg(wb_bin_stream_t* stream, const pk_header_t* header, const pk_body_t* body) {
    /* The limits get a pass of their own because a body refused after the header was written would
       leave half a message in the stream. */
    switch (header->type) {
        case PK_CONNECT:
            if (body->connect.access_len > PK_ACCESS_CAPACITY || body->connect.count > PK_SPEAKERS_MAX) return -1;
            break;
        case PK_DATA:
            if (body->data.size > PK_PAYLOAD_MAX) return -1;
            break;
        case PK_SUB:
            if (body->sub.count > PK_SPEAKERS_MAX) return -1;
            break;
        case PK_CONNECT_ACK:
        case PK_PING:
        case PK_PONG:
        case PK_STOP:
        case PK_IGNORE:
            break;
        default:
            return -1;
    }
    wb_mach_uint32_write(stream, header->flag);
    wb_mach_uint8_write(stream, header->type);
    wb_mach_uint32_write(stream, header->rid);
    wb_mach_uint32_write(stream, header->uid);
    switch (header->type) {
        case PK_CONNECT: {
            const pk_connect_t* c = &body->connect;
            wb_mach_uint32_write(stream, c->uid);
            wb_mach_int32_write(stream, c->num);
            write_str(stream, c->access, c->access_len);
            wb_mach_uint8_write(stream, c->count);
            write_uids(stream, c->uids, c->count);
            break;
        }
        case PK_DATA: {
            const pk_data_t* d = &body->data;
            /* Width bits set by the caller are masked off and worked out again from the values, so
               the flags byte agrees with the widths written below. A key part with seq 70000,
               frame 12, index 0 and count 3 gets 0x01 | 0x80 = 0x81: seq takes four bytes, frame
               two, index and count one each. */
            uint8_t flags = (uint8_t)(d->flags & PK_DATA_FLAG_KEY);
            /* Index and count share one bit, so a count of 300 also widens an index of 2. */
            if (d->count > 255 || d->index > 255) flags |= PK_DATA_FLAG_WIDE_INDEX;
            if (d->frame > 65535) flags |= PK_DATA_FLAG_WIDE_FRAME;
            if (d->seq > 65535) flags |= PK_DATA_FLAG_WIDE_SEQ;
            wb_mach_uint8_write(stream, flags);
            if (flags & PK_DATA_FLAG_WIDE_SEQ)
                wb_mach_uint32_write(stream, d->seq);
            else
                wb_mach_uint16_write(stream, (uint16_t)d->seq);
            if (flags & PK_DATA_FLAG_WIDE_FRAME)
                wb_mach_uint32_write(stream, d->frame);
            else
                wb_mach_uint16_write(stream, (uint16_t)d->frame);
            wb_mach_uint32_write(stream, d->ts);
            if (flags & PK_DATA_FLAG_WIDE_INDEX) {
                wb_mach_uint16_write(stream, d->index);
                wb_mach_uint16_write(stream, d->count);
            } else {
                wb_mach_uint8_write(stream, (uint8_t)d->index);
                wb_mach_uint8_write(stream, (uint8_t)d->count);
            }
            write_str(stream, d->data, d->size);
            wb_mach_uint8_write(stream, d->codec);
            break;
        }
        case PK_SUB:
            wb_mach_uint8_write(stream, body->sub.flush);
            wb_mach_uint8_write(stream, body->sub.count);
            write_uids(stream, body->sub.uids, body->sub.count);
            break;
        case PK_STOP:
            break;
        /* Unknown types do not get here, since the first switch has already returned -1 for them. */
        default: /* the one-word bodies */
            wb_mach_uint32_write(stream, body->value);
            break;
    }
    return 0;
}

int pk_decode_header(wb_bin_stream_t* stream, pk_header_t* header) {
    wb_mach_uint32_read(stream, &header->flag);
    /* 0 is no message type, so a header that ends before its type byte falls into the default
       branch of pk_decode_body and is refused. */
    header->type = 0;
    wb_mach_uint8_read(stream, &header->type);
    wb_mach_uint32_read(stream, &header->rid);
    wb_mach_uint32_read(stream, &header->uid);
    return 0;
}

static int left(const wb_bin_stream_t* s, uint32_t n) { return wb_bin_stream_available_read(s) >= n; }

/* A u16 length and that many bytes into `dst`; -1 when the length is over `capacity` or runs past the
 * message. */
static int read_str(wb_bin_stream_t* s, void* dst, uint16_t capacity, uint16_t* len) {
    uint16_t n = 0;
    if (!left(s, 2)) return -1;
    wb_mach_uint16_read(s, &n);
    if (n > capacity || !left(s, n)) return -1;
    wb_mach_block_read(s, dst, n);
    *len = n;
    return 0;
}

static int read_uids(wb_bin_stream_t* s, uint32_t* uids, uint8_t count) {
    /* One check covers the whole list: 100 uids need 400 bytes. A count of 0 needs none and
       succeeds. */
    if (!left(s, 4u * count)) return -1;
    for (uint8_t i = 0; i < count; ++i) wb_mach_uint32_read(s, &uids[i]);
    return 0;
}

static int decode_connect(wb_bin_stream_t* s, pk_connect_t* c) {
    if (!left(s, 8)) return -1;
    wb_mach_uint32_read(s, &c->uid);
    wb_mach_int32_read(s, &c->num);
    if (read_str(s, c->access, PK_ACCESS_CAPACITY, &c->access_len) != 0 || !left(s, 1)) return -1;
    /* The array is one byte longer than PK_ACCESS_CAPACITY, so the terminator fits even behind a
       full 128 bytes. */
    c->access[c->access_len] = '\0';
    wb_mach_uint8_read(s, &c->count);
    /* The count is cut to what uids can hold: of 130 announced, the first 100 are read and the
       others stay in the stream. */
    if (c->count > PK_SPEAKERS_MAX) c->count = PK_SPEAKERS_MAX;
    return read_uids(s, c->uids, c->count);
}

static int decode_data(wb_bin_stream_t* s, pk_data_t* d) {
    if (!left(s, 1)) return -1;
    wb_mach_uint8_read(s, &d->flags);
    const int wide_seq = (d->flags & PK_DATA_FLAG_WIDE_SEQ) != 0;
    const int wide_frame = (d->flags & PK_DATA_FLAG_WIDE_FRAME) != 0;
    const int wide_index = (d->flags & PK_DATA_FLAG_WIDE_INDEX) != 0;
    /* Bytes of seq, frame, ts and the index and count pair, so that one check covers them. With
       just the wide seq bit set this is 4 + 2 + 4 + 2 = 12. */
    const uint32_t fixed = (wide_seq ? 4u : 2u) + (wide_frame ? 4u : 2u) + 4u + (wide_index ? 4u : 2u);
    if (!left(s, fixed)) return -1;
    uint16_t v16 = 0;
    uint8_t v8 = 0;
    if (wide_seq) {
        wb_mach_uint32_read(s, &d->seq);
    } else {
        wb_mach_uint16_read(s, &v16);
        d->seq = v16;
    }
    if (wide_frame) {
        wb_mach_uint32_read(s, &d->frame);
    } else {
        wb_mach_uint16_read(s, &v16);
        d->frame = v16;
    }
    wb_mach_uint32_read(s, &d->ts);
    if (wide_index) {
        wb_mach_uint16_read(s, &d->index);
        wb_mach_uint16_read(s, &d->count);
    } else {
        wb_mach_uint8_read(s, &v8);
        d->index = v8;
        wb_mach_uint8_read(s, &v8);
        d->count = v8;
    }
    /* The codec byte lies behind the payload, whose length is known only after read_str, so it
       needs a check of its own. */
    if (read_str(s, d->data, PK_PAYLOAD_MAX, &d->size) != 0 || !left(s, 1)) return -1;
    wb_mach_uint8_read(s, &d->codec);
    return 0;
}

static int decode_sub(wb_bin_stream_t* s, pk_sub_t* sub) {
    if (!left(s, 2)) return -1;
    wb_mach_uint8_read(s, &sub->flush);
    wb_mach_uint8_read(s, &sub->count);
    /* Unlike in decode_connect, a count over the limit becomes an empty list, and the body still
       decodes with 0. */
    if (sub->count > PK_SPEAKERS_MAX) sub->count = 0;
    return read_uids(s, sub->uids, sub->count);
}

static int decode_value(wb_bin_stream_t* s, uint32_t* v) {
    if (!left(s, 4)) return -1;
    wb_mach_uint32_read(s, v);
    return 0;
}

/* The members of the union overlap, so after a 0 the caller may read only the one that belongs to
   the type. */
int pk_decode_body(wb_bin_stream_t* stream, const pk_header_t* header, pk_body_t* body) {
    switch (header->type) {
        case PK_CONNECT:
            return decode_connect(stream, &body->connect);
        case PK_DATA:
            return decode_data(stream, &body->data);
        case PK_CONNECT_ACK:
        case PK_PING:
        case PK_PONG:
        case PK_IGNORE:
            return decode_value(stream, &body->value);
        case PK_SUB:
            return decode_sub(stream, &body->sub);
        case PK_STOP:
            return 0;
        default:
            return -1;
    }
}

int pk_decode_msg(wb_bin_stream_t* stream, const pk_header_t* header, pk_body_t* body) {
    int r = pk_decode_body(stream, header, body);
    switch (header->type) {
        case PK_CONNECT:
        case PK_DATA:
        case PK_CONNECT_ACK:
        case PK_PING:
        case PK_PONG:
            return r;
        /* PK_STOP ends here too: its content is all in the header, which peek_session_process acts
           on without decoding a body. */
        default:
            return -1;
    }
}

/* The result is a string literal: it must not be freed, and it is not NULL even for an unknown
   type. */
const char* pk_get_name(uint8_t type) {
    switch (type) {
        case PK_CONNECT:
            return "PK_CONNECT";
        case PK_CONNECT_ACK:
            return "PK_CONNECT_ACK";
        case PK_PING:
            return "PK_PING";
        case PK_PONG:
            return "PK_PONG";
        case PK_DATA:
            return "PK_DATA";
        case PK_STOP:
            return "PK_STOP";
        case PK_IGNORE:
            return "PK_IGNORE";
        case PK_SUB:
            return "PK_SUB";
        default:
            return "unknown msg";
    }
}

/* peek_session_open gives this to skiplist_create; the keys are 64 bits wide but hold 32-bit uids. */
int peek_id_compare(uint64_t a, uint64_t b) { return idu32_compare(a, b); }
