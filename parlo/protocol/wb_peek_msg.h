#pragma once
/* Peek message codec: the 13-byte header and the bodies of the eight message types of the thumbnail
 * stream. Messages travel over TCP, each behind a u32 big-endian length. The peek session and the
 * loopback peek server read and write messages only through these functions. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_stream.h"

PARLO_BEGIN_DECLS

#define PK_HEADER_BYTES 13
/* Bytes of the length in front of every message. */
#define PK_LENGTH_BYTES 4
/* A framed length above this one is a broken stream. */
#define PK_MESSAGE_MAX 10240
/* Field capacities of the bodies. */
#define PK_ACCESS_CAPACITY 128
#define PK_PAYLOAD_MAX 900
#define PK_SPEAKERS_MAX 100

/* PK_DATA flag bits. */
#define PK_DATA_FLAG_KEY 0x01u
#define PK_DATA_FLAG_WIDE_INDEX 0x20u
#define PK_DATA_FLAG_WIDE_FRAME 0x40u
#define PK_DATA_FLAG_WIDE_SEQ 0x80u

/* Codec numbers of a thumbnail. */
#define PK_CODEC_H264 0
#define PK_CODEC_H265 1

enum pk_msg_type {
    PK_CONNECT = 0x81,
    PK_CONNECT_ACK = 0x82,
    PK_PING = 0x83,
    PK_PONG = 0x84,
    PK_DATA = 0x90,
    PK_STOP = 0x91,
    PK_IGNORE = 0x92,
    PK_SUB = 0x93
};

typedef struct pk_header_s {
    uint32_t flag; /* 0 from the client */
    uint8_t type;
    uint32_t rid; /* room of a PK_DATA or PK_STOP; 0 from the client */
    uint32_t uid; /* speaker of a PK_DATA or PK_STOP; 0 from the client */
} pk_header_t;

typedef struct pk_connect_s {
    uint32_t uid; /* viewer */
    int32_t num;
    uint16_t access_len;
    char access[PK_ACCESS_CAPACITY + 1]; /* always terminated */
    uint8_t count;
    uint32_t uids[PK_SPEAKERS_MAX];
} pk_connect_t;

typedef struct pk_data_s {
    uint8_t flags; /* only the key bit is the writer's; the width bits follow from the values */
    uint32_t seq;
    uint32_t frame;
    uint32_t ts;
    uint16_t index;
    uint16_t count;
    uint16_t size;
    uint8_t data[PK_PAYLOAD_MAX];
    uint8_t codec;
} pk_data_t;

typedef struct pk_sub_s {
    uint8_t flush;
    uint8_t count;
    uint32_t uids[PK_SPEAKERS_MAX];
} pk_sub_t;

/* The body of any message: the member the header's type names. PK_CONNECT_ACK, PK_PING, PK_PONG and
 * PK_IGNORE carry one u32 (`value`); PK_STOP carries none. */
typedef union pk_body_u {
    pk_connect_t connect;
    pk_data_t data;
    pk_sub_t sub;
    uint32_t value;
} pk_body_t;

/* Writes the header and the body of `header->type` at the stream's write position; -1 for an unknown
 * type or a field over its capacity (nothing is written then). */
int pk_encode_msg(wb_bin_stream_t* stream, const pk_header_t* header, const pk_body_t* body);
/* Reads the header; a message shorter than a header leaves zeros in it. Always 0. */
int pk_decode_header(wb_bin_stream_t* stream, pk_header_t* header);
/* Reads the body of `header->type`: 0 for PK_CONNECT, PK_CONNECT_ACK, PK_PING, PK_PONG and PK_DATA; -1
 * for every other type (PK_IGNORE and PK_SUB are read all the same) and for a body that is cut short or
 * whose payload is over its capacity. */
int pk_decode_msg(wb_bin_stream_t* stream, const pk_header_t* header, pk_body_t* body);
/* The server's reading: 0 for every well-formed body of a known type. */
int pk_decode_body(wb_bin_stream_t* stream, const pk_header_t* header, pk_body_t* body);
const char* pk_get_name(uint8_t type);
/* Order of speaker uids (the speaker map's keys). */
int peek_id_compare(uint64_t a, uint64_t b);

PARLO_END_DECLS
