/*
 * Converts between message records and their wire form: a header, a body whose layout depends on
 * the type, and a trailing checksum for types up to VCH_CRC_TYPE_MAX. vch_encode_msg writes these
 * parts into a stream in one call. Reading takes two steps on the same stream: a header function
 * first, then vch_decode_msg, which carries on at the read position and uses the type just read to
 * choose the layout. There are no field tags, so each writer and its reader must list the same
 * fields in the same order and width.
 */
#include "wb_vch_msg.h"

#include <string.h>

#include "wb_checksum.h"

/* ---- writing ---- */

static void put_str(wb_bin_stream_t* s, const void* data, uint16_t len, uint16_t capacity) {
    /* Clipping before the write keeps the length on the wire equal to the bytes that follow it. An
       over-long string is shortened without notice to the caller. */
    if (len > capacity) len = capacity;
    wb_mach_data_write(s, data, len);
}

/* Consulted by both directions: the encoder writes nothing between header and checksum for these
   types, and vch_decode_msg refuses them, so a caller handles them from the header alone. */
static int has_no_body(uint8_t type) { return type == 14 || (type >= 18 && type <= 29); }

/* Uses a compact form in which sequence number, frame number and index take their short width
   whenever the value fits. The flags byte goes first because the reader needs it to know the width
   of the later fields. */
static void put_segment(wb_bin_stream_t* s, const vch_segment_t* g) {
    /* Each width is chosen separately: seq 70000 takes 4 bytes while frame 300 beside it takes 2.
       The count decides for the index as well, since a valid index is smaller than the count; 255
       segments use one byte for each, 256 use two. */
    int wide_seq = g->seq >= 65536u, wide_frame = g->frame >= 65536u, wide_index = g->count >= 256u;
    /* Doubling shifts pic_id past the lowest bit, and the mask cuts off what does not fit its
       field. A pic_id of 3 is stored as 6, and get_segment shifts it back. */
    uint8_t flags = (uint8_t)((g->key ? VCH_SEG_FLAG_KEY : 0) | ((g->pic_id * 2u) & VCH_SEG_FLAG_PIC_MASK));
    if (wide_seq) flags |= VCH_SEG_FLAG_WIDE_SEQ;
    if (wide_frame) flags |= VCH_SEG_FLAG_WIDE_FRAME;
    if (wide_index) flags |= VCH_SEG_FLAG_WIDE_INDEX;
    wb_mach_uint8_write(s, flags);
    wb_mach_uint8_write(s, g->codec);
    if (wide_seq)
        wb_mach_uint32_write(s, g->seq);
    else
        wb_mach_uint16_write(s, (uint16_t)g->seq);
    if (wide_frame)
        wb_mach_uint32_write(s, g->frame);
    else
        wb_mach_uint16_write(s, (uint16_t)g->frame);
    wb_mach_uint32_write(s, g->ts);
    if (wide_index) {
        wb_mach_uint16_write(s, g->index);
        wb_mach_uint16_write(s, g->count);
    } else {
        wb_mach_uint8_write(s, (uint8_t)g->index);
        wb_mach_uint8_write(s, (uint8_t)g->count);
    }
    put_str(s, g->payload, g->len, VCH_PAYLOAD_MAX);
    /* Follows the variable-length payload, so a reader has to consume the payload completely to
       find it. */
    wb_mach_uint16_write(s, g->fec_set);
}

/* In contrast to a segment, each field has a fixed width and no flags are needed. The parity block
   comes last, with its own length in front. */
static void put_fec(wb_bin_stream_t* s, const vch_fec_t* f) {
    wb_mach_uint16_write(s, f->set);
    wb_mach_uint8_write(s, f->rows);
    wb_mach_uint8_write(s, f->row_len);
    wb_mach_uint8_write(s, f->index);
    wb_mach_uint16_write(s, f->count);
    wb_mach_uint32_write(s, f->base);
    wb_mach_uint32_write(s, f->ts);
    wb_mach_uint8_write(s, f->pic_id);
    wb_mach_uint32_write(s, f->seq_xor);
    wb_mach_uint32_write(s, f->frame_xor);
    wb_mach_uint32_write(s, f->ts_xor);
    wb_mach_uint16_write(s, f->index_xor);
    wb_mach_uint16_write(s, f->count_xor);
    wb_mach_uint8_write(s, f->key_xor);
    wb_mach_uint8_write(s, f->codec_xor);
    wb_mach_uint8_write(s, f->pic_xor);
    wb_mach_uint16_write(s, f->len_xor);
    put_str(s, f->parity, f->parity_len, VCH_PAYLOAD_MAX);
}

