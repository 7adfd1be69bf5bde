#include "wb_zone_msg.h"

#include <stddef.h>
#include <string.h>

#include "api_zone.h"
#include "wb_zone_log.h"

_Static_assert(sizeof(zone_header_t) == ZONE_HEADER_BYTES, "header record");
_Static_assert(sizeof(zone_connect_t) == 243, "connect record");
_Static_assert(sizeof(zone_connect_ack_t) == 104, "connect ack record");
_Static_assert(sizeof(zone_user_notify_t) == 812, "user notify record");
_Static_assert(sizeof(zone_message_t) == 915, "message record");
_Static_assert(sizeof(zone_mic_queue_t) == 82, "mic queue record");
_Static_assert(sizeof(zone_ctrl_t) == 9, "ctrl record");
_Static_assert(sizeof(zone_usrstat_t) == 802, "user state record");
_Static_assert(sizeof(zone_publish_t) == 922, "publish record");
_Static_assert(sizeof(zone_roomstat_t) == 10, "room state record");
_Static_assert(sizeof(zone_pong_t) == 12, "pong record");
_Static_assert(sizeof(zone_audio_t) == 969, "audio record");
_Static_assert(sizeof(zone_pen_t) == 902, "pen record");
_Static_assert(sizeof(zone_trace_t) == 21, "trace record");
_Static_assert(offsetof(zone_sync_seg_t, page) + 2 == 7, "sync fixed part");

/* ---- writing ---- */

/* Never reads past the record's field, whatever length it claims. */
static void put_str(wb_bin_stream_t* s, uint16_t len, const uint8_t* data, uint16_t capacity) {
    if (len > capacity) len = capacity;
    wb_mach_data_write(s, data, len);
}
#define PUT_STR(s, field) put_str((s), (field).len, (field).data, (uint16_t)sizeof((field).data))

static void put_member(wb_bin_stream_t* s, const zone_member_t* m, int current_layout) {
    wb_mach_uint8_write(s, m->identity);
    wb_mach_uint32_write(s, m->uid);
    wb_mach_uint32_write(s, m->state);
    PUT_STR(s, m->nick);
    if (!current_layout) return;
    wb_mach_uint32_write(s, m->group_id);
    PUT_STR(s, m->group_name);
}

static void put_trace(wb_bin_stream_t* s, const zone_trace_t* t) {
    wb_mach_uint8_write(s, t->route);
    wb_mach_uint64_write(s, t->ts);
    wb_mach_uint32_write(s, t->addr);
    wb_mach_uint16_write(s, t->port);
    wb_mach_uint32_write(s, t->reserved1);
    wb_mach_uint16_write(s, t->reserved2);
}

static int has_empty_body(uint16_t id) {
    return id == ZONE_UP_MIC || id == ZONE_DOWN_MIC || id == ZONE_DISCONNECT || id == ZONE_SIGNAL_ACK ||
           id == ZONE_LOCK_NOTIFY || id == ZONE_KICKOUT_NOTIFY || id == ZONE_CLASSOVER_NOTIFY ||
           id == ZONE_NODE_REBALANCE;
}

