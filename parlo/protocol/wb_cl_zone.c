/*
 * Runs one room on top of the transport: it turns application requests into messages and incoming
 * messages into events. Requests enter through zone_process_element and mostly leave as ordered
 * messages; decoded messages return through trans_dispatch_cb into zone_process_msg, which passes
 * connection and media traffic to their own modules and reports most of the rest with zone_notify.
 * Pen data takes a separate route, through the pen engine and the reliable window in both
 * directions. Synchronisation pages and blobs are gathered from segments in buffers the room owns.
 * zone_hearbeat has to be called regularly, with times from the room's clock, to drive the timers.
 */
#include "wb_cl_zone.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zstd.h>

#include "wb_zone_log.h"

/* ---- names for logs ---- */

const char* identity_name(uint32_t identity) {
    switch (identity) {
        case ezone_unknown:
            return "ezone_unknown";
        case ezone_observer:
            return "ezone_observer";
        case ezone_student:
            return "ezone_student";
        case ezone_teacher:
            return "ezone_teacher";
        case ezone_admin:
            return "ezone_admin";
        default:
            return "unknow identity";
    }
}

/* The result is either a constant string or buf, so buf has to outlive the use of the returned
   pointer. The low byte alone selects the name; roomstat_string prints the bits above it as the
   limit: 0x1203 gives [DISCUSSING] and 0012. */
const char* zonemode_name(uint32_t mode, char* buf, uint32_t size) {
    switch (mode & 0xFF) {
        case 1:
            return "[SUPERVISOR]";
        case 2:
            return "[LECTURE]";
        case 3:
            return "[DISCUSSING]";
        case 4:
            return "[LIVE]";
        default:
            snprintf(buf, size, "[UNKNOWN]: %u", (unsigned)(mode & 0xFF));
            return buf;
    }
}

const char* zonestate_name(uint32_t state) {
    switch (state) {
        case 1:
            return "[idle]";
        case 2:
            return "[normal]";
        case 3:
            return "[locked]";
        default:
            return "[unknown]";
    }
}

const char* roomstat_string(uint32_t zid, uint32_t mode, uint32_t state, char* buf, uint32_t size) {
    char m[64];
    snprintf(buf, size, "zid: %d, mode: %s, limit: %04x, state: %s, ", (int)zid, zonemode_name(mode, m, sizeof(m)),
             (unsigned)(mode >> 8), zonestate_name(state));
    return buf;
}

/* Bit 0 is the mic flag and bit 7 the second stage bit; 0x41 prints mic: 1 and pen: 1 with the
   rest 0. */
const char* usrstate_bit_string(uint32_t s, char* buf, uint32_t size) {
    snprintf(buf, size, "mic: %d, stage: %d, chat: %d, kick: %d, auth: %d, head: %d, pen: %d,stage_bit2: %d",
             (int)(s & 1), (int)((s >> 1) & 1), (int)((s >> 2) & 1), (int)((s >> 3) & 1), (int)((s >> 4) & 1),
             (int)((s >> 5) & 1), (int)((s >> 6) & 1), (int)((s >> 7) & 1));
    return buf;
}

/* ---- timers ---- */

uint64_t zone_connect_timeout_us(const zone_t* r) {
    /* A zero in timing stands for the built-in default, here and in the three getters below, so a
       cleared zone_timing_t means defaults for all four. */
    return r->timing.connect_timeout_us ? r->timing.connect_timeout_us : CONNECTOR_CONNECT_TIMEOUT_US;
}
uint64_t zone_ping_interval_us(const zone_t* r) {
    return r->timing.ping_interval_us ? r->timing.ping_interval_us : CONNECTOR_PING_INTERVAL_US;
}
uint64_t zone_disconnect_timeout_us(const zone_t* r) {
    return r->timing.disconnect_timeout_us ? r->timing.disconnect_timeout_us : CONNECTOR_DISCONNECT_TIMEOUT_US;
}
uint64_t zone_report_interval_us(const zone_t* r) {
    return r->timing.report_interval_us ? r->timing.report_interval_us : ZONE_REPORT_INTERVAL_US;
}

/* Replaces the time source in the room, the three transport channels and the connector, which hold
   clock pointers of their own. Stored times are taken anew, because a difference between readings
   of two clocks means nothing. A null clock restores su_monotonic_time. */
void zone_set_clock(zone_t* room, su_clock_fn clock) {
    if (!room) return;
    room->clock = clock ? clock : su_monotonic_time;
    room->start_ms = room->clock() / 1000;
    room->last_report_us = room->clock();
    room->trans->sender->now = room->clock;
    room->trans->send_window->now = room->clock;
    room->trans->recv_window->now = room->clock;
    if (room->connector) {
        room->connector->router.clock = room->clock;
        room->connector->last_us = room->clock();
    }
}

uint64_t zone_now_us(const zone_t* room) { return room->clock(); }

uint64_t zone_elapsed_ms(const zone_t* room) {
    uint64_t now_ms = room->clock() / 1000;
    /* A clock that reads earlier than start_ms gives 0 rather than a huge unsigned difference. */
    return now_ms > room->start_ms ? now_ms - room->start_ms : 0;
}

void zone_set_timing(zone_t* room, const zone_timing_t* timing) {
    if (!room) return;
    if (timing)
        room->timing = *timing;
    else
        memset(&room->timing, 0, sizeof(room->timing));
    /* The batch time has to be handed to the pen engine; the getters above read their values from
       timing on each call. */
    pen_engine_set_batch(room->pen, room->timing.pen_batch_ms);
}

/* Callers pass records from their own stack or from buffers freed or reused soon after, so the
   callback must copy what it wants to keep. Without a callback events are dropped. */
void zone_notify(zone_t* room, int code, uint32_t arg, const void* record) {
    if (room->notify) room->notify(code, arg, record);
}

