#pragma once
/* Video channel ("vch") message codec: the 13-byte header (22 bytes for types 101 and above), the body
 * of every message type, and the CRC-32 trailer of types 49 and below. The session, the sender, the
 * receiver, the forward error correction and the loopback video server read and write messages only
 * through these functions. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

#define VCH_HEADER_BYTES 13
#define VCH_HEADER_EXT_BYTES 22
/* Types from this one up carry the three extension values in the header. */
#define VCH_EXT_TYPE_MIN 101
/* Types up to this one end with the checksum trailer. */
#define VCH_CRC_TYPE_MAX 49
#define VCH_CRC_BYTES 4
/* Seed of the checksum, shared with the video server. It only tells a datagram of this protocol from
 * stray traffic: anyone who knows it can forge a datagram, so it authenticates nothing. */
#define VCH_CRC_SEED 0x5C0FFEE5u
/* Session id of a session the server has not numbered yet. */
#define VCH_UNASSIGNED_SID 0xFFFFu

/* Field capacities of the bodies. */
#define VCH_TOKEN_CAPACITY 256
#define VCH_COURSE_CAPACITY 256
#define VCH_GROUP_CAPACITY 32
#define VCH_PAYLOAD_MAX 900
#define VCH_SEGMENT_ROOM 902
#define VCH_NACK_MAX 30
/* Segments of one frame at most: the sender never makes more, so a larger count is damage. */
#define VCH_FRAME_SEGMENTS_MAX 4096
#define VCH_PIC_MAX 3

/* VCH_SEG flag bits. */
#define VCH_SEG_FLAG_KEY 0x01u
#define VCH_SEG_FLAG_PIC_MASK 0x06u
#define VCH_SEG_FLAG_WIDE_INDEX 0x20u
#define VCH_SEG_FLAG_WIDE_FRAME 0x40u
#define VCH_SEG_FLAG_WIDE_SEQ 0x80u

/* Codec numbers of a frame. */
#define VCH_CODEC_H264 0
#define VCH_CODEC_H265 1

/* Bit of a parity index that marks a column. */
#define VCH_FEC_COLUMN_BIT 0x80u

enum vch_msg_type {
    VCH_CONNECT = 1,
    VCH_CONNECT_ACK = 2,
    VCH_DISCONNECT = 3,
    VCH_DISCONNECT_ACK = 4,
    VCH_PUBLISH = 5,
    VCH_PUBLISH_ACK = 6,
    VCH_RELEASE = 7,
    VCH_RELEASE_ACK = 8,
    VCH_PING = 9,
    VCH_PONG = 10,
    VCH_SEG = 11,
    VCH_SEG_ACK = 12,
    VCH_FIR = 13,
    VCH_FEC = 15,
    VCH_PUBLISH_SCOPE = 16,
    VCH_PUBLISH_SCOPE_ACK = 17,
    VCH_SUBSCRIBE = 30,
    VCH_SUBSCRIBE_ACK = 31,
    VCH_UNSUBSCRIBE = 32,
    VCH_UNSUBSCRIBE_ACK = 33
};

typedef struct vch_header_s {
    uint32_t sid;
    uint8_t type;
    uint32_t rid;
    uint32_t uid;
    uint32_t ext1;
    uint32_t ext2;
    uint8_t ext3;
} vch_header_t;

typedef struct vch_connect_s {
    uint32_t connect_time;
    uint16_t token_len;
    uint8_t token[VCH_TOKEN_CAPACITY];
    uint16_t course_len;
    char course[VCH_COURSE_CAPACITY + 1]; /* terminated after the copied bytes */
    uint32_t group_id;
    uint16_t group_len;
    uint8_t group[VCH_GROUP_CAPACITY];
} vch_connect_t;

/* VCH_CONNECT_ACK, VCH_DISCONNECT, VCH_DISCONNECT_ACK. */
typedef struct vch_words_s {
    uint32_t first;
    uint32_t second;
} vch_words_t;

typedef struct vch_publish_s {
    uint32_t first;
    uint32_t uid;
    uint8_t pic_id;
    uint32_t reserved;
    uint16_t param;
} vch_publish_t;