/* The type alone determines how body is cast, so the caller must pass the record that belongs to
   it; a mismatch cannot be detected here. */
static void put_body(wb_bin_stream_t* s, uint8_t type, const void* body) {
    switch (type) {
        case VCH_CONNECT: {
            const vch_connect_t* b = (const vch_connect_t*)body;
            wb_mach_uint32_write(s, b->connect_time);
            put_str(s, b->token, b->token_len, VCH_TOKEN_CAPACITY);
            put_str(s, b->course, b->course_len, VCH_COURSE_CAPACITY);
            /* The group fields close the message, which lets the decoder accept a connect that
               ends after the course. */
            wb_mach_uint32_write(s, b->group_id);
            put_str(s, b->group, b->group_len, VCH_GROUP_CAPACITY);
            return;
        }
        case VCH_CONNECT_ACK:
        case VCH_DISCONNECT:
        case VCH_DISCONNECT_ACK: {
            const vch_words_t* b = (const vch_words_t*)body;
            wb_mach_uint32_write(s, b->first);
            wb_mach_uint32_write(s, b->second);
            return;
        }
        case VCH_PUBLISH: {
            const vch_publish_t* b = (const vch_publish_t*)body;
            wb_mach_uint32_write(s, b->first);
            wb_mach_uint32_write(s, b->uid);
            wb_mach_uint8_write(s, b->pic_id);
            wb_mach_uint32_write(s, b->reserved);
            wb_mach_uint16_write(s, b->param);
            return;
        }
        case VCH_PUBLISH_ACK:
        case VCH_RELEASE_ACK: {
            const vch_stream_ack_t* b = (const vch_stream_ack_t*)body;
            wb_mach_uint32_write(s, b->first);
            wb_mach_uint32_write(s, b->result);
            wb_mach_uint32_write(s, b->uid);
            wb_mach_uint8_write(s, b->pic_id);
            return;
        }
        case VCH_RELEASE:
        case VCH_FIR:
        case VCH_SUBSCRIBE:
        case VCH_SUBSCRIBE_ACK:
        case VCH_UNSUBSCRIBE:
        case VCH_UNSUBSCRIBE_ACK: {
            const vch_stream_ref_t* b = (const vch_stream_ref_t*)body;
            wb_mach_uint32_write(s, b->first);
            wb_mach_uint32_write(s, b->uid);
            wb_mach_uint8_write(s, b->pic_id);
            return;
        }
        case VCH_PING: {
            const vch_ping_t* b = (const vch_ping_t*)body;
            wb_mach_uint64_write(s, b->ts);
            wb_mach_uint32_write(s, b->reserved);
            return;
        }
        case VCH_PONG:
            wb_mach_uint64_write(s, ((const vch_pong_t*)body)->ts);
            return;
        case VCH_SEG:
            put_segment(s, (const vch_segment_t*)body);
            return;
        case VCH_SEG_ACK: {
            const vch_seg_ack_t* b = (const vch_seg_ack_t*)body;
            /* The clipped count is the one written, so it matches the numbers that follow and the
               reader finds the rate directly behind them. */
            uint16_t n = b->count > VCH_NACK_MAX ? VCH_NACK_MAX : b->count;
            wb_mach_uint32_write(s, b->uid);
            wb_mach_uint32_write(s, b->base);
            wb_mach_uint8_write(s, b->pic_id);
            wb_mach_uint16_write(s, n);
            for (uint16_t i = 0; i < n; ++i) wb_mach_uint32_write(s, b->seqs[i]);
            wb_mach_int32_write(s, b->rate);
            return;
        }
        case VCH_FEC:
            put_fec(s, (const vch_fec_t*)body);
            return;
        case VCH_PUBLISH_SCOPE: {
            const vch_scope_t* b = (const vch_scope_t*)body;
            wb_mach_uint32_write(s, b->seq);
            wb_mach_uint32_write(s, b->scope);
            return;
        }
        case VCH_PUBLISH_SCOPE_ACK: {
            const vch_scope_ack_t* b = (const vch_scope_ack_t*)body;
            wb_mach_uint32_write(s, b->seq);
            wb_mach_uint32_write(s, b->result);
            wb_mach_uint32_write(s, b->scope);
            return;
        }
        /* A type without a layout adds no bytes; its message consists of the header and, where the
           type calls for it, the checksum. */
        default:
            return;
    }
}