static int encode_body(wb_bin_stream_t* s, const zone_header_t* h, void* body) {
    if (has_empty_body(h->msgId)) return 0;
    if (!body) return -1;
    switch (h->msgId) {
        case ZONE_CONNECT: {
            const zone_connect_t* b = (const zone_connect_t*)body;
            wb_mach_uint32_write(s, b->pen_acked);
            wb_mach_uint8_write(s, b->terminal);
            wb_mach_uint8_write(s, b->flag);
            PUT_STR(s, b->nick);
            PUT_STR(s, b->token);
            put_str(s, b->course.len, b->course.data, ZONE_NAME_CAPACITY);
            wb_mach_uint32_write(s, b->group_id);
            PUT_STR(s, b->group_name);
            return 0;
        }
        case ZONE_CONNECT_ACK: {
            const zone_connect_ack_t* b = (const zone_connect_ack_t*)body;
            wb_mach_uint32_write(s, b->result);
            wb_mach_uint32_write(s, b->cid);
            wb_mach_uint32_write(s, b->pen_first);
            wb_mach_uint32_write(s, b->state);
            wb_mach_uint8_write(s, b->identity);
            wb_mach_uint32_write(s, b->mode);
            wb_mach_uint8_write(s, b->zone_state);
            uint16_t n = b->mic_count > ZONE_MIC_QUEUE_MAX ? ZONE_MIC_QUEUE_MAX : b->mic_count;
            wb_mach_uint16_write(s, n);
            for (uint16_t i = 0; i < n; ++i) wb_mach_uint32_write(s, b->mic[i]);
            return 0;
        }
        case ZONE_PEN_SYNC:
        case ZONE_KV_SYNC: {
            const zone_sync_seg_t* b = (const zone_sync_seg_t*)body;
            wb_mach_uint32_write(s, b->total);
            wb_mach_uint8_write(s, b->flags);
            PUT_STR(s, b->page);
            return 0;
        }
        case ZONE_USER_NOTIFY: {
            const zone_user_notify_t* b = (const zone_user_notify_t*)body;
            uint8_t n = b->count > ZONE_MEMBERS_MAX ? ZONE_MEMBERS_MAX : b->count;
            wb_mach_uint8_write(s, b->enter);
            wb_mach_uint8_write(s, n);
            for (uint8_t i = 0; i < n; ++i) put_member(s, &b->members[i], h->version >= ZONE_PROTOCOL_VERSION);
            return 0;
        }
        case ZONE_MESSAGE:
        case ZONE_CHAT_MESSAGE: {
            const zone_message_t* b = (const zone_message_t*)body;
            wb_mach_uint32_write(s, b->from);
            wb_mach_uint32_write(s, b->to);
            wb_mach_uint8_write(s, b->priority);
            PUT_STR(s, b->text);
            wb_mach_uint32_write(s, b->group_id);
            return 0;
        }
        case ZONE_MIC_QUEUE_INFO: {
            const zone_mic_queue_t* b = (const zone_mic_queue_t*)body;
            uint16_t n = b->count > ZONE_MIC_QUEUE_MAX ? ZONE_MIC_QUEUE_MAX : b->count;
            wb_mach_uint16_write(s, n);
            for (uint16_t i = 0; i < n; ++i) wb_mach_uint32_write(s, b->uids[i]);
            return 0;
        }
        case ZONE_CTRL:
        case ZONE_ATOMICID_NOTIFY: {
            const zone_ctrl_t* b = (const zone_ctrl_t*)body;
            wb_mach_uint8_write(s, b->op);
            wb_mach_uint32_write(s, b->uid);
            wb_mach_uint32_write(s, b->state);
            return 0;
        }
        case ZONE_USRSTAT_NOTIFY: {
            zone_usrstat_t* b = (zone_usrstat_t*)body; /* the capped count is stored back */
            if (b->count > ZONE_USRSTAT_MAX) b->count = ZONE_USRSTAT_MAX;
            wb_mach_uint16_write(s, b->count);
            for (uint16_t i = 0; i < b->count; ++i) {
                wb_mach_uint32_write(s, b->entries[i].uid);
                wb_mach_uint32_write(s, b->entries[i].state);
            }
            return 0;
        }
        case ZONE_ERROR_NOTIFY:
        case ZONE_WARN_NOTIFY:
            wb_mach_uint32_write(s, ((const zone_code_t*)body)->code);
            return 0;
        case ZONE_PUBLISH:
        case ZONE_PUBLISH_NOTIFY:
            PUT_STR(s, ((const zone_publish_t*)body)->data);
            return 0;
        case ZONE_BLOB_DATA: {
            const zone_blob_seg_t* b = (const zone_blob_seg_t*)body;
            wb_mach_uint32_write(s, b->from);
            wb_mach_uint32_write(s, b->to);
            wb_mach_uint16_write(s, b->token);
            wb_mach_uint16_write(s, b->total);
            wb_mach_uint16_write(s, b->index);
            PUT_STR(s, b->seg);
            return 0;
        }
        case ZONE_KV_OP: {
            const zone_kv_op_t* b = (const zone_kv_op_t*)body;
            wb_mach_uint8_write(s, b->op);
            wb_mach_uint32_write(s, b->key);
            PUT_STR(s, b->value);
            return 0;
        }
        case ZONE_ROOMSTAT_NOTIFY: {
            const zone_roomstat_t* b = (const zone_roomstat_t*)body;
            wb_mach_uint32_write(s, b->zid);
            wb_mach_uint16_write(s, b->state);
            wb_mach_uint32_write(s, b->mode);
            return 0;
        }
        case ZONE_ATOMICID_REQ: {
            const zone_atomic_req_t* b = (const zone_atomic_req_t*)body;
            wb_mach_uint8_write(s, b->type);
            wb_mach_uint32_write(s, b->count);
            return 0;
        }
        case ZONE_PING:
            wb_mach_uint64_write(s, ((const zone_ping_t*)body)->ts);
            return 0;
        case ZONE_PONG: {
            const zone_pong_t* b = (const zone_pong_t*)body;
            wb_mach_uint64_write(s, b->ts);
            wb_mach_uint16_write(s, b->loss);
            wb_mach_uint16_write(s, b->reserved);
            return 0;
        }
        case ZONE_AUDIO: {
            const zone_audio_t* b = (const zone_audio_t*)body;
            uint8_t flags = (uint8_t)((b->flags & ZONE_AUDIO_REDUNDANT) | (b->previous.len ? ZONE_AUDIO_SECOND : 0) |
                                      (b->trailer ? ZONE_AUDIO_TRAILER : 0));
            wb_mach_uint8_write(s, flags);
            PUT_STR(s, b->frame);
            if (flags & ZONE_AUDIO_SECOND) PUT_STR(s, b->previous);
            if (flags & ZONE_AUDIO_TRAILER) wb_mach_uint32_write(s, b->trailer);
            return 0;
        }
        case ZONE_GET: {
            const zone_get_t* b = (const zone_get_t*)body;
            wb_mach_uint32_write(s, b->seq);
            wb_mach_uint32_write(s, b->uid);
            return 0;
        }
        case ZONE_PEN:
            PUT_STR(s, ((const zone_pen_t*)body)->data);
            return 0;
        case ZONE_PEN_ACK: {
            const zone_pen_ack_t* b = (const zone_pen_ack_t*)body;
            wb_mach_uint32_write(s, b->base);
            wb_mach_uint32_write(s, b->bitmap);
            return 0;
        }
        case ZONE_TRACE_PING:
        case ZONE_TRACE_PONG:
            put_trace(s, (const zone_trace_t*)body);
            return 0;
        case ZONE_UP_MIC:
        case ZONE_DOWN_MIC:
        case ZONE_DISCONNECT:
        case ZONE_SIGNAL_ACK:
        case ZONE_LOCK_NOTIFY:
        case ZONE_KICKOUT_NOTIFY:
        case ZONE_CLASSOVER_NOTIFY:
        case ZONE_NODE_REBALANCE:
            return 0;
        default:
            return -1;
    }
}