/* VCH_PUBLISH_ACK, VCH_RELEASE_ACK. */
typedef struct vch_stream_ack_s {
    uint32_t first;
    uint32_t result;
    uint32_t uid;
    uint8_t pic_id;
} vch_stream_ack_t;

/* VCH_RELEASE, VCH_FIR and the subscribe family. */
typedef struct vch_stream_ref_s {
    uint32_t first;
    uint32_t uid;
    uint8_t pic_id;
} vch_stream_ref_t;

typedef struct vch_ping_s {
    uint64_t ts;
    uint32_t reserved;
} vch_ping_t;

typedef struct vch_pong_s {
    uint64_t ts;
} vch_pong_t;

/* The decoded VCH_SEG and the sender's stored segment. */
typedef struct vch_segment_s {
    uint32_t seq;
    uint32_t frame;
    uint32_t ts;
    uint8_t key;
    uint8_t codec;
    uint8_t pic_id;
    uint16_t index;
    uint16_t count;
    uint16_t fec_set;
    int64_t last_send_ms; /* sender only */
    uint32_t trans_id;    /* sender only */
    uint16_t len;
    uint8_t payload[VCH_SEGMENT_ROOM];
} vch_segment_t;

typedef struct vch_seg_ack_s {
    uint32_t uid;
    uint32_t base;
    uint8_t pic_id;
    uint16_t count;
    uint32_t seqs[VCH_NACK_MAX];
    int32_t rate;
} vch_seg_ack_t;

/* The decoded VCH_FEC and the generator's output. */
typedef struct vch_fec_s {
    uint16_t set;
    uint8_t rows;
    uint8_t row_len;
    uint8_t index;
    uint16_t count;
    uint32_t base;
    uint32_t ts;
    uint8_t pic_id;
    uint32_t seq_xor;
    uint32_t frame_xor;
    uint32_t ts_xor;
    uint16_t index_xor;
    uint16_t count_xor;
    uint8_t key_xor;
    uint8_t codec_xor;
    uint8_t pic_xor;
    uint16_t len_xor;
    uint16_t parity_len;
    uint8_t parity[VCH_PAYLOAD_MAX];
} vch_fec_t;

typedef struct vch_scope_s {
    uint32_t seq;
    uint32_t scope;
} vch_scope_t;

typedef struct vch_scope_ack_s {
    uint32_t seq;
    uint32_t result;
    uint32_t scope;
} vch_scope_ack_t;

/* Room for the body of any type. */
typedef union vch_msg_body_u {
    vch_connect_t connect;
    vch_words_t words;
    vch_publish_t publish;
    vch_stream_ack_t stream_ack;
    vch_stream_ref_t stream;
    vch_ping_t ping;
    vch_pong_t pong;
    vch_segment_t seg;
    vch_seg_ack_t seg_ack;
    vch_fec_t fec;
    vch_scope_t scope;
    vch_scope_ack_t scope_ack;
} vch_msg_body_t;

/* Rewinds the stream and writes header, body (none for types without one) and, for types up to 49,
 * the checksum. A body field longer than its capacity is cut to it. */
void vch_encode_msg(wb_bin_stream_t* stream, const vch_header_t* header, const void* body);
/* Reads the header of the datagram held in the stream. 0 when the type needs no checksum or the last
 * four bytes match it (the trailer is then taken off the readable bytes), -1 otherwise. */
int vch_decode_header(wb_bin_stream_t* stream, vch_header_t* header);
/* The same header fields without the checksum test (recorded entries carry none to check). */
int vch_decode_header_no_crc(wb_bin_stream_t* stream, vch_header_t* header);
/* Reads the body of the header's type. 0 for every type with a body; -1 for types without one and
 * unknown types, for a VCH_FEC whose parity is over 900 bytes or runs past the datagram, and for a
 * VCH_SEG whose payload does, whose count is 0 or over 4096, or whose index is not below its count. */
int vch_decode_msg(wb_bin_stream_t* stream, const vch_header_t* header, void* record);
const char* vch_get_name(uint8_t type);

PARLO_END_DECLS
