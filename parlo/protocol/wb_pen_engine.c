/*
 * Collects pen events in a linked list and turns them into packets: one flag byte, a two-byte
 * big-endian body length, then events that each carry a one-byte length. A put appends to the
 * list, and the tick or a direct flush drains it into e->packet; send_to_network then builds the
 * final bytes in e->out and passes them to the send callback. Parsing walks the same layout
 * backwards into events and uses no engine state. There is no locking, so calls that share an
 * engine have to be serialised by the caller.
 */
#include "wb_pen_engine.h"

#include <stdlib.h>
#include <string.h>
#include <zstd.h>

#include "wb_stream.h"
#include "wb_zone_log.h"

pen_engine_t* pen_engine_new_instance(const pen_engine_settings_t* settings, int enable_pack, int pack_level) {
    if (!settings) return NULL;
    pen_engine_t* e = (pen_engine_t*)calloc(1, sizeof(*e));
    if (!e) return NULL;
    /* Zero or an oversized limit falls back to PEN_MAX_PACKET: 0 and 1200 both give 900, while 500
       stays 500. The cap matters because packet and out are arrays of that size. */
    e->max_packet =
        settings->max_packet && settings->max_packet < PEN_MAX_PACKET ? settings->max_packet : PEN_MAX_PACKET;
    e->send = settings->send;
    e->ctx = settings->ctx;
    e->enable_pack = enable_pack & 0xFF;
    e->pack_level = pack_level;
    e->batch_ms = PEN_BATCH_INTERVAL_MS;
    return e;
}

/* Drops queued events without sending them. Settings, totals and both timers survive, so the
   engine can be used again right away. */
void pen_engine_reset_instance(pen_engine_t* e) {
    if (!e) return;
    while (e->head) {
        pen_event_node_t* n = e->head;
        e->head = n->next;
        free(n);
    }
    e->tail = NULL;
    e->queued = 0;
}

void pen_engine_free_instance(pen_engine_t* e) {
    if (!e) return;
    pen_engine_reset_instance(e);
    free(e);
}

void pen_engine_set_batch(pen_engine_t* e, uint64_t batch_ms) {
    if (e) e->batch_ms = batch_ms ? batch_ms : PEN_BATCH_INTERVAL_MS;
}

int pen_engine_put_data(pen_engine_t* e, uint32_t flag, const void* data, uint32_t len) {
    /* The 120-byte limit keeps an event inside the node's array and lets its length fit the single
       byte used in the node and on the wire. */
    if (!e || !data || len == 0 || len > MAX_PEN_EVENT_SIZE) return -1;
    pen_event_node_t* n = (pen_event_node_t*)malloc(sizeof(*n));
    if (!n) {
        zone_ext_log(ZONE_LOG_ERROR, "pen_engine_send_data: malloc memory for pen point failed");
        return -2;
    }
    n->next = NULL;
    /* Keeping just the lowest bit stops a caller's flag from setting PEN_ZSTD_BIT, which the
       receiver would take as a compressed body. */
    n->flag = (uint8_t)(flag & PEN_FLAG_BIT);
    n->len = (uint8_t)len;
    memcpy(n->data, data, len);
    if (e->tail)
        e->tail->next = n;
    else
        e->head = n;
    e->tail = n;
    e->queued++;
    e->total_event_count++;
    return 0;
}

/* Writes flags, length and the events (compressed when that pays) and hands the packet on. */
static void send_to_network(pen_engine_t* e, uint8_t flag, uint32_t body_len) {
    const uint8_t* body = e->packet;
    uint32_t len = body_len;
    uint8_t flags = flag;
    uint8_t packed[PEN_MAX_PACKET];
    /* The header counts towards the threshold: a 157-byte body makes 160 and is tried, a 156-byte
       body is sent as it is. */
    if (e->enable_pack && body_len + PEN_PACKET_HEADER >= PEN_PACK_MIN_BYTES) {
        /* The output capacity leaves room for the header. A result that does not fit comes back as
           a zstd error, and the plain body is sent instead. */
        size_t n = ZSTD_compress(packed, e->max_packet - PEN_PACKET_HEADER, e->packet, body_len, e->pack_level);
        if (!ZSTD_isError(n) && n < body_len) {
            e->total_packed_bytes += (uint32_t)(body_len - n);
            body = packed;
            len = (uint32_t)n;
            flags |= PEN_ZSTD_BIT;
        } else {
            zone_ext_log(ZONE_LOG_WARNING, "send_to_network: discard packed result, orig_len=%d, packed_len=%d",
                         (int)body_len, ZSTD_isError(n) ? -1 : (int)n);
        }
    }
    e->out[0] = flags;
    wb_mach_put_2(e->out + 1, (uint16_t)len);
    memcpy(e->out + PEN_PACKET_HEADER, body, len);
    /* e->out is overwritten by the next packet, so the bytes hold good for the duration of this
       call. The callback's result is ignored and the events are not queued again. */
    if (e->send) e->send(e->ctx, e->out, len + PEN_PACKET_HEADER);
}

/* Drains the list in arrival order. One packet carries one flag value, so a change of flag closes
   the current packet even when there is still room. */