void zone_encode_msg(wb_bin_stream_t* s, const zone_header_t* h, void* body) {
    zone_ext_log(ZONE_LOG_DEBUG, "reason=encode,msgId=%u", (unsigned)h->msgId);
    wb_bin_stream_rewind(s, 1);
    wb_mach_uint32_write(s, h->sid ^ ZONE_SID_MASK);
    wb_mach_uint16_write(s, (uint16_t)(h->msgId ^ ZONE_MSGID_MASK));
    wb_mach_uint8_write(s, h->version);
    wb_mach_uint8_write(s, h->channel);
    wb_mach_uint32_write(s, h->uid ^ ZONE_UID_MASK);
    wb_mach_uint32_write(s, h->tuid ^ ZONE_UID_MASK);
    wb_mach_uint32_write(s, h->zid);
    wb_mach_uint32_write(s, h->cid);
    if (encode_body(s, h, body) != 0) zone_ext_log(ZONE_LOG_ERROR, "reason=msg-id-error,msgId=%u", (unsigned)h->msgId);
}

void zone_encode_msg_sid(wb_bin_stream_t* s, uint32_t sid) {
    if (s->used > ZONE_HEADER_BYTES - 1) wb_mach_put_4(s->buf, sid ^ ZONE_SID_MASK);
}