/* ---- pen delivery ---- */

typedef struct pen_ctx_s {
    /* Carried through the pen engine's parser so that one callback can report both live pen data
       and synchronised pages, each under its own event code and arg. */
    zone_t* room;
    uint32_t uid;
    int code;
    uint32_t arg;
} pen_ctx_t;

static void report_pen_event(void* ctx, const uint8_t* data, uint32_t len) {
    pen_ctx_t* c = (pen_ctx_t*)ctx;
    zone_evt_pen_t rec = {c->uid, (uint16_t)len, data};
    c->room->stats.pen_received++;
    zone_notify(c->room, c->code, c->arg, &rec);
}

void zone_deliver_pen(zone_t* room, const uint8_t* data, uint32_t len, uint32_t from_uid) {
    pen_ctx_t ctx = {room, from_uid, ZONE_EVT_PEN, 0};
    pen_engine_parse_data(room->pen, &ctx, data, len, report_pen_event);
}

static void trans_pen_cb(void* user, const uint8_t* data, uint32_t len, uint32_t from_uid) {
    zone_deliver_pen((zone_t*)user, data, len, from_uid);
}

static void trans_dispatch_cb(void* user, zone_header_t* header, zone_msg_body_t* body) {
    zone_process_msg((zone_t*)user, header, body);
}

static int pen_send_cb(void* ctx, const uint8_t* packet, uint32_t len) {
    return zone_send_pen((zone_t*)ctx, packet, len);
}

/* Redundancy is switched on by state 1; any other state leaves it as it is, so nothing here
   switches it off. */
static void qos_cb(void* room, int state) {
    if (state == 1) ((zone_t*)room)->host.redundancy = 1;
}

/* ---- lifecycle ---- */

static void free_sync(zone_sync_buf_t* b) {
    free(b->buf);
    /* Clearing the pointer with the counters makes a second call a no-op and lets the next first
       segment allocate afresh. */
    memset(b, 0, sizeof(*b));
}

/* Drops half-received blobs without an event. The data shares one allocation with the
   zone_evt_blob_t, so a single free releases both. */
static void free_blobs(zone_t* room) {
    while (room->blobs) {
        zone_blob_recv_t* b = room->blobs;
        room->blobs = b->next;
        free(b->blob);
        free(b);
    }
    room->blob_count = 0;
}

zone_t* zone_create(int enable_pack, int pack_level) {
    zone_t* room = (zone_t*)calloc(1, sizeof(*room));
    if (!room) return NULL;
    /* Set before anything that reads the time: start_ms and zone_now_us call through this pointer. */
    room->clock = su_monotonic_time;
    room->start_ms = room->clock() / 1000;
    room->identity = ZONE_DEFAULT_IDENTITY;
    room->trans = trans_create();
    if (!room->trans) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_create: create trans failed!");
        free(room);
        return NULL;
    }
    trans_set_callbacks(room->trans, trans_dispatch_cb, trans_pen_cb, room);
    pen_engine_settings_t settings = {PEN_MAX_PACKET, pen_send_cb, room};
    room->pen = pen_engine_new_instance(&settings, enable_pack, pack_level);
    /* Stops at the first step that fails; the members of later steps are then still zero from
       calloc when zone_destroy runs. */
    int ok = room->pen && connector_create(room) == 0 && wb_bin_stream_init(&room->scratch) == 0 &&
             init_host_state(&room->host) == 0;
    if (!ok) {
        zone_destroy(room);
        return NULL;
    }
    for (int i = 0; i < MEDIA_PLAYERS; ++i) init_player_state(&room->players[i]);
    qos_init(&room->qos, qos_cb, room);
    room->last_report_us = zone_now_us(room);
    return room;
}

void zone_destroy(zone_t* room) {
    if (!room) return;
    trans_destroy(room->trans);
    connector_destroy(room);
    destory_host_state(&room->host);
    for (int i = 0; i < MEDIA_PLAYERS; ++i) destory_player_state(&room->players[i]);
    qos_destory(&room->qos);
    free_sync(&room->sync_pen);
    free_sync(&room->sync_kv);
    free_blobs(room);
    pen_engine_free_instance(room->pen);
    trans_log_destory(room->log);
    if (room->scratch.buf) wb_bin_stream_destroy(&room->scratch);
    free(room);
}

/* Returns the room to idle for another connection while the transport, pen engine, callbacks,
   clock and timing are kept. */
void zone_reset(zone_t* room) {
    if (!room) return;
    connector_reset(room);
    qos_reset(&room->qos);
    reset_host_state(&room->host);
    for (int i = 0; i < MEDIA_PLAYERS; ++i) reset_player_state(&room->players[i]);
    room->uid = 0;
    room->identity = ZONE_DEFAULT_IDENTITY;
    room->zid = 0;
    room->state = zone_idle;
    room->own_loss = room->loss = 0;
    room->last_report_us = zone_now_us(room);
    /* Acknowledgements of the old session will not come, and a sending flag left set would make
       zone_send_blob answer -2 from then on. */
    memset(&room->blob_send, 0, sizeof(room->blob_send));
    /* The transport holds the same pointer and uses it in trans_process, so it is detached before
       the log is destroyed. */
    room->trans->log = NULL;
    trans_log_destory(room->log);
    room->log = NULL;
    pen_engine_reset_instance(room->pen);
    free_blobs(room);
    free_sync(&room->sync_pen);
    free_sync(&room->sync_kv);
    zone_ext_log(ZONE_LOG_INFO, "zone_reset: zone_state=zone_idle");
}

/* ---- sending ---- */

static wb_send_event_t* new_msg(zone_t* room, uint16_t id) { return trans_new_order_msg(room->trans, id); }