/* Replaces whatever the stream held. A NULL body is allowed and produces a message without one.
   Errors are not reported, as the function returns nothing. */
void vch_encode_msg(wb_bin_stream_t* stream, const vch_header_t* header, const void* body) {
    /* The message has to start at the beginning of buf, because the checksum below runs from there
       over all used bytes. */
    wb_bin_stream_rewind(stream, 1);
    wb_mach_uint32_write(stream, header->sid);
    wb_mach_uint8_write(stream, header->type);
    wb_mach_uint32_write(stream, header->rid);
    wb_mach_uint32_write(stream, header->uid);
    /* The fixed fields take 4 + 1 + 4 + 4 = 13 bytes and the extension 4 + 4 + 1 = 9 more. The
       type stands before them, so the reader can make the same decision. */
    if (header->type >= VCH_EXT_TYPE_MIN) {
        wb_mach_uint32_write(stream, header->ext1);
        wb_mach_uint32_write(stream, header->ext2);
        wb_mach_uint8_write(stream, header->ext3);
    }
    if (body && !has_no_body(header->type)) put_body(stream, header->type, body);
    /* Must come last, since it covers header and body as written. The call reads used before the
       four checksum bytes are appended, so they are not part of their own input. */
    if (header->type <= VCH_CRC_TYPE_MAX)
        wb_mach_uint32_write(stream, crc32(VCH_CRC_SEED, stream->buf, (size_t)stream->used));
}

/* ---- reading ---- */

/* Copies at most `capacity` bytes and skips the rest, so the fields after an over-long string are read
 * from their place; a string running past the datagram reads as empty. */
static uint16_t get_str(wb_bin_stream_t* s, void* dst, uint16_t capacity, int* truncated) {
    /* With capacity 8 and a length of 10 on the wire, 8 bytes are copied, 2 skipped, and truncated
       is set to 1. The caller may pass NULL for truncated if a shortened string is acceptable. */
    uint16_t len = 0;
    wb_mach_uint16_read(s, &len);
    /* The rest of the datagram is used up here so that later fields are not read from the middle
       of the string. dst is left untouched, which is why callers clear their record first. */
    if (wb_bin_stream_available_read(s) < len) {
        if (truncated) *truncated = 1;
        wb_mach_skip(s, wb_bin_stream_available_read(s));
        return 0;
    }
    uint16_t n = len < capacity ? len : capacity;
    wb_mach_block_read(s, dst, n);
    wb_mach_skip(s, (uint32_t)(len - n));
    if (truncated) *truncated = len > capacity;
    return n;
}

/* Leaves the read position at the body. The clearing gives ext1 to ext3 the value 0 for types
   without the extension. The result is 0 whatever the length of the datagram, so it says nothing
   about completeness. */
int vch_decode_header_no_crc(wb_bin_stream_t* stream, vch_header_t* header) {
    memset(header, 0, sizeof(*header));
    wb_mach_uint32_read(stream, &header->sid);
    wb_mach_uint8_read(stream, &header->type);
    wb_mach_uint32_read(stream, &header->rid);
    wb_mach_uint32_read(stream, &header->uid);
    if (header->type >= VCH_EXT_TYPE_MIN) {
        wb_mach_uint32_read(stream, &header->ext1);
        wb_mach_uint32_read(stream, &header->ext2);
        wb_mach_uint8_read(stream, &header->ext3);
    }
    return 0;
}