void zone_encode_msg_tuid(wb_bin_stream_t* s, uint32_t tuid) {
    if (s->used > ZONE_HEADER_BYTES - 1) wb_mach_put_4(s->buf + 12, tuid ^ ZONE_UID_MASK);
}

int zone_decode_header(wb_bin_stream_t* s, zone_header_t* h) {
    uint32_t v32;
    uint16_t v16;
    wb_mach_uint32_read(s, &v32);
    h->sid = v32 ^ ZONE_SID_MASK;
    wb_mach_uint16_read(s, &v16);
    h->msgId = (uint16_t)(v16 ^ ZONE_MSGID_MASK);
    wb_mach_uint8_read(s, &h->version);
    wb_mach_uint8_read(s, &h->channel);
    wb_mach_uint32_read(s, &v32);
    h->uid = v32 ^ ZONE_UID_MASK;
    wb_mach_uint32_read(s, &v32);
    h->tuid = v32 ^ ZONE_UID_MASK;
    wb_mach_uint32_read(s, &h->zid);
    wb_mach_uint32_read(s, &h->cid);
    return 0;
}

/* ---- reading ---- */

/* Field readers into packed records go through locals: packed members may be misaligned. */
static uint8_t rd8(wb_bin_stream_t* s) {
    uint8_t v;
    wb_mach_uint8_read(s, &v);
    return v;
}
static uint16_t rd16(wb_bin_stream_t* s) {
    uint16_t v;
    wb_mach_uint16_read(s, &v);
    return v;
}
static uint32_t rd32(wb_bin_stream_t* s) {
    uint32_t v;
    wb_mach_uint32_read(s, &v);
    return v;
}
static uint64_t rd64(wb_bin_stream_t* s) {
    uint64_t v;
    wb_mach_uint64_read(s, &v);
    return v;
}

/* A string longer than its field keeps what fits and skips the rest, so the fields after it are read
 * from their own place; a string running past the datagram is empty and ends the datagram. */
static uint16_t get_str(wb_bin_stream_t* s, uint8_t* dst, uint16_t capacity) {
    uint32_t left = wb_bin_stream_available_read(s);
    if (left < 2) {
        wb_mach_skip(s, left);
        return 0;
    }
    uint16_t len = rd16(s);
    left -= 2;
    if (len > left) {
        wb_mach_skip(s, left);
        return 0;
    }
    uint16_t n = len < capacity ? len : capacity;
    wb_mach_block_read(s, dst, n);
    wb_mach_skip(s, (uint32_t)(len - n));
    return n;
}
#define GET_STR(s, field) ((field).len = get_str((s), (field).data, (uint16_t)sizeof((field).data)))

static void count_cut(uint16_t msgId, uint32_t count, uint32_t kept) {
    zone_ext_log(ZONE_LOG_WARNING, "reason=count-cut,msgId=%u,count=%u,kept=%u", (unsigned)msgId, count, kept);
}