/* The event belongs to the transport after this call, whether it succeeds or not. */
static int send_msg(zone_t* room, wb_send_event_t* ev) { return trans_send_order(room->trans, ev, 0, NULL); }

int zone_updown_mic(zone_t* room, int up) {
    int r = send_msg(room, new_msg(room, up ? ZONE_UP_MIC : ZONE_DOWN_MIC));
    zone_ext_log(ZONE_LOG_INFO, up ? "zone_updown_mic: send ZONE_UP_MIC" : "zone_updown_mic: send ZONE_DOWN_MIC");
    return r;
}

static int send_message(zone_t* room, uint16_t id, const zone_elem_text_t* t, uint32_t group_id) {
    wb_send_event_t* ev = new_msg(room, id);
    zone_message_t* m = &ev->body.message;
    m->from = room->uid;
    m->to = t->to;
    m->priority = t->priority;
    m->text.len = t->len > sizeof(t->data) ? (uint16_t)sizeof(t->data) : t->len;
    memcpy(m->text.data, t->data, m->text.len);
    m->group_id = group_id;
    return send_msg(room, ev);
}

int zone_send_text(zone_t* room, const zone_elem_text_t* t) {
    int r = send_message(room, ZONE_MESSAGE, t, 0);
    zone_ext_log(ZONE_LOG_INFO, "zone_send_text: send ZONE_MESSAGE");
    return r;
}

int zone_send_chat(zone_t* room, const zone_elem_text_t* t) {
    int r = send_message(room, ZONE_CHAT_MESSAGE, t, t->group_id);
    zone_ext_log(ZONE_LOG_INFO, "zone_send_chat: send ZONE_CHAT_MESSAGE");
    return r;
}

int zone_set_ctrl(zone_t* room, uint32_t op, uint32_t uid, uint32_t state) {
    wb_send_event_t* ev = new_msg(room, ZONE_CTRL);
    ev->body.ctrl.op = (uint8_t)op;
    ev->body.ctrl.uid = uid;
    ev->body.ctrl.state = state;
    char bits[512];
    zone_ext_log(ZONE_LOG_INFO, "zone_set_ctrl: send ZONE_CTRL, op=%d, uid=%d, state=%s", (int)op, (int)uid,
                 usrstate_bit_string(state, bits, sizeof(bits)));
    return send_msg(room, ev);
}

int zone_send_publish(zone_t* room, const void* data, uint32_t len) {
    wb_send_event_t* ev = new_msg(room, ZONE_PUBLISH);
    /* Clipped before the narrowing to 16 bits, so an oversized len cannot wrap to a small one; the
       excess is dropped. */
    ev->body.publish.data.len = (uint16_t)(len > ZONE_PUBLISH_CAPACITY ? ZONE_PUBLISH_CAPACITY : len);
    memcpy(ev->body.publish.data.data, data, ev->body.publish.data.len);
    zone_ext_log(ZONE_LOG_INFO, "zone_send_publish: send ZONE_PUBLISH");
    return send_msg(room, ev);
}

static int send_kv(zone_t* room, const zone_elem_kv_t* kv) {
    wb_send_event_t* ev = new_msg(room, ZONE_KV_OP);
    ev->body.kv.key = kv->key;
    /* value only tells set from delete; the bytes come from copy. A non-null value with len 0
       therefore sets an empty value and does not delete the key. */
    if (kv->value) {
        ev->body.kv.op = KV_OP_SET;
        ev->body.kv.value.len = (uint16_t)(kv->len > ZONE_KV_VALUE_CAPACITY ? ZONE_KV_VALUE_CAPACITY : kv->len);
        memcpy(ev->body.kv.value.data, kv->copy, ev->body.kv.value.len);
    } else {
        ev->body.kv.op = KV_OP_DEL;
        ev->body.kv.value.len = 0;
    }
    return send_msg(room, ev);
}

static int send_atomicid(zone_t* room, uint8_t type, uint32_t count) {
    wb_send_event_t* ev = new_msg(room, ZONE_ATOMICID_REQ);
    ev->body.atomic_req.type = type;
    ev->body.atomic_req.count = count;
    zone_ext_log(ZONE_LOG_INFO, "zone_send_atomicid_req: send ZONE_ATOMICID_REQ, type=%d, count=%d", (int)type,
                 (int)count);
    return send_msg(room, ev);
}

/* Entry point for application requests. The return value is that of the function behind each type;
   a null argument or an unknown type gives -1. */
int zone_process_element(zone_t* room, const zone_element_t* el) {
    if (!room || !el) return -1;
    switch (el->type) {
        case ZONE_ELEM_ENTER:
            return connector_start(room, &el->u.enter);
        case ZONE_ELEM_LEAVE:
            return connector_stop(room);
        case ZONE_ELEM_FREE:
            zone_reset(room);
            return 0;
        case ZONE_ELEM_UP_MIC:
        case ZONE_ELEM_DOWN_MIC:
            return zone_updown_mic(room, el->type == ZONE_ELEM_UP_MIC);
        case ZONE_ELEM_START_RECORD:
        case ZONE_ELEM_STOP_RECORD:
        case ZONE_ELEM_START_PLAYER:
        case ZONE_ELEM_STOP_PLAYER:
            /* Outside zone_normal, record and player requests are ignored and still count as
               success. */
            if (room->state != zone_normal) return 0;
            return media_manager_process_element(room, el);
        case ZONE_ELEM_TEXT:
            return zone_send_text(room, &el->u.text);
        case ZONE_ELEM_CTRL:
            return zone_set_ctrl(room, el->u.ctrl.op, el->u.ctrl.uid, el->u.ctrl.state);
        case ZONE_ELEM_PUBLISH:
            return zone_send_publish(room, el->u.publish.data, el->u.publish.len);
        case ZONE_ELEM_KV:
            return send_kv(room, &el->u.kv);
        case ZONE_ELEM_CHAT:
            return zone_send_chat(room, &el->u.text);
        case ZONE_ELEM_ATOMIC_ID:
            return send_atomicid(room, el->u.atomic.type, el->u.atomic.count);
        default:
            return -1;
    }
}