/* Verifies the checksum for the types that carry one; the others return 0 straight after the
   header fields. The header is already filled in when -1 is returned, so the result has to be
   looked at before using it. */
int vch_decode_header(wb_bin_stream_t* stream, vch_header_t* header) {
    uint64_t total = stream->used;
    vch_decode_header_no_crc(stream, header);
    if (header->type > VCH_CRC_TYPE_MAX) return 0;
    /* The first test ensures that the subtraction in the second cannot wrap. The second refuses a
       datagram whose header fields reach into the checksum, possible with the longer extended
       header: of 20 bytes, at most 16 may be header. */
    if (total < VCH_HEADER_BYTES + VCH_CRC_BYTES || stream->rsize > total - VCH_CRC_BYTES) return -1;
    uint32_t expected = wb_mach_get_4(stream->buf + total - VCH_CRC_BYTES);
    if (crc32(VCH_CRC_SEED, stream->buf, (size_t)(total - VCH_CRC_BYTES)) != expected) return -1;
    /* Cuts the checksum off the stream, so body reads and the check for optional connect fields
       see body bytes only. */
    wb_bin_stream_set_used_size(stream, total - VCH_CRC_BYTES);
    return 0;
}

/* Mirror of put_segment. The record is cleared first, so a reused one keeps nothing from its
   earlier contents. The fields are read to the end before their values are judged. */
static int get_segment(wb_bin_stream_t* s, vch_segment_t* g) {
    uint8_t flags = 0;
    memset(g, 0, sizeof(*g));
    wb_mach_uint8_read(s, &flags);
    g->key = (uint8_t)(flags & VCH_SEG_FLAG_KEY);
    g->pic_id = (uint8_t)((flags & VCH_SEG_FLAG_PIC_MASK) >> 1);
    wb_mach_uint8_read(s, &g->codec);
    if (flags & VCH_SEG_FLAG_WIDE_SEQ) {
        wb_mach_uint32_read(s, &g->seq);
    } else {
        /* The record's field is 32 bits wide, so the short form is read into a 16-bit local and
           then widened. */
        uint16_t v = 0;
        wb_mach_uint16_read(s, &v);
        g->seq = v;
    }
    if (flags & VCH_SEG_FLAG_WIDE_FRAME) {
        wb_mach_uint32_read(s, &g->frame);
    } else {
        uint16_t v = 0;
        wb_mach_uint16_read(s, &v);
        g->frame = v;
    }
    wb_mach_uint32_read(s, &g->ts);
    if (flags & VCH_SEG_FLAG_WIDE_INDEX) {
        wb_mach_uint16_read(s, &g->index);
        wb_mach_uint16_read(s, &g->count);
    } else {
        uint8_t index = 0, count = 0;
        wb_mach_uint8_read(s, &index);
        wb_mach_uint8_read(s, &count);
        g->index = index;
        g->count = count;
    }
    int bad = 0;
    g->len = get_str(s, g->payload, VCH_PAYLOAD_MAX, &bad);
    wb_mach_uint16_read(s, &g->fec_set);
    /* buffer_put allocates a frame's pointer array from count and stores at index, so an
       impossible pair is turned away here. An index of 4 with a count of 4 fails, the last valid
       index being 3. A clipped payload fails as well, because the frame could not be put together
       from it. */
    if (bad || g->count == 0 || g->count > VCH_FRAME_SEGMENTS_MAX || g->index >= g->count) return -1;
    return 0;
}