/* The uid array of a packed record may be misaligned: stored byte-wise. */
static void get_mic_list(wb_bin_stream_t* s, uint16_t msgId, uint16_t* count, void* uids) {
    uint16_t n = rd16(s);
    if (n > ZONE_MIC_QUEUE_MAX) {
        count_cut(msgId, n, 0);
        n = 0;
    }
    for (uint16_t i = 0; i < n; ++i) {
        uint32_t uid = rd32(s);
        memcpy((uint8_t*)uids + (size_t)i * sizeof(uid), &uid, sizeof(uid));
    }
    *count = n;
}

static void get_member(wb_bin_stream_t* s, zone_member_t* m) {
    m->identity = rd8(s);
    m->uid = rd32(s);
    m->state = rd32(s);
    GET_STR(s, m->nick);
    m->group_id = rd32(s);
    GET_STR(s, m->group_name);
}

int zone_decode_msg(wb_bin_stream_t* s, uint16_t msgId, uint8_t version, void* record) {
    (void)version;
    zone_ext_log(ZONE_LOG_DEBUG, "reason=deconde,msgId=%u", (unsigned)msgId);
    switch (msgId) {
        case ZONE_CONNECT: {
            zone_connect_t* b = (zone_connect_t*)record;
            b->pen_acked = rd32(s);
            b->terminal = rd8(s);
            b->flag = rd8(s);
            GET_STR(s, b->nick);
            GET_STR(s, b->token);
            b->course.len = get_str(s, b->course.data, ZONE_NAME_CAPACITY);
            b->course.data[b->course.len] = 0;
            b->group_id = rd32(s);
            GET_STR(s, b->group_name);
            return 0;
        }
        case ZONE_CONNECT_ACK: {
            zone_connect_ack_t* b = (zone_connect_ack_t*)record;
            b->result = rd32(s);
            b->cid = rd32(s);
            b->pen_first = rd32(s);
            b->state = rd32(s);
            b->identity = rd8(s);
            b->mode = rd32(s);
            b->zone_state = rd8(s);
            uint16_t n;
            get_mic_list(s, msgId, &n, b->mic);
            b->mic_count = n;
            return 0;
        }
        case ZONE_PEN_SYNC:
        case ZONE_KV_SYNC: {
            zone_sync_seg_t* b = (zone_sync_seg_t*)record;
            b->total = rd32(s);
            b->flags = rd8(s);
            GET_STR(s, b->page);
            return 0;
        }
        case ZONE_USER_NOTIFY: {
            zone_user_notify_t* b = (zone_user_notify_t*)record;
            b->enter = rd8(s);
            uint8_t n = rd8(s);
            if (n > ZONE_MEMBERS_MAX) {
                count_cut(msgId, n, ZONE_MEMBERS_MAX);
                n = ZONE_MEMBERS_MAX;
            }
            b->count = n;
            for (uint8_t i = 0; i < n; ++i) get_member(s, &b->members[i]);
            return 0;
        }
        case ZONE_MESSAGE:
        case ZONE_CHAT_MESSAGE: {
            zone_message_t* b = (zone_message_t*)record;
            b->from = rd32(s);
            b->to = rd32(s);
            b->priority = rd8(s);
            GET_STR(s, b->text);
            b->group_id = rd32(s);
            return 0;
        }
        case ZONE_MIC_QUEUE_INFO: {
            zone_mic_queue_t* b = (zone_mic_queue_t*)record;
            uint16_t n;
            get_mic_list(s, msgId, &n, b->uids);
            b->count = n;
            return 0;
        }
        case ZONE_CTRL:
        case ZONE_ATOMICID_NOTIFY: {
            zone_ctrl_t* b = (zone_ctrl_t*)record;
            b->op = rd8(s);
            b->uid = rd32(s);
            b->state = rd32(s);
            return 0;
        }
        case ZONE_USRSTAT_NOTIFY: {
            zone_usrstat_t* b = (zone_usrstat_t*)record;
            uint16_t n = rd16(s);
            if (n > ZONE_USRSTAT_MAX) {
                count_cut(msgId, n, ZONE_USRSTAT_MAX);
                n = ZONE_USRSTAT_MAX;
            }
            b->count = n;
            for (uint16_t i = 0; i < n; ++i) {
                b->entries[i].uid = rd32(s);
                b->entries[i].state = rd32(s);
            }
            return 0;
        }
        case ZONE_ERROR_NOTIFY:
        case ZONE_WARN_NOTIFY:
            ((zone_code_t*)record)->code = rd32(s);
            return 0;
        case ZONE_PUBLISH:
        case ZONE_PUBLISH_NOTIFY:
            GET_STR(s, ((zone_publish_t*)record)->data);
            return 0;
        case ZONE_BLOB_DATA: {
            zone_blob_seg_t* b = (zone_blob_seg_t*)record;
            b->from = rd32(s);
            b->to = rd32(s);
            b->token = rd16(s);
            b->total = rd16(s);
            b->index = rd16(s);
            GET_STR(s, b->seg);
            return 0;
        }
        case ZONE_KV_OP: {
            zone_kv_op_t* b = (zone_kv_op_t*)record;
            b->op = rd8(s);
            b->key = rd32(s);
            GET_STR(s, b->value);
            return 0;
        }
        case ZONE_ROOMSTAT_NOTIFY: {
            zone_roomstat_t* b = (zone_roomstat_t*)record;
            b->zid = rd32(s);
            b->state = rd16(s);
            b->mode = rd32(s);
            return 0;
        }
        case ZONE_ATOMICID_REQ: {
            zone_atomic_req_t* b = (zone_atomic_req_t*)record;
            b->type = rd8(s);
            b->count = rd32(s);
            return 0;
        }
        case ZONE_PING:
            ((zone_ping_t*)record)->ts = rd64(s);
            return 0;
        case ZONE_PONG: {
            zone_pong_t* b = (zone_pong_t*)record;
            b->ts = rd64(s);
            b->loss = rd16(s);
            b->reserved = rd16(s);
            return 0;
        }
        case ZONE_AUDIO: {
            zone_audio_t* b = (zone_audio_t*)record;
            b->flags = rd8(s);
            GET_STR(s, b->frame);
            b->previous.len = 0;
            if (b->flags & ZONE_AUDIO_SECOND) GET_STR(s, b->previous);
            b->trailer = (b->flags & ZONE_AUDIO_TRAILER) ? rd32(s) : 0;
            return 0;
        }
        case ZONE_GET: {
            zone_get_t* b = (zone_get_t*)record;
            b->seq = rd32(s);
            b->uid = rd32(s);
            return 0;
        }
        case ZONE_PEN:
            GET_STR(s, ((zone_pen_t*)record)->data);
            return 0;
        case ZONE_PEN_ACK: {
            zone_pen_ack_t* b = (zone_pen_ack_t*)record;
            b->base = rd32(s);
            b->bitmap = rd32(s);
            return 0;
        }
        case ZONE_TRACE_PING:
        case ZONE_TRACE_PONG: {
            zone_trace_t* b = (zone_trace_t*)record;
            b->route = rd8(s);
            b->ts = rd64(s);
            b->addr = rd32(s);
            b->port = rd16(s);
            b->reserved1 = rd32(s);
            b->reserved2 = rd16(s);
            return 0;
        }
        default:
            return 0;
    }
}