/* ---- blobs ---- */

int zone_send_blob(zone_t* room, uint32_t to_uid, uint16_t token, const void* data, uint32_t len) {
    if (!room || !room->trans) return -1;
    if (len < 1 || len > ZONE_BLOB_MAX_BYTES || !data) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_send_blob: blob data len error: len=%d, limit=%d", (int)len,
                     (int)ZONE_BLOB_MAX_BYTES);
        return -1;
    }
    zone_blob_send_t* b = &room->blob_send;
    /* Rounded up: one byte more than a full segment makes 2 segments. */
    const uint32_t segs = (len + ZONE_BLOB_SEGMENT - 1) / ZONE_BLOB_SEGMENT;
    /* Skipped on a stopped transport, where a send_msg below fails with -1 instead. */
    if (room->trans->started && !order_sender_has_room(room->trans->sender, segs)) {
        /* All or nothing: a blob cut short would never complete at the peer. */
        zone_ext_log(ZONE_LOG_WARNING, "zone_send_blob: ordered channel full, to=%d, token=%d, len=%d refused",
                     (int)to_uid, (int)token, (int)len);
        return ORDER_PUT_FULL;
    }
    /* blob_send tracks one outgoing blob at a time; its flag is cleared by the last
       acknowledgement, a failed send or a room reset. */
    if (b->sending) {
        zone_ext_log(ZONE_LOG_WARNING, "zone_send_blob: previous blob is sending, to=%d, token=%d, len=%d", (int)b->to,
                     (int)b->token, (int)b->len);
        return -2;
    }
    memset(b, 0, sizeof(*b));
    b->sending = 1;
    b->to = to_uid;
    b->token = token;
    b->len = len;
    b->segs = (len + ZONE_BLOB_SEGMENT - 1) / ZONE_BLOB_SEGMENT;
    const uint8_t* p = (const uint8_t*)data;
    for (uint32_t i = 0; i < b->segs; ++i) {
        wb_send_event_t* ev = new_msg(room, ZONE_BLOB_DATA);
        zone_blob_seg_t* s = &ev->body.blob;
        s->from = room->uid;
        s->to = to_uid;
        s->token = token;
        s->total = (uint16_t)b->segs;
        s->index = (uint16_t)i;
        uint32_t off = i * ZONE_BLOB_SEGMENT;
        s->seg.len = (uint16_t)(len - off < ZONE_BLOB_SEGMENT ? len - off : ZONE_BLOB_SEGMENT);
        memcpy(s->seg.data, p + off, s->seg.len);
        if (send_msg(room, ev) != 0) {
            b->sending = 0;
            return -1;
        }
        /* Segments take consecutive ordered ids, so the blob owns [first_cid, end_cid). With 3
           segments from id 40, end_cid is 43 and an acknowledgement of 41 belongs to segment 1. */
        if (i == 0) b->first_cid = ev->header.cid;
        if (i + 1 == b->segs) b->end_cid = ev->header.cid + 1;
    }
    zone_ext_log(ZONE_LOG_INFO, "zone_send_blob: token=%d, len=%d", (int)token, (int)len);
    return 0;
}

/* One acknowledged ordered id; 1 when it belonged to the blob being sent. */
static int count_blob_ack(zone_t* room, uint32_t cid) {
    zone_blob_send_t* b = &room->blob_send;
    if (!b->sending || cid < b->first_cid || cid >= b->end_cid) return 0;
    uint32_t i = cid - b->first_cid;
    /* A repeated acknowledgement must not count twice, yet still returns 1 so that the caller does
       not pass it to the signal log. */
    if (b->bitmap[i / 8] & (1u << (i % 8))) return 1;
    b->bitmap[i / 8] |= (uint8_t)(1u << (i % 8));
    b->acked++;
    uint32_t progress = b->acked * 100 / b->segs;
    /* An event is raised when progress enters another ten-percent band. With 30 segments the third
       acknowledgement gives 10 and an event, the fourth 13 and none, the sixth 20 and the next
       event. */
    if (progress / 10 != b->last_progress / 10) {
        zone_evt_progress_t rec = {0, b->to, b->token, progress, b->len};
        zone_notify(room, ZONE_EVT_BLOB_PROGRESS, 0, &rec);
        b->last_progress = progress;
    }
    if (progress >= 100) b->sending = 0;
    return 1;
}

/* Collects the segments of an incoming blob. Unfinished blobs are kept in a list on the room and
   matched by sender and token, so blobs from several senders can arrive interleaved. */