/* Reads the fields in the order put_fec writes them. */
static int get_fec(wb_bin_stream_t* s, vch_fec_t* f) {
    memset(f, 0, sizeof(*f));
    wb_mach_uint16_read(s, &f->set);
    wb_mach_uint8_read(s, &f->rows);
    wb_mach_uint8_read(s, &f->row_len);
    wb_mach_uint8_read(s, &f->index);
    wb_mach_uint16_read(s, &f->count);
    wb_mach_uint32_read(s, &f->base);
    wb_mach_uint32_read(s, &f->ts);
    wb_mach_uint8_read(s, &f->pic_id);
    wb_mach_uint32_read(s, &f->seq_xor);
    wb_mach_uint32_read(s, &f->frame_xor);
    wb_mach_uint32_read(s, &f->ts_xor);
    wb_mach_uint16_read(s, &f->index_xor);
    wb_mach_uint16_read(s, &f->count_xor);
    wb_mach_uint8_read(s, &f->key_xor);
    wb_mach_uint8_read(s, &f->codec_xor);
    wb_mach_uint8_read(s, &f->pic_xor);
    wb_mach_uint16_read(s, &f->len_xor);
    int bad = 0;
    f->parity_len = get_str(s, f->parity, VCH_PAYLOAD_MAX, &bad);
    /* Shortened parity is useless for recovery, so its length is cleared along with the failure
       result. */
    if (bad) {
        f->parity_len = 0;
        return -1;
    }
    return 0;
}

/* Expects the stream as a header function left it, and a record of the structure belonging to the
   type. Returns -1 for type 0, types past the last known one, types without a body and a NULL
   record; beyond that, only segments and FEC messages can fail on their contents. */
int vch_decode_msg(wb_bin_stream_t* stream, const vch_header_t* header, void* record) {
    uint8_t type = header->type;
    if (type == 0 || type > VCH_UNSUBSCRIBE_ACK || has_no_body(type) || !record) return -1;
    wb_bin_stream_t* s = stream;
    switch (type) {
        case VCH_CONNECT: {
            vch_connect_t* b = (vch_connect_t*)record;
            memset(b, 0, sizeof(*b));
            wb_mach_uint32_read(s, &b->connect_time);
            /* An over-long token is shortened and the message still accepted. Unlike the course it
               gets no terminator, so readers must go by token_len. */
            b->token_len = get_str(s, b->token, VCH_TOKEN_CAPACITY, NULL);
            b->course_len = get_str(s, b->course, VCH_COURSE_CAPACITY, NULL);
            /* course_len can equal VCH_COURSE_CAPACITY, so the array needs one byte beyond that
               capacity for the terminator. */
            b->course[b->course_len] = 0;
            /* Six bytes are the least the group fields occupy: 4 for the id and 2 for the length
               of an empty name. With fewer left, the connect is valid without a group and those
               fields stay 0 from the clearing above. */
            if (wb_bin_stream_available_read(s) < 6) return 0;
            wb_mach_uint32_read(s, &b->group_id);
            b->group_len = get_str(s, b->group, VCH_GROUP_CAPACITY, NULL);
            return 0;
        }
        case VCH_CONNECT_ACK:
        case VCH_DISCONNECT:
        case VCH_DISCONNECT_ACK: {
            vch_words_t* b = (vch_words_t*)record;
            wb_mach_uint32_read(s, &b->first);
            wb_mach_uint32_read(s, &b->second);
            return 0;
        }
        case VCH_PUBLISH: {
            vch_publish_t* b = (vch_publish_t*)record;
            wb_mach_uint32_read(s, &b->first);
            wb_mach_uint32_read(s, &b->uid);
            wb_mach_uint8_read(s, &b->pic_id);
            wb_mach_uint32_read(s, &b->reserved);
            wb_mach_uint16_read(s, &b->param);
            return 0;
        }
        case VCH_PUBLISH_ACK:
        case VCH_RELEASE_ACK: {
            vch_stream_ack_t* b = (vch_stream_ack_t*)record;
            wb_mach_uint32_read(s, &b->first);
            wb_mach_uint32_read(s, &b->result);
            wb_mach_uint32_read(s, &b->uid);
            wb_mach_uint8_read(s, &b->pic_id);
            return 0;
        }
        case VCH_PING: {
            vch_ping_t* b = (vch_ping_t*)record;
            wb_mach_uint64_read(s, &b->ts);
            wb_mach_uint32_read(s, &b->reserved);
            return 0;
        }
        case VCH_PONG:
            wb_mach_uint64_read(s, &((vch_pong_t*)record)->ts);
            return 0;
        case VCH_SEG:
            return get_segment(s, (vch_segment_t*)record);
        case VCH_SEG_ACK: {
            vch_seg_ack_t* b = (vch_seg_ack_t*)record;
            uint16_t n = 0;
            memset(b, 0, sizeof(*b));
            wb_mach_uint32_read(s, &b->uid);
            wb_mach_uint32_read(s, &b->base);
            wb_mach_uint8_read(s, &b->pic_id);
            wb_mach_uint16_read(s, &n);
            /* Limits the loop to what seqs can hold. If the wire announces VCH_NACK_MAX + 3
               numbers, the last three, 12 bytes, are passed over. */
            b->count = n > VCH_NACK_MAX ? VCH_NACK_MAX : n;
            for (uint16_t i = 0; i < b->count; ++i) wb_mach_uint32_read(s, &b->seqs[i]);
            /* The numbers beyond the limit are skipped, so the rate is read from its place. */
            wb_mach_skip(s, (uint32_t)(n - b->count) * 4u);
            wb_mach_int32_read(s, &b->rate);
            return 0;
        }
        case VCH_FEC:
            return get_fec(s, (vch_fec_t*)record);
        case VCH_PUBLISH_SCOPE: {
            vch_scope_t* b = (vch_scope_t*)record;
            wb_mach_uint32_read(s, &b->seq);
            wb_mach_uint32_read(s, &b->scope);
            return 0;
        }
        case VCH_PUBLISH_SCOPE_ACK: {
            vch_scope_ack_t* b = (vch_scope_ack_t*)record;
            wb_mach_uint32_read(s, &b->seq);
            wb_mach_uint32_read(s, &b->result);
            wb_mach_uint32_read(s, &b->scope);
            return 0;
        }
        /* Whatever passed the range check and has no case of its own is read in this form, so a
           new type with a different body needs its case above. */
        default: {
            /* VCH_RELEASE, VCH_FIR and the subscribe family share one body. */
            vch_stream_ref_t* b = (vch_stream_ref_t*)record;
            wb_mach_uint32_read(s, &b->first);
            wb_mach_uint32_read(s, &b->uid);
            wb_mach_uint8_read(s, &b->pic_id);
            return 0;
        }
    }
}