uint32_t zone_msg_body_size(uint16_t msgId) {
    switch (msgId) {
        case ZONE_CONNECT:
            return 243;
        case ZONE_CONNECT_ACK:
            return 104;
        case ZONE_PEN_SYNC:
            return 7;
        case ZONE_USER_NOTIFY:
            return 812;
        case ZONE_MESSAGE:
        case ZONE_CHAT_MESSAGE:
            return 915;
        case ZONE_MIC_QUEUE_INFO:
            return 82;
        case ZONE_CTRL:
            return 9;
        case ZONE_USRSTAT_NOTIFY:
            return 802;
        case ZONE_ERROR_NOTIFY:
        case ZONE_WARN_NOTIFY:
            return 4;
        case ZONE_PUBLISH:
        case ZONE_PUBLISH_NOTIFY:
            return 922;
        case ZONE_ROOMSTAT_NOTIFY:
            return 10;
        case ZONE_PING:
        case ZONE_GET:
        case ZONE_PEN_ACK:
            return 8;
        case ZONE_PONG:
            return 12;
        case ZONE_AUDIO:
            return 969;
        case ZONE_PEN:
            return 902;
        case ZONE_TRACE_PING:
        case ZONE_TRACE_PONG:
            return 21;
        default:
            return 0;
    }
}

