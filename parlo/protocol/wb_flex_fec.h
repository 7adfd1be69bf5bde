#pragma once
/* Flexible forward error correction of the video channel: segments are collected into sets laid out as
 * rows of consecutive segments; every row gets one XOR parity packet and, with strong protection, every
 * column too. The generator runs in the sender; the recovery side is offered by the library (exported)
 * and used by no receiver of this system. */
#include <stdint.h>

#include "parlo_export.h"
#include "wb_list.h"
#include "wb_skiplist.h"
#include "wb_vch_msg.h"

PARLO_BEGIN_DECLS

/* An open set older than this is dropped when the next segment arrives. */
#define FEC_SET_STALE_MS 2000
/* A set is closed once it is older than this, or holds at least FEC_SET_CLOSE_SEGMENTS. */
#define FEC_SET_CLOSE_MS 500
#define FEC_SET_CLOSE_SEGMENTS 6
/* Protection (in 1/256 of the segments) from which sets get the two-dimensional layout. */
#define FEC_TWO_DIM_PROTECTION 52
#define FEC_TWO_DIM_MIN_SEGMENTS 6
#define FEC_COLUMNS_MIN 3
#define FEC_COLUMNS_MAX 20
/* Row and column numbers must stay below the column bit of the parity index. */
#define FEC_INDEX_MAX 127
#define FEC_SENDER_GROWTH 32
#define FEC_RECEIVER_GROWTH 20

typedef struct flex_fec_sender_s {
    uint16_t set;
    uint8_t rows;
    uint8_t row_len;
    uint32_t base;
    int empty;
    int64_t open_ms; /* 0 when no set is open */
    vch_segment_t** segs;
    uint16_t count;
    uint32_t capacity;
    vch_segment_t** scratch;
    uint32_t scratch_capacity;
} flex_fec_sender_t;

flex_fec_sender_t* flex_fec_sender_create(void);
void flex_fec_sender_destroy(flex_fec_sender_t* generator);
void flex_fec_sender_reset(flex_fec_sender_t* generator);
void flex_fec_sender_add_segment(flex_fec_sender_t* generator, vch_segment_t* segment, int64_t now_ms);
/* Lays out the open set: 1 for the two-dimensional layout, 0 otherwise. */
int flex_fec_sender_num_packets(flex_fec_sender_t* generator, uint8_t protection);
/* When the open set is due, appends its parity records (heap vch_fec_t) to `list` and opens a new set. */
void flex_fec_sender_update(flex_fec_sender_t* generator, uint8_t protection, list_t* list, int64_t now_ms);
void flex_fec_sender_release(list_t* list);
/* One parity record over m segments; -1 when m <= 1 or a payload is over 900 bytes. */
int flex_fec_generate(vch_segment_t** segments, uint32_t m, vch_fec_t* parity);

/* Recovery. */
typedef struct flex_fec_receiver_s {
    uint16_t set;
    uint8_t row_len;
    uint8_t rows;
    uint32_t base;
    uint16_t count;
    int active;
    skiplist_t* segments; /* by sequence number; not owned */
    skiplist_t* parities; /* by parity index; owned */
    vch_segment_t** scratch;
    uint32_t scratch_capacity;
    uint32_t a, b, c;
} flex_fec_receiver_t;

/* Rebuilds the one missing segment of a row or column from its k present segments; 0, or -1. */
PARLO_API int flex_fec_recover(vch_segment_t** segments, uint32_t k, const vch_fec_t* parity, vch_segment_t* segment);
PARLO_API flex_fec_receiver_t* flex_fec_receiver_create(uint32_t a, uint32_t b, uint32_t c);
PARLO_API void flex_fec_receiver_desotry(flex_fec_receiver_t* receiver);
PARLO_API void flex_fec_receiver_reset(flex_fec_receiver_t* receiver);
PARLO_API int flex_fec_receiver_active(flex_fec_receiver_t* receiver, uint16_t set, uint8_t row_len, uint8_t rows,
                                       uint32_t base, uint16_t count);
/* 0 when every segment of the set is held, -1 otherwise. */
PARLO_API int flex_fec_receiver_full(flex_fec_receiver_t* receiver);
/* Records a received segment (kept by the caller) and appends the segments it lets the receiver rebuild
 * (heap vch_segment_t, the caller frees them) to `list`; 0, or -1 when refused. */
PARLO_API int flex_fec_receiver_on_segment(flex_fec_receiver_t* receiver, vch_segment_t* segment, list_t* list);
/* Takes a parity record (heap vch_fec_t, owned from now on) and returns the segment it lets the receiver
 * rebuild (heap, the caller frees it), or null. */
PARLO_API vch_segment_t* flex_fec_receiver_on_fec(flex_fec_receiver_t* receiver, vch_fec_t* parity);

PARLO_END_DECLS