void pen_engine_flush(pen_engine_t* e) {
    if (!e || !e->head) return;
    uint32_t used = 0;
    uint8_t flag = e->head->flag;
    while (e->head) {
        pen_event_node_t* n = e->head;
        uint32_t need = 1u + n->len;
        /* With a 900-byte limit, seven 120-byte events take 7 * 121 = 847 bytes; an eighth would
           make 3 + 847 + 121 = 971, so the seven go out first. The used > 0 test prevents an empty
           packet. */
        if (used > 0 && (n->flag != flag || PEN_PACKET_HEADER + used + need > e->max_packet)) {
            send_to_network(e, flag, used);
            used = 0;
        }
        flag = n->flag;
        e->packet[used] = n->len;
        memcpy(e->packet + used + 1, n->data, n->len);
        used += need;
        e->head = n->next;
        free(n);
    }
    e->tail = NULL;
    e->queued = 0;
    if (used > 0) send_to_network(e, flag, used);
}

void pen_engine_handle_tick(pen_engine_t* e, uint64_t now_ms) {
    if (!e) return;
    /* Both timers start at zero, so a first tick whose clock is already past the intervals logs
       and flushes at once. */
    if (now_ms - e->last_stat_ms >= PEN_STAT_INTERVAL_MS) {
        e->last_stat_ms = now_ms;
        zone_ext_log(ZONE_LOG_INFO, "pen_engine_stat_tick: total_packed_bytes=%u, total_event_count=%u",
                     e->total_packed_bytes, e->total_event_count);
    }
    if (now_ms - e->last_pack_ms < e->batch_ms) return;
    /* The timer restarts even if the queue is empty, so an event put just after an idle tick waits
       about one full interval. */
    e->last_pack_ms = now_ms;
    pen_engine_flush(e);
}

static void assertion_failed(const char* text) {
    zone_ext_log(ZONE_LOG_ERROR, "fatal error: %s: Assertion '%s' failed\n", "pen_engine_parse_data", text);
}

/* Events of one packet body; 0 when they end exactly at its end. */
static void parse_events(void* ctx, const uint8_t* p, const uint8_t* limit, pen_event_fn callback) {
    while (p < limit) {
        uint32_t evt_len = *p++;
        /* A length above the limit means the body cannot be followed any further, so the rest is
           given up. Events already passed to the callback stay delivered. A length of 0 is
           accepted and reported as an empty event. */
        if (evt_len > MAX_PEN_EVENT_SIZE) {
            assertion_failed("evt_len <= MAX_PEN_EVENT_SIZE");
            return;
        }
        if (p + evt_len > limit) break;
        if (callback) callback(ctx, p, evt_len);
        p += evt_len;
    }
    if (p != limit) assertion_failed("body_ptr == body_limit");
}

/* Accepts several packets back to back. The result is -1 for null data or a failed decompression;
   a body running past the input or a malformed event list is logged and still gives 0. */
int pen_engine_parse_data(pen_engine_t* e, void* ctx, const uint8_t* data, uint32_t len, pen_event_fn callback) {
    (void)e;
    if (!data) return -1;
    const uint8_t* p = data;
    const uint8_t* limit = data + len;
    uint8_t unpacked[PEN_MAX_PACKET];
    while (p + PEN_PACKET_HEADER <= limit) {
        uint8_t flags = p[0];
        uint32_t body_len = wb_mach_get_2(p + 1);
        const uint8_t* body = p + PEN_PACKET_HEADER;
        /* The whole body has to be present before it is read, as body_len comes from the input
           itself. */
        if (body + body_len > limit) {
            assertion_failed("body_limit <= limit");
            return 0;
        }
        p = body + body_len;
        if (flags & PEN_ZSTD_BIT) {
            /* The frame must declare its unpacked size, which ZSTD_compress records. Checking it
               first bounds the output by the unpacked buffer, and the size is compared again with
               what was really produced. */
            unsigned long long size = ZSTD_getFrameContentSize(body, body_len);
            if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size == 0 ||
                size > PEN_MAX_PACKET) {
                zone_ext_log(ZONE_LOG_ERROR,
                             "pen_engine_parse_data: parse pen decompress get size error, unpack_size=%d",
                             (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) ? -1 : (int)size);
                return -1;
            }
            size_t n = ZSTD_decompress(unpacked, sizeof(unpacked), body, body_len);
            if (ZSTD_isError(n) || n != size) {
                zone_ext_log(ZONE_LOG_ERROR,
                             "pen_engine_parse_data: parse pen decompress get size error, unpack_size=%d", (int)size);
                return -1;
            }
            parse_events(ctx, unpacked, unpacked + n, callback);
        } else {
            parse_events(ctx, body, body + body_len, callback);
        }
    }
    /* One or two bytes left over are too few for a header; they are logged and ignored. */
    if (p != limit)
        zone_ext_log(ZONE_LOG_ERROR, "pen_engine_parse_data: process pen data error, ptr=0x%x, limit=0x%x",
                     (unsigned)(p - data), (unsigned)len);
    return 0;
}