const char* zone_get_msg_name(uint16_t msgId) {
    switch (msgId) {
#define NAME(id) \
    case id:     \
        return #id;
        NAME(ZONE_CONNECT)
        NAME(ZONE_CONNECT_ACK)
        NAME(ZONE_PEN_SYNC)
        NAME(ZONE_USER_NOTIFY)
        NAME(ZONE_MESSAGE)
        NAME(ZONE_UP_MIC)
        NAME(ZONE_DOWN_MIC)
        NAME(ZONE_MIC_QUEUE_INFO)
        NAME(ZONE_CTRL)
        NAME(ZONE_USRSTAT_NOTIFY)
        NAME(ZONE_DISCONNECT)
        NAME(ZONE_SIGNAL_ACK)
        NAME(ZONE_ERROR_NOTIFY)
        NAME(ZONE_LOCK_NOTIFY)
        NAME(ZONE_PUBLISH)
        NAME(ZONE_PUBLISH_NOTIFY)
        NAME(ZONE_BLOB_DATA)
        NAME(ZONE_WARN_NOTIFY)
        NAME(ZONE_KV_OP)
        NAME(ZONE_KV_SYNC)
        NAME(ZONE_ROOMSTAT_NOTIFY)
        NAME(ZONE_CHAT_MESSAGE)
        NAME(ZONE_ATOMICID_REQ)
        NAME(ZONE_ATOMICID_NOTIFY)
        NAME(ZONE_PING)
        NAME(ZONE_PONG)
        NAME(ZONE_AUDIO)
        NAME(ZONE_GET)
        NAME(ZONE_KICKOUT_NOTIFY)
        NAME(ZONE_CLASSOVER_NOTIFY)
        NAME(ZONE_NODE_REBALANCE)
        NAME(ZONE_PEN)
        NAME(ZONE_PEN_ACK)
        NAME(ZONE_TRACE_PING)
        NAME(ZONE_TRACE_PONG)
#undef NAME
        default:
            return "UNKNOW MESSAGE";
    }
}

void zone_member_record(zone_evt_member_t* rec, uint8_t entered, const zone_member_t* m) {
    memset(rec, 0, sizeof(*rec));
    rec->entered = entered;
    rec->identity = m->identity;
    rec->state = m->state;
    rec->uid = m->uid;
    rec->nick_len = m->nick.len > ZONE_NAME_CAPACITY ? ZONE_NAME_CAPACITY : m->nick.len;
    memcpy(rec->nick, m->nick.data, rec->nick_len);
    rec->group_id = m->group_id;
    rec->group_len = m->group_name.len > ZONE_NAME_CAPACITY ? ZONE_NAME_CAPACITY : m->group_name.len;
    memcpy(rec->group, m->group_name.data, rec->group_len);
}

void zone_message_record(zone_evt_message_t* rec, const zone_message_t* m) {
    rec->from = m->from;
    rec->to = m->to;
    rec->priority = m->priority;
    rec->len = m->text.len > ZONE_SEGMENT_CAPACITY ? ZONE_SEGMENT_CAPACITY : m->text.len;
    memcpy(rec->data, m->text.data, rec->len);
}