static void process_blob_seg(zone_t* room, const zone_header_t* h, const zone_blob_seg_t* seg) {
    (void)h;
    zone_ext_log(ZONE_LOG_DEBUG,
                 "zone_process_blob_seg: recv ZONE_BLOB_DATA from %u, token=%d, total_segs=%d, cur_idx=%d", seg->from,
                 (int)seg->token, (int)seg->total, (int)seg->index);
    if (seg->total == 0 || seg->total > ZONE_BLOB_MAX_SEGMENTS) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_blob_seg: segment count error, total_segs=%d, limit=%d",
                     (int)seg->total, (int)ZONE_BLOB_MAX_SEGMENTS);
        return;
    }
    zone_blob_recv_t* r = room->blobs;
    while (r && !(r->blob->from == seg->from && r->blob->token == seg->token)) r = r->next;
    if (!r) {
        if (room->blob_count >= ZONE_BLOB_RECV_MAX) {
            zone_ext_log(ZONE_LOG_ERROR, "zone_process_blob_seg: too many blobs in progress, from=%u, token=%d",
                         seg->from, (int)seg->token);
            return;
        }
        uint32_t capacity = (uint32_t)seg->total * ZONE_BLOB_SEGMENT;
        r = (zone_blob_recv_t*)calloc(1, sizeof(*r));
        /* Struct and data share one block. If r is null, blob is null too, and free(r) below does
           nothing. */
        zone_evt_blob_t* blob = r ? (zone_evt_blob_t*)malloc(sizeof(zone_evt_blob_t) + capacity) : NULL;
        if (!blob) {
            free(r);
            return;
        }
        memset(blob, 0, sizeof(*blob));
        blob->data = (uint8_t*)(blob + 1);
        blob->from = seg->from;
        blob->to = seg->to;
        blob->token = seg->token;
        blob->segs = seg->total;
        blob->capacity = capacity;
        r->blob = blob;
        r->next = room->blobs;
        room->blobs = r;
        room->blob_count++;
    }
    zone_evt_blob_t* blob = r->blob;
    /* Segments are appended in arrival order and seg->index is merely logged, which relies on the
       ordered channel releasing them in sequence. A segment that would pass the capacity is
       dropped uncounted. */
    if (blob->len + seg->seg.len > blob->capacity) return;
    memcpy(blob->data + blob->len, seg->seg.data, seg->seg.len);
    blob->len += seg->seg.len;
    r->count++;
    if (r->count >= blob->segs) {
        zone_ext_log(ZONE_LOG_DEBUG,
                     "zone_process_blob_seg: complete recv ZONE_BLOB_DATA from %u, token=%d, len=%d, segs=%d",
                     blob->from, (int)blob->token, (int)blob->len, (int)blob->segs);
        /* The record is lent for the length of the callback; it is unlinked and freed right after. */
        zone_notify(room, ZONE_EVT_BLOB, 0, blob);
        zone_blob_recv_t** pp = &room->blobs;
        while (*pp != r) pp = &(*pp)->next;
        *pp = r->next;
        room->blob_count--;
        free(blob);
        free(r);
        return;
    }
    /* The last segment returned above with ZONE_EVT_BLOB, so 4 segments report 25, 50 and 75 but
       not 100. */
    uint32_t progress = r->count * 100 / blob->segs;
    if (progress / 10 != blob->progress / 10) {
        blob->progress = progress;
        /* The exact length is unknown until the last segment, so the full capacity is given as the
           size. */
        zone_evt_progress_t rec = {1, blob->from, blob->token, progress, blob->capacity};
        zone_notify(room, ZONE_EVT_BLOB_PROGRESS, 0, &rec);
    }
}

/* ---- synchronisation pages ---- */

static void notify_kv_page(zone_t* room, const uint8_t* page, uint32_t len) {
    /* A page is a run of entries: a 4-byte key, a 2-byte length and the value. Entries with values
       of 3 and 0 bytes take 9 + 6 = 15 bytes. */
    const uint8_t* p = page;
    const uint8_t* limit = page + len;
    while (p + 6 <= limit) {
        uint32_t key = wb_mach_get_4(p);
        uint32_t n = wb_mach_get_2(p + 4);
        if (n > ZONE_KV_ENTRY_MAX) {
            zone_ext_log(ZONE_LOG_ERROR, "notify_kv_page: process kv page error, over max len: %d vs %d\n", (int)n,
                         (int)ZONE_KV_ENTRY_MAX);
            return;
        }
        /* An entry cut off by the end of the page stops the walk and shows up as p != limit below;
           the entries before it have already been reported. */
        if (p + 6 + n > limit) break;
        zone_evt_kv_entry_t rec = {key, (uint16_t)n, p + 6};
        zone_notify(room, ZONE_EVT_KV_SYNC, ZONE_SYNC_ENTRY, &rec);
        p += 6 + n;
    }
    if (p != limit)
        zone_ext_log(ZONE_LOG_ERROR, "notify_kv_page: process kv page error, ptr=0x%x, limit=0x%x",
                     (unsigned)(p - page), (unsigned)len);
}

static void handle_page(zone_t* room, uint16_t kind, uint32_t uid, const uint8_t* page, uint32_t len) {
    if (kind == ZONE_KV_SYNC) {
        notify_kv_page(room, page, len);
        return;
    }
    /* Synchronised pen pages go through the same parser as live payloads, but reach the
       application as entries of ZONE_EVT_PEN_SYNC. */
    pen_ctx_t ctx = {room, uid, ZONE_EVT_PEN_SYNC, ZONE_SYNC_ENTRY};
    pen_engine_parse_data(room->pen, &ctx, page, len, report_pen_event);
}

/* An exact multiple of ZONE_SYNC_ROUND stays as it is; one byte more takes a further full round. */
static uint32_t round_up(uint32_t n) { return (n + ZONE_SYNC_ROUND - 1) / ZONE_SYNC_ROUND * ZONE_SYNC_ROUND; }

static void sync_complete(zone_t* room, uint16_t kind) {
    if (kind == ZONE_PEN_SYNC) {
        zone_evt_pen_t rec = {0, 0, NULL};
        zone_notify(room, ZONE_EVT_PEN_SYNC, ZONE_SYNC_DONE, &rec);
        /* Comes after the done event, so the application gets the whole snapshot first and then
           the live pen data held back meanwhile. Without this call pen_ready stays 0 and live pen
           data would remain in the cache. */
        trans_pop_cache(room->trans);
    } else {
        zone_notify(room, ZONE_EVT_KV_SYNC, ZONE_SYNC_DONE, NULL);
    }
}