/* Returns string constants, never NULL, so the result can go straight into a log message and must
   not be freed. Types without a case, among them those has_no_body lists, give the fallback text. */
const char* vch_get_name(uint8_t type) {
    switch (type) {
        case VCH_CONNECT: return "VCH_CONNECT";
        case VCH_CONNECT_ACK: return "VCH_CONNECT_ACK";
        case VCH_DISCONNECT: return "VCH_DISCONNECT";
        case VCH_DISCONNECT_ACK: return "VCH_DISCONNECT_ACK";
        case VCH_PUBLISH: return "VCH_PUBLISH";
        case VCH_PUBLISH_ACK: return "VCH_PUBLISH_ACK";
        case VCH_RELEASE: return "VCH_RELEASE";
        case VCH_RELEASE_ACK: return "VCH_RELEASE_ACK";
        case VCH_PING: return "VCH_PING";
        case VCH_PONG: return "VCH_PONG";
        case VCH_SEG: return "VCH_SEG";
        case VCH_SEG_ACK: return "VCH_SEG_ACK";
        case VCH_FIR: return "VCH_FIR";
        case VCH_FEC: return "VCH_FEC";
        case VCH_PUBLISH_SCOPE: return "VCH_PUBLISH_SCOPE";
        case VCH_PUBLISH_SCOPE_ACK: return "VCH_PUBLISH_SCOPE_ACK";
        case VCH_SUBSCRIBE: return "VCH_SUBSCRIBE";
        case VCH_SUBSCRIBE_ACK: return "VCH_SUBSCRIBE_ACK";
        case VCH_UNSUBSCRIBE: return "VCH_UNSUBSCRIBE";
        case VCH_UNSUBSCRIBE_ACK: return "VCH_UNSUBSCRIBE_ACK";
        default: return "unknown message";
    }
}