static void finish_page(zone_t* room, uint16_t kind, zone_sync_buf_t* b, uint8_t flags, uint32_t uid) {
    zone_ext_log(ZONE_LOG_DEBUG, "zone_process_sync: handle sync last segment, body->total=%d, sync_buf->used=%d",
                 (int)b->total, (int)b->used);
    /* Emptied before any of the exits below, so a page that fails to unpack does not leave bytes
       in front of the next one. The data itself stays in buf and is read through used. */
    uint32_t used = b->used;
    b->used = 0;
    if (!(flags & SYNC_ZSTD_FLAG)) {
        handle_page(room, kind, uid, b->buf, used);
        return;
    }
    zone_ext_log(ZONE_LOG_DEBUG, "decompress sync page\n");
    /* The size comes from the frame header, before any unpacking; a frame that does not state it,
       or states 0, is refused because the output buffer is sized from it. */
    unsigned long long size = ZSTD_getFrameContentSize(b->buf, used);
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size == 0) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: decompress get size error");
        return;
    }
    /* Bounded before the allocation, since the frame can claim any size. */
    if (size > ZONE_SYNC_UNPACKED_MAX_BYTES) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: unpacked page too large, size=%llu, limit=%u", size,
                     (unsigned)ZONE_SYNC_UNPACKED_MAX_BYTES);
        return;
    }
    uint8_t* out = (uint8_t*)malloc(round_up((uint32_t)size));
    if (!out) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: malloc memory failed");
        return;
    }
    size_t n = ZSTD_decompress(out, round_up((uint32_t)size), b->buf, used);
    /* A result shorter than the frame announced is treated as a failure too, so no partly filled
       page is reported. */
    if (ZSTD_isError(n) || n != size) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: ZSTD_decompress failed!!! expect_size=%d, unpacked_size=%d",
                     (int)size, ZSTD_isError(n) ? -1 : (int)n);
        free(out);
        return;
    }
    handle_page(room, kind, uid, out, (uint32_t)n);
    free(out);
}

static void process_sync(zone_t* room, const zone_header_t* h, const zone_sync_seg_t* seg) {
    uint16_t kind = h->msgId;
    /* Each kind has its own buffer, so pen and key-value pages can arrive interleaved. */
    zone_sync_buf_t* b = kind == ZONE_PEN_SYNC ? &room->sync_pen : &room->sync_kv;
    /* An empty page is the end mark of the whole synchronisation and needs SYNC_COMPLETE_FLAG to
       count; the buffer is released in either case. */
    if (seg->page.len == 0) {
        if (seg->flags & SYNC_COMPLETE_FLAG)
            sync_complete(room, kind);
        else
            zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: zero body's flag is not SYNC_COMPLETE_FLAG");
        free_sync(b);
        return;
    }
    /* The first segment announces the page size and prepares the buffer; later ones append to it. */
    if (seg->flags & SYNC_FIRST_FLAG) {
        zone_ext_log(ZONE_LOG_DEBUG, "handle sync start segment\n");
        if (seg->total == 0 || seg->total > ZONE_SYNC_PAGE_MAX_BYTES) {
            zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: page size error, total=%u, limit=%u", seg->total,
                         (unsigned)ZONE_SYNC_PAGE_MAX_BYTES);
            free_sync(b);
            return;
        }
        if (!b->buf || b->size < seg->total) {
            free_sync(b);
            uint32_t size = round_up(seg->total);
            b->buf = (uint8_t*)malloc(size);
            if (!b->buf) {
                zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: no enough memory=%d", (int)size);
                return;
            }
            b->size = size;
        } else if (b->used) {
            zone_ext_log(ZONE_LOG_ERROR, "zone_process_sync: handle page start flag, but buffer data is not consumed");
        }
        b->used = 0;
        b->total = seg->total;
        /* Remembered because finish_page reports the whole page under the uid of its first
           segment. */
        b->uid = h->uid;
    }
    /* Null when no first segment was accepted, for example after a refused size; the rest of that
       page is skipped. */
    if (!b->buf) return;
    /* size is rounded up, so total is checked as well: a page may not outgrow what it announced. */
    if (b->used + seg->page.len > b->size || b->used + seg->page.len > b->total) return;
    memcpy(b->buf + b->used, seg->page.data, seg->page.len);
    b->used += seg->page.len;
    /* The flags of the last segment decide whether the page is unpacked. */
    if (seg->flags & SYNC_LAST_FLAG) finish_page(room, kind, b, seg->flags, b->uid);
}

/* ---- dispatch ---- */

void zone_process_msg(zone_t* room, zone_header_t* h, zone_msg_body_t* body) {
    /* Messages of another room stop here; zone_reset sets zid to 0, so late messages that still
       carry the old zid are dropped. */
    if (h->zid != room->zid) {
        zone_ext_log(ZONE_LOG_ERROR, "zone_process_msg: header->zid!=zone->zid, header_zid=%u, zone_zid=%u", h->zid,
                     room->zid);
        return;
    }
    char text[512];
    switch (h->msgId) {
        case ZONE_CONNECT_ACK:
        case ZONE_PING:
        case ZONE_PONG:
        case ZONE_KICKOUT_NOTIFY:
        case ZONE_CLASSOVER_NOTIFY:
        case ZONE_NODE_REBALANCE:
            connector_process(room, h, body);
            return;
        case ZONE_AUDIO:
        case ZONE_GET:
            media_manager_process(room, h, body);
            return;
        case ZONE_USER_NOTIFY: {
            const zone_user_notify_t* n = &body->user_notify;
            zone_ext_log(ZONE_LOG_INFO, "zone_process_user_notify: recv ZONE_USER_NOTIFY form %u, count=%d", h->uid,
                         (int)n->count);
            /* Member changes count once the connection is normal; before that they are logged and
               dropped. */
            if (room->state != zone_normal) return;
            for (int i = 0; i < n->count && i < ZONE_MEMBERS_MAX; ++i) {
                const zone_member_t* m = &n->members[i];
                zone_evt_member_t rec;
                zone_member_record(&rec, n->enter ? 1 : 0, m);
                zone_ext_log(ZONE_LOG_INFO,
                             "zone_process_user_notify: type=%s, uid=%d, identity=%s, nick_name=%s, state=%s, "
                             "group_id=%d, group_name=%s",
                             n->enter ? "entered" : "leaved", (int)m->uid, identity_name(m->identity), rec.nick,
                             usrstate_bit_string(m->state, text, sizeof(text)), (int)m->group_id, rec.group);
                zone_notify(room, ZONE_EVT_MEMBER, 0, &rec);
                /* A leaving member's mic is closed whatever its state bits say; an entering one
                   without bit 0 changes nothing. */
                if (!n->enter)
                    media_manager_close_mic(room, m->uid);
                else if (m->state & 1u)
                    media_manager_open_mic(room, m->uid);
            }
            return;
        }
        case ZONE_MESSAGE:
        case ZONE_CHAT_MESSAGE: {
            if (room->state != zone_normal) return;
            if (h->msgId == ZONE_MESSAGE) {
                zone_evt_message_t rec;
                zone_message_record(&rec, &body->message);
                zone_notify(room, ZONE_EVT_TEXT, 0, &rec);
                zone_ext_log(ZONE_LOG_DEBUG, "zone_process_text: pop message to layer");
            } else {
                zone_evt_chat_t rec;
                zone_message_record(&rec.message, &body->message);
                rec.group_id = body->message.group_id;
                zone_notify(room, ZONE_EVT_CHAT, 0, &rec);
                zone_ext_log(ZONE_LOG_DEBUG, "zone_process_chat: pop message to layer");
            }
            return;
        }
        case ZONE_MIC_QUEUE_INFO: {
            const zone_mic_queue_t* q = &body->mic_queue;
            if (room->state != zone_normal || q->count > ZONE_MIC_QUEUE_MAX) {
                zone_ext_log(ZONE_LOG_ERROR, "zone_process_mic_info: mic list info error, state=%d, mic_list_size=%d",
                             room->state, (int)q->count);
                return;
            }
            zone_evt_mic_queue_t rec;
            memset(&rec, 0, sizeof(rec));
            rec.count = q->count;
            memcpy(rec.uids, q->uids, sizeof(uint32_t) * q->count);
            zone_notify(room, ZONE_EVT_MIC_QUEUE, 0, &rec);
            zone_ext_log(ZONE_LOG_INFO, "zone_process_mic_info: mic list notify");
            return;
        }
        case ZONE_USRSTAT_NOTIFY: {
            const zone_usrstat_t* u = &body->usrstat;
            zone_ext_log(ZONE_LOG_INFO, "zone_process_usrstat_notify: recv %s from server, count=%d",
                         zone_get_msg_name(h->msgId), (int)u->count);
            for (int i = 0; i < u->count && i < ZONE_USRSTAT_MAX; ++i) {
                zone_ext_log(ZONE_LOG_INFO, "zone_process_usrstat_notify: user state notify, uid=%d, state=%s",
                             (int)u->entries[i].uid, usrstate_bit_string(u->entries[i].state, text, sizeof(text)));
                /* The mic follows bit 0 first, then the application hears of the change. */
                if (u->entries[i].state & 1u)
                    media_manager_open_mic(room, u->entries[i].uid);
                else
                    media_manager_close_mic(room, u->entries[i].uid);
                zone_evt_user_state_t rec = {u->entries[i].uid, u->entries[i].state};
                zone_notify(room, ZONE_EVT_USER_STATE, 0, &rec);
            }
            return;
        }
        case ZONE_SIGNAL_ACK:
            trans_signal_acked(room->trans, h->cid);
            /* Ids of blob segments are taken by count_blob_ack and kept from the signal log, which
               gets the others. */
            if (!count_blob_ack(room, h->cid) && room->log) trans_log_ack(room->log, TRANS_LOG_SIGNAL, h->cid);
            zone_ext_log(ZONE_LOG_DEBUG, "zone_process_signal_ack: recv ZONE_SIGNAL_ACK from %u", h->uid);
            connector_check_disconect_ack(room, h);
            return;
        case ZONE_ERROR_NOTIFY:
            zone_ext_log(ZONE_LOG_WARNING, "zone_process_error_notify: recv ZONE_ERR_NOTIFY from %u", h->uid);
            zone_notify(room, ZONE_EVT_ERROR, body->code.code, NULL);
            return;
        case ZONE_WARN_NOTIFY:
            zone_ext_log(ZONE_LOG_WARNING, "zone_process_warn_notify: recv ZONE_WARN_NOTIFY from %u\n", h->uid);
            zone_notify(room, ZONE_EVT_WARN, body->code.code, NULL);
            return;
        case ZONE_LOCK_NOTIFY:
            zone_ext_log(ZONE_LOG_INFO, "zone_process_lock_notify: recv ZONE_LOCK_NOTIFY from %u", h->uid);
            zone_notify(room, ZONE_EVT_LOCKED, 0, NULL);
            return;
        case ZONE_PUBLISH_NOTIFY: {
            zone_ext_log(ZONE_LOG_INFO, "zone_process_publish_notify: recv ZONE_PUBLISH_NOTIFY from %u", h->uid);
            zone_evt_publish_t rec;
            rec.len = body->publish.data.len > ZONE_PUBLISH_CAPACITY ? ZONE_PUBLISH_CAPACITY : body->publish.data.len;
            memcpy(rec.data, body->publish.data.data, rec.len);
            zone_notify(room, ZONE_EVT_PUBLISH, 0, &rec);
            return;
        }
        case ZONE_KV_OP: {
            const zone_kv_op_t* kv = &body->kv;
            /* value points into the decoded body and should not be used after the callback. */
            zone_evt_kv_op_t rec = {kv->op, kv->key, kv->value.len, kv->value.data};
            if (kv->op == KV_OP_DEL && kv->value.len) {
                zone_ext_log(ZONE_LOG_ERROR, "zone_process_kv_op: msg.op is KV_OP_DEL, but len is not zero");
                rec.len = 0;
            }
            /* An empty value is reported as a null pointer, for a set as well as a delete, so op
               is what tells them apart. */
            if (rec.len == 0) rec.value = NULL;
            zone_notify(room, ZONE_EVT_KV_OP, 0, &rec);
            return;
        }
        case ZONE_ROOMSTAT_NOTIFY: {
            const zone_roomstat_t* r = &body->roomstat;
            zone_ext_log(ZONE_LOG_INFO, "zone_process_roomstat_notify: room state notify=%s",
                         roomstat_string(r->zid, r->mode, r->state, text, 256));
            /* Passed on to the application; room->state is not changed by this message. */
            zone_evt_room_state_t rec = {r->zid, r->mode, r->state};
            zone_notify(room, ZONE_EVT_ROOM_STATE, 0, &rec);
            return;
        }
        case ZONE_ATOMICID_NOTIFY: {
            /* Reuses the control body: op is the type, uid the base and state the limit. */
            const zone_ctrl_t* a = &body->ctrl;
            zone_ext_log(ZONE_LOG_INFO, "zone_process_atomicid_notify: recv=%s, type=%u, base=%u, limit=%u",
                         zone_get_msg_name(h->msgId), (unsigned)a->op, a->uid, a->state);
            zone_evt_atomic_t rec = {a->op, a->uid, a->state};
            zone_notify(room, ZONE_EVT_ATOMIC_ID, 0, &rec);
            return;
        }
        case ZONE_PEN_SYNC:
        case ZONE_KV_SYNC:
            /* Not tied to zone_normal, unlike blobs, so pages are taken whatever room->state is. */
            process_sync(room, h, &body->sync);
            return;
        case ZONE_BLOB_DATA:
            if (room->state == zone_normal) process_blob_seg(room, h, &body->blob);
            return;
        default:
            zone_ext_log(ZONE_LOG_WARNING, "zone_process_msg: error msg, id=%u", (unsigned)h->msgId);
            return;
    }
}

/* ---- media path ---- */

int zone_send_audio(zone_t* room, int channel, const void* data, uint32_t len, uint64_t ts_ms) {
    if (!room || !room->trans || room->state != zone_normal) return 0;
    return media_manager_send_audio(room, channel, data, len, ts_ms);
}

int zone_send_pen(zone_t* room, const void* data, uint32_t len) {
    if (!room || !room->trans || !data || len == 0) return -1;
    uint32_t id = 0;
    if (trans_send_reliable(room->trans, data, len, &id) != 0) return -1;
    /* Stored after the send because the window assigns the id; trans_process moves the log forward
       by the same numbers when acknowledgements arrive. */
    if (room->log) trans_log_put(room->log, TRANS_LOG_PEN, data, len, id);
    return 0;
}

/* ---- heartbeat ---- */

static void state_report(zone_t* room) {
    udp_handler_t* u = room->trans->handler;
    /* The handler's counters run on for as long as the handler exists, so each report subtracts
       the values seen last time: 900 now and 600 seen give 300 for this interval. */
    room->stats.rx_packets = u->rx_packets - room->seen_rx_packets;
    room->stats.rx_bytes = u->rx_bytes - room->seen_rx_bytes;
    room->stats.tx_packets = u->tx_packets - room->seen_tx_packets;
    room->stats.tx_bytes = u->tx_bytes - room->seen_tx_bytes;
    room->seen_rx_packets = u->rx_packets;
    room->seen_rx_bytes = u->rx_bytes;
    room->seen_tx_packets = u->tx_packets;
    room->seen_tx_bytes = u->tx_bytes;
    char json[ZONE_REPORT_CAPACITY];
    /* Byte totals are divided by 3072 and packet counts by 3: 6144 bytes sent print as 2.00 and
       300 packets as 100. */
    snprintf(json, sizeof(json),
             "{\"out\":%.2f, \"in\":%.2f, \"onum\":%d, \"inum\":%d,\"rtt\":%d, \"loss\":%d, \"conn state\":%d, "
             "\"pen recv\":%d, \"pen send\":%d}",
             (double)room->stats.tx_bytes / 3072.0, (double)room->stats.rx_bytes / 3072.0,
             (int)(room->stats.tx_packets / 3), (int)(room->stats.rx_packets / 3), (int)connector_get_rtt(room),
             (int)room->own_loss, room->state, (int)room->stats.pen_received, (int)room->stats.pen_sent);
    if (room->state_info) room->state_info(json);
    memset(&room->stats, 0, sizeof(room->stats));
}

/* One tick of the room; an idle room is skipped entirely. */
void zone_hearbeat(zone_t* room, uint64_t now_us) {
    if (!room || room->state == zone_idle) return;
    connector_heartbeat(room, now_us);
    trans_heartbeat(room->trans, now_us);
    /* The first comparison keeps the unsigned subtraction from wrapping when now_us is behind
       last_report_us. */
    if (now_us > room->last_report_us && now_us - room->last_report_us >= zone_report_interval_us(room)) {
        if (room->state == zone_normal) state_report(room);
        /* Restarted even when no report was made, so that entering zone_normal does not at once
           trigger a report long overdue. */
        room->last_report_us = now_us;
    }
    /* These two take milliseconds, the calls above microseconds: 1500000 becomes 1500. */
    media_manager_heartbeat(room, now_us / 1000);
    pen_engine_handle_tick(room->pen, now_us / 1000);
}
