/*
 * Replays a recorded room: time-stamped entries are read from a file, decoded as room or video
 * messages and reported through callbacks. One thread, replayer_loop, owns the replay state and
 * clock; on each tick it pushes the due entries into the simulator and then runs the commands
 * queued by replayer_put_msg. The simulator holds the room as it stands at the clock, so a seek
 * can rebuild it silently from the start of the file and announce the result at its end.
 * replayer_get comes from other threads and shares the mutex with pushes and commands.
 */
#include "sim_vch.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <zstd.h>

#include "api_zone.h"
#include "wb_vch_msg.h"
#include "wb_zone_log.h"
#include "wb_zone_msg.h"

#define LOG_DEBUG 0
#define LOG_INFO 1
#define LOG_WARN 2
#define LOG_ERROR 3

/* Length and bytes share one allocation, so the kv list can release an entry with a single free. */
typedef struct rep_kv_s {
    uint16_t length;
    uint8_t data[];
} rep_kv_t;

/* Only the low 32 bits count, which is enough for lists keyed by a uid or a kv key. The stream
   list needs rep_id64_compare, because its keys carry the pic_id above those bits. */
int rep_id_compare(uint64_t a, uint64_t b) {
    uint32_t x = (uint32_t)a, y = (uint32_t)b;
    return x > y ? 1 : (x < y ? -1 : 0);
}

int rep_id64_compare(uint64_t a, uint64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

/* The caller's clock drives the replay when one was given. The video receivers read su_cur_time
   directly for their own pacing. */
static uint64_t now_ms(const replayer_t* r) { return r->now_fn ? r->now_fn(r->now_arg) : su_cur_time(); }

/* The reader's state is written on its thread only; replayer_get reads it from the video replayers' threads
 * without the mutex (a seek holds that for its whole length), so writes and that read are atomic. */
static uint32_t get_state(const replayer_t* r) { return __atomic_load_n(&r->state, __ATOMIC_ACQUIRE); }

static void set_state(replayer_t* r, uint32_t state) { __atomic_store_n(&r->state, state, __ATOMIC_RELEASE); }

/* The run flag: the thread reads it each tick, replayer_destroy ends it from the caller's thread. */
static int get_run(const replayer_t* r) { return __atomic_load_n(&r->run, __ATOMIC_ACQUIRE); }

/* Values of the flag: 1 while the thread runs, 2 once replayer_destroy asks it to stop, 3 when the
   loop has ended, 0 after a failed creation. */
static void set_run(replayer_t* r, int run) { __atomic_store_n(&r->run, run, __ATOMIC_RELEASE); }

/* pic_id 2 and uid 7 give 0x200000007. simulator_seek_finish splits the key back into the two
   parts. */
static uint64_t stream_key(uint8_t pic_id, uint32_t uid) { return ((uint64_t)pic_id << 32) | uid; }

/* ---- announcing ---- */

static void announce(replayer_t* r, int code, uint64_t argument, void* record) {
    /* Room events go out only while playing. This is what keeps a seek silent while the same
       decoding code rebuilds the room, and why the state must be set to playing before a batch of
       announcements. */
    if (r->state != REP_PLAYING || !r->cb.zone) return;
    r->cb.zone(r->user, code, argument, record);
}

static void notify(replayer_t* r, int code, int value, int64_t value64) {
    /* Unlike room events these notices do not depend on the state, so failures, seek progress and
       the end of the replay are reported too. */
    if (r->cb.notify) r->cb.notify(r->user, code, value, value64);
}

static void vch_notice(replayer_t* r, int code, uint8_t pic_id, uint32_t uid) {
    if (r->cb.vch) r->cb.vch(r->user, code, pic_id, uid);
}

/* ---- the simulator ---- */

static void release_free(uint64_t key, void* e) {
    (void)key;
    free(e);
}

/* The mic list stores a channel number in the element pointer, so there is nothing to free. */
static void release_none(uint64_t key, void* e) {
    (void)key;
    (void)e;
}

static void release_stream(uint64_t key, void* e) {
    (void)key;
    /* The receiver frees its ring and the segments in it; it does not need the reader, which is
       not at hand here. */
    sim_receiver_destroy(NULL, (sim_receiver_t*)e);
}

/* Each queued pen owns its copy of the data, so both allocations are freed. */
static void free_pens(simulator_t* sim) {
    void* e;
    while ((e = list_pop(sim->pens)) != NULL) {
        rep_pen_t* p = (rep_pen_t*)e;
        free(p->data);
        free(p);
    }
}

simulator_t* simulator_create(void) {
    simulator_t* sim = (simulator_t*)calloc(1, sizeof(*sim));
    if (!sim) return NULL;
    sim->members = skiplist_create(rep_id_compare, release_free);
    sim->mics = skiplist_create(rep_id_compare, release_none);
    sim->streams = skiplist_create(rep_id64_compare, release_stream);
    sim->kv = skiplist_create(rep_id_compare, release_free);
    sim->pens = create_list();
    sim->stream = (wb_bin_stream_t*)calloc(1, sizeof(wb_bin_stream_t));
    if (sim->stream && wb_bin_stream_init(sim->stream) != 0) {
        /* A stream whose init failed is dropped here, so that simulator_destroy does not call
           wb_bin_stream_destroy on it. */
        free(sim->stream);
        sim->stream = NULL;
    }
    /* Mode and state reported until a room-state message replaces them. simulator_reset leaves
       both alone, so after a seek they keep the last values seen unless the rebuild changes them. */
    sim->room_mode = 4;
    sim->room_state = 2;
    if (!sim->members || !sim->mics || !sim->streams || !sim->kv || !sim->pens || !sim->stream) {
        simulator_destroy(NULL, sim);
        return NULL;
    }
    return sim;
}

void simulator_reset(replayer_t* reader, simulator_t* sim) {
    (void)reader;
    if (!sim) return;
    skiplist_clear(sim->members);
    skiplist_clear(sim->mics);
    skiplist_clear(sim->streams);
    skiplist_clear(sim->kv);
    free_pens(sim);
    /* The arrays behind these two counts are not wiped; a zero count is enough to make their
       contents stale. */
    sim->mic_count = 0;
    sim->publish_len = 0;
}

void simulator_destroy(replayer_t* reader, simulator_t* sim) {
    if (!sim) return;
    /* simulator_reset clears the lists without null checks, so it runs only when all of them
       exist. The checks below let simulator_create hand over a half-built simulator. */
    if (sim->members && sim->mics && sim->streams && sim->kv && sim->pens) simulator_reset(reader, sim);
    if (sim->members) skiplist_destroy(sim->members);
    if (sim->mics) skiplist_destroy(sim->mics);
    if (sim->streams) skiplist_destroy(sim->streams);
    if (sim->kv) skiplist_destroy(sim->kv);
    if (sim->pens) {
        free_pens(sim);
        destroy_list(sim->pens);
    }
    if (sim->stream) {
        wb_bin_stream_destroy(sim->stream);
        free(sim->stream);
    }
    free(sim);
}

void simulator_seek_start(replayer_t* reader, simulator_t* sim) { simulator_reset(reader, sim); }

/* Nothing to do: the reader's state holds the replay still, and the simulator keeps no running
   clock of its own. */
void simulator_pause(replayer_t* reader, simulator_t* sim) {
    (void)reader;
    (void)sim;
}

void simulator_resume(replayer_t* reader, simulator_t* sim) {
    (void)reader;
    (void)sim;
}

void simulator_attach_player(replayer_t* reader, simulator_t* sim, uint32_t uid, int32_t channel) {
    (void)reader;
    /* The channel is kept in the open mic's list entry, where -1 means no player. A uid without an
       open mic is ignored, and closing the mic forgets the channel. */
    skiplist_node_t* n = skiplist_search(sim->mics, uid);
    if (n) n->e = (void*)(intptr_t)channel;
}

void simulator_unattach_player(replayer_t* reader, simulator_t* sim, uint32_t uid) {
    (void)reader;
    skiplist_node_t* n = skiplist_search(sim->mics, uid);
    if (n) n->e = (void*)(intptr_t)-1;
}

int simulator_get_video(replayer_t* reader, simulator_t* sim, uint32_t uid, uint8_t pic_id, uint8_t* buffer,
                        uint32_t capacity, uint32_t* length_out, uint8_t* codec_out) {
    /* Runs under the reader's mutex, taken by replayer_get, because the reader's thread can reset
       or remove the receiver. */
    skiplist_node_t* n = skiplist_search(sim->streams, stream_key(pic_id, uid));
    if (!n) {
        if (length_out) *length_out = 0;
        return -1;
    }
    return sim_receiver_get(reader, (sim_receiver_t*)n->e, buffer, capacity, length_out, codec_out);
}

static void connect_and_queue(replayer_t* r, simulator_t* sim) {
    /* A replay has no connect reply of its own, so one is made up from the simulator's state. It
       goes out before the mic queue, at the start of a replay and again after a seek. */
    zone_evt_connect_t c;
    memset(&c, 0, sizeof(c));
    c.result = 0;
    c.identity = 3;
    c.state = 0;
    c.mode = sim->room_mode;
    c.zone_state = (uint8_t)sim->room_state;
    announce(r, ZONE_EVT_CONNECT, 0, &c);
    zone_evt_mic_queue_t q;
    memset(&q, 0, sizeof(q));
    q.count = (uint16_t)(sim->mic_count > REP_MIC_QUEUE_MAX ? REP_MIC_QUEUE_MAX : sim->mic_count);
    memcpy(q.uids, sim->mic_queue, q.count * sizeof(uint32_t));
    announce(r, ZONE_EVT_MIC_QUEUE, 0, &q);
}

void sim_start_replay(replayer_t* reader, simulator_t* sim) {
    if (reader->state != REP_PLAYING) return;
    connect_and_queue(reader, sim);
}

void sim_parse_pen(replayer_t* r, int code, uint32_t uid, const uint8_t* data, uint32_t length) {
    /* The data is a run of blocks: one flag byte, a big-endian 16-bit length and the payload. A
       payload, unpacked first when flag 0x02 is set, is a run of records with a one-byte length
       each. The bytes 00 00 04 03 a b c give one record of 3 bytes. */
    uint8_t unpacked[REP_PEN_UNPACK_MAX];
    uint32_t at = 0;
    while (at + 3 <= length) {
        uint8_t flags = data[at];
        uint32_t len = ((uint32_t)data[at + 1] << 8) | data[at + 2];
        at += 3;
        /* A block that runs past the data ends the parse; the records before it have already been
           reported. */
        if (at + len > length) return;
        const uint8_t* rest = data + at;
        uint32_t rest_len = len;
        at += len;
        if (flags & 0x02u) {
            unsigned long long size = ZSTD_getFrameContentSize(rest, rest_len);
            uint32_t declared = (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR)
                                    ? 0
                                    : (uint32_t)(size & 0xFFFFu);
            /* An oversized frame must not pass for a small one: 65636 masked to 16 bits is 100.
               Sizes over the limit are therefore taken again without the mask, capped at 65535. */
            if (size > REP_PEN_UNPACK_MAX && size != ZSTD_CONTENTSIZE_UNKNOWN && size != ZSTD_CONTENTSIZE_ERROR)
                declared = (uint32_t)size > 0xFFFFu ? 0xFFFFu : (uint32_t)size;
            /* A frame that does not state its size has become 0 above and is refused together with
               the oversized ones. */
            if (declared == 0 || declared > REP_PEN_UNPACK_MAX) {
                zone_ext_log(LOG_ERROR, "sim parse pen decompress get size error, unpack_size: %d\n", (int)declared);
                return;
            }
            /* The output is bounded by the buffer, whatever size the frame declares. Each packed
               block overwrites the buffer, so records point into it only until their callback
               returns. */
            size_t got = ZSTD_decompress(unpacked, sizeof(unpacked), rest, rest_len);
            if (ZSTD_isError(got) || got > REP_PEN_UNPACK_MAX) {
                zone_ext_log(LOG_ERROR, "sim parse pen decompress error, size: %d\n", (int)rest_len);
                return;
            }
            rest = unpacked;
            rest_len = (uint32_t)got;
        }
        uint32_t p = 0;
        while (p < rest_len) {
            uint32_t n = rest[p];
            if (p + 1 + n > rest_len) return;
            zone_evt_pen_t rec = {uid, (uint16_t)n, rest + p + 1};
            /* This bypasses announce, so the callers check for playing themselves. The argument 1
               is ZONE_SYNC_ENTRY when the code is the pen sync event. */
            if (r->cb.zone) r->cb.zone(r->user, code, 1, &rec);
            p += 1 + n;
        }
    }
}

static void push_zone(replayer_t* r, simulator_t* sim, const uint8_t* data, uint32_t length) {
    /* One stream object serves all messages: the bytes are written in after the first rewind and
       decoded after the second. push_vch uses the same stream, which works because both run on the
       reader's thread. */
    wb_bin_stream_t* s = sim->stream;
    wb_bin_stream_rewind(s, 1);
    wb_mach_block_write(s, data, length);
    wb_bin_stream_rewind(s, 0);
    zone_header_t h;
    zone_decode_header(s, &h);
    if (h.msgId > 256) return;
    static zone_msg_body_t body; /* the reader thread is the only one decoding */
    /* The first switch lets only the handled types through, so the large body is not cleared and
       decoded for the others. */
    switch (h.msgId) {
        case ZONE_USER_NOTIFY:
        case ZONE_MESSAGE:
        case ZONE_MIC_QUEUE_INFO:
        case ZONE_USRSTAT_NOTIFY:
        case ZONE_PUBLISH_NOTIFY:
        case ZONE_KV_OP:
        case ZONE_ROOMSTAT_NOTIFY:
        case ZONE_CHAT_MESSAGE:
        case ZONE_AUDIO:
        case ZONE_PEN:
            break;
        default:
            return;
    }
    /* The body is static and still holds the previous message; clearing it makes fields the
       decoder does not fill read as zero. */
    memset(&body, 0, sizeof(body));
    zone_decode_msg(s, h.msgId, h.version, &body);
    switch (h.msgId) {
        case ZONE_USER_NOTIFY: {
            const zone_user_notify_t* n = &body.user_notify;
            for (int i = 0; i < n->count && i < ZONE_MEMBERS_MAX; ++i) {
                const zone_member_t* m = &n->members[i];
                zone_evt_member_t rec;
                zone_member_record(&rec, n->enter ? 1 : 0, m);
                if (n->enter) {
                    /* A repeated entry keeps the stored record but is still announced. The stored
                       copy is what simulator_seek_finish reports after a seek. */
                    if (!skiplist_search(sim->members, m->uid)) {
                        zone_evt_member_t* copy = (zone_evt_member_t*)malloc(sizeof(*copy));
                        if (copy) {
                            *copy = rec;
                            skiplist_insert(sim->members, m->uid, copy);
                        }
                    }
                    announce(r, ZONE_EVT_MEMBER, 0, &rec);
                    /* Bit 0 of the state means an open mic. A mic already in the list keeps its
                       entry and with it the attached channel; a new one starts at -1, without a
                       player. */
                    if (m->state & 1u) {
                        if (!skiplist_search(sim->mics, m->uid)) skiplist_insert(sim->mics, m->uid, (void*)(intptr_t)-1);
                        announce(r, ZONE_EVT_REMOTE_MIC_OPEN, m->uid, NULL);
                    } else if (skiplist_search(sim->mics, m->uid)) {
                        announce(r, ZONE_EVT_MIC_CLOSED, m->uid, NULL);
                        skiplist_remove(sim->mics, m->uid);
                    }
                } else {
                    skiplist_remove(sim->members, m->uid);
                    /* On leaving, the mic closes before the member goes; on entering, the member
                       is announced before the mic opens. A listener thus sees the mic events while
                       it knows the member. */
                    if (skiplist_search(sim->mics, m->uid)) {
                        skiplist_remove(sim->mics, m->uid);
                        announce(r, ZONE_EVT_MIC_CLOSED, m->uid, NULL);
                    }
                    announce(r, ZONE_EVT_MEMBER, 0, &rec);
                }
            }
            return;
        }
        case ZONE_MESSAGE: {
            zone_evt_message_t rec;
            zone_message_record(&rec, &body.message);
            announce(r, ZONE_EVT_TEXT, 0, &rec);
            return;
        }
        case ZONE_CHAT_MESSAGE: {
            zone_evt_chat_t rec;
            zone_message_record(&rec.message, &body.message);
            /* Chat uses the same decoded body as a text message and adds the group to the record. */
            rec.group_id = body.message.group_id;
            announce(r, ZONE_EVT_CHAT, 0, &rec);
            return;
        }
        case ZONE_MIC_QUEUE_INFO: {
            const zone_mic_queue_t* q = &body.mic_queue;
            if (q->count <= REP_MIC_QUEUE_MAX) {
                sim->mic_count = q->count;
                /* The stored queue is what connect_and_queue announces after a seek. */
                memcpy(sim->mic_queue, q->uids, q->count * sizeof(uint32_t));
            }
            zone_evt_mic_queue_t rec;
            memset(&rec, 0, sizeof(rec));
            rec.count = q->count > REP_MIC_QUEUE_MAX ? REP_MIC_QUEUE_MAX : q->count;
            memcpy(rec.uids, q->uids, rec.count * sizeof(uint32_t));
            announce(r, ZONE_EVT_MIC_QUEUE, 0, &rec);
            return;
        }
        case ZONE_USRSTAT_NOTIFY: {
            const zone_usrstat_t* u = &body.usrstat;
            for (int i = 0; i < u->count && i < ZONE_USRSTAT_MAX; ++i) {
                uint32_t uid = u->entries[i].uid, st = u->entries[i].state;
                skiplist_node_t* n = skiplist_search(sim->members, uid);
                if (n) ((zone_evt_member_t*)n->e)->state = st;
                /* Taken before the list changes, so that a closing is announced only for a mic
                   that was open. */
                int had = skiplist_search(sim->mics, uid) != NULL;
                if (st & 1u) {
                    if (!had) skiplist_insert(sim->mics, uid, (void*)(intptr_t)-1);
                } else if (had) {
                    skiplist_remove(sim->mics, uid);
                }
                zone_evt_user_state_t rec = {uid, st};
                announce(r, ZONE_EVT_USER_STATE, 0, &rec);
                if (st & 1u)
                    announce(r, ZONE_EVT_REMOTE_MIC_OPEN, uid, NULL);
                else if (had)
                    announce(r, ZONE_EVT_MIC_CLOSED, uid, NULL);
            }
            return;
        }
        case ZONE_PUBLISH_NOTIFY: {
            /* The text is clipped to the simulator's buffer and kept, because a seek announces the
               latest one at its end. */
            uint32_t len = body.publish.data.len > REP_PUBLISH_MAX ? REP_PUBLISH_MAX : body.publish.data.len;
            memcpy(sim->publish, body.publish.data.data, len);
            sim->publish_len = len;
            zone_evt_publish_t rec;
            rec.len = len;
            memcpy(rec.data, sim->publish, len);
            announce(r, ZONE_EVT_PUBLISH, 0, &rec);
            return;
        }
        case ZONE_KV_OP: {
            const zone_kv_op_t* kv = &body.kv;
            uint16_t len = kv->value.len > ZONE_KV_VALUE_CAPACITY ? ZONE_KV_VALUE_CAPACITY : kv->value.len;
            /* The old value goes first in both cases: a set then inserts the new one, while other
               operations leave the key deleted. */
            skiplist_remove(sim->kv, kv->key);
            if (kv->op == KV_OP_SET) {
                rep_kv_t* v = (rep_kv_t*)malloc(sizeof(*v) + len);
                if (v) {
                    v->length = len;
                    memcpy(v->data, kv->value.data, len);
                    skiplist_insert(sim->kv, kv->key, v);
                }
            }
            /* The record points into the decoded body, which the next message overwrites. An empty
               value is passed as null. */
            zone_evt_kv_op_t rec = {kv->op, kv->key, len, len ? kv->value.data : NULL};
            announce(r, ZONE_EVT_KV_OP, 0, &rec);
            return;
        }
        case ZONE_ROOMSTAT_NOTIFY: {
            const zone_roomstat_t* rs = &body.roomstat;
            /* Only the low 16 bits of the mode are kept for the connect event; the room-state
               event below carries the full value. */
            sim->room_mode = (uint16_t)(rs->mode & 0xFFFFu);
            sim->room_state = rs->state;
            zone_evt_room_state_t rec = {rs->zid, rs->mode, rs->state};
            announce(r, ZONE_EVT_ROOM_STATE, 0, &rec);
            return;
        }
        case ZONE_AUDIO: {
            if (r->state != REP_PLAYING || !r->cb.audio) return;
            skiplist_node_t* n = skiplist_search(sim->mics, h.uid);
            /* Audio goes only to a mic with an attached player. While seeking it has been dropped
               by the state test before, so a seek does not play old sound. */
            if (!n || (intptr_t)n->e == -1) return;
            uint16_t len = body.audio.frame.len > ZONE_AUDIO_CAPACITY ? ZONE_AUDIO_CAPACITY : body.audio.frame.len;
            r->cb.audio(r->user, (int)(intptr_t)n->e, body.audio.frame.data, len);
            return;
        }
        case ZONE_PEN: {
            uint16_t len = body.pen.data.len > ZONE_SEGMENT_CAPACITY ? ZONE_SEGMENT_CAPACITY : body.pen.data.len;
            if (r->state == REP_SEEKING) {
                rep_pen_t* p = (rep_pen_t*)malloc(sizeof(*p));
                /* At least one byte is requested, because malloc(0) may return null and an empty
                   pen would look like a failed allocation. */
                uint8_t* copy = (uint8_t*)malloc(len ? len : 1);
                if (!p || !copy) {
                    free(p);
                    free(copy);
                    return;
                }
                memcpy(copy, body.pen.data.data, len);
                p->uid = h.uid;
                p->length = len;
                p->data = copy;
                /* Pens met during a seek are queued, as they cannot be announced yet;
                   simulator_seek_finish reports and frees them. The bytes are copied because the
                   body is reused. */
                list_push(sim->pens, p);
            } else if (r->state == REP_PLAYING) {
                sim_parse_pen(r, ZONE_EVT_PEN, h.uid, body.pen.data.data, len);
            }
            return;
        }
        default:
            return;
    }
}

static void push_vch(replayer_t* r, simulator_t* sim, const uint8_t* data, uint32_t length) {
    wb_bin_stream_t* s = sim->stream;
    wb_bin_stream_rewind(s, 1);
    /* The checksum trailer of the types that carry one is not part of the body. */
    wb_mach_block_write(s, data, length);
    wb_bin_stream_rewind(s, 0);
    vch_header_t h;
    vch_decode_header_no_crc(s, &h);
    if (h.type < 1 || h.type > 33) return;
    /* The readable size ends before the checksum, so the body decoder does not take it for data. A
       message too short for header and checksum keeps its full size, which also keeps the
       subtraction from wrapping. */
    if (h.type <= VCH_CRC_TYPE_MAX && length >= VCH_HEADER_BYTES + VCH_CRC_BYTES)
        wb_bin_stream_set_used_size(s, length - VCH_CRC_BYTES);
    switch (h.type) {
        case VCH_PUBLISH: {
            vch_publish_t p;
            memset(&p, 0, sizeof(p));
            /* uid 0 is refused because a receiver uses it to mark itself inactive. */
            if (vch_decode_msg(s, &h, &p) != 0 || p.uid == 0) return;
            uint64_t key = stream_key(p.pic_id, p.uid);
            skiplist_node_t* n = skiplist_search(sim->streams, key);
            sim_receiver_t* rx;
            if (n) {
                rx = (sim_receiver_t*)n->e;
                /* Publishing a stream again reuses its receiver but empties the ring. The reset
                   also clears the uid, so sim_receiver_active must follow before segments are
                   accepted. */
                sim_receiver_reset(r, rx);
            } else {
                rx = sim_receiver_create(r);
                if (!rx) return;
                skiplist_insert(sim->streams, key, rx);
            }
            sim_receiver_active(r, rx, p.uid, p.pic_id);
            if (r->state == REP_PLAYING) vch_notice(r, REP_VCH_STARTED, p.pic_id, p.uid);
            return;
        }
        case VCH_RELEASE: {
            vch_stream_ref_t p;
            memset(&p, 0, sizeof(p));
            if (vch_decode_msg(s, &h, &p) != 0) return;
            /* A release for an unknown stream is ignored, so the released notice goes out only for
               streams that were in the list. */
            uint64_t key = stream_key(p.pic_id, p.uid);
            if (!skiplist_search(sim->streams, key)) return;
            skiplist_remove(sim->streams, key);
            if (r->state == REP_PLAYING) vch_notice(r, REP_VCH_RELEASED, p.pic_id, p.uid);
            return;
        }
        case VCH_SEG: {
            /* Segments are taken during a seek too, so that video is already stored when playback
               goes on; the receiver itself cuts back what grows too old. */
            if (r->state != REP_SEEKING && r->state != REP_PLAYING) return;
            vch_segment_t* g = (vch_segment_t*)malloc(sizeof(*g));
            if (!g) return;
            if (vch_decode_msg(s, &h, g) != 0) {
                free(g);
                return;
            }
            /* The uid comes from the message header and the pic_id from the segment. Without a
               matching stream the segment is freed here. */
            skiplist_node_t* n = skiplist_search(sim->streams, stream_key(g->pic_id, h.uid));
            if (!n) {
                free(g);
                return;
            }
            /* Ownership passes to the receiver, which keeps the segment or frees it; g must not be
               used afterwards. */
            sim_receiver_put(r, (sim_receiver_t*)n->e, g);
            return;
        }
        default:
            return;
    }
}

void simulator_push(replayer_t* reader, simulator_t* sim, uint8_t kind, const uint8_t* data, uint32_t length) {
    /* Both playback and seek come through here with the mutex held. The minimum lengths below
       reject entries before a header is decoded from them; unknown kinds are skipped. */
    if (!sim || !data) return;
    switch (kind) {
        case REP_KIND_ZONE:
        case REP_KIND_ZONE_ALT1:
        case REP_KIND_ZONE_ALT2:
            if (length >= REP_ZONE_MIN_BYTES) push_zone(reader, sim, data, length);
            return;
        case REP_KIND_VCH:
        case REP_KIND_VCH_ALT:
            if (length >= REP_VCH_MIN_BYTES) push_vch(reader, sim, data, length);
            return;
        default:
            return;
    }
}

void simulator_seek_sync(replayer_t* reader, simulator_t* sim, uint8_t kind, const uint8_t* data, uint32_t length) {
    /* Same path as playback: the seeking state alone makes the difference, muting the events and
       queueing the pens. */
    simulator_push(reader, sim, kind, data, length);
}

void simulator_seek_finish(replayer_t* r, simulator_t* sim) {
    /* Presents the rebuilt room like a fresh connection: connect and mic queue, then members, open
       mics, key values, published text, streams and pens. The state must already be playing, or
       announce drops it all. */
    connect_and_queue(r, sim);
    for (skiplist_node_t* n = skiplist_first(sim->members); n; n = n->forward[0]) {
        zone_evt_member_t rec = *(zone_evt_member_t*)n->e;
        rec.entered = 1;
        announce(r, ZONE_EVT_MEMBER, 0, &rec);
    }
    for (skiplist_node_t* n = skiplist_first(sim->mics); n; n = n->forward[0]) {
        announce(r, ZONE_EVT_REMOTE_MIC_OPEN, (uint32_t)n->key, NULL);
        zone_ext_log(LOG_INFO, "replay open mic notify, uid = %u\n", (unsigned)n->key);
    }
    for (skiplist_node_t* n = skiplist_first(sim->kv); n; n = n->forward[0]) {
        rep_kv_t* v = (rep_kv_t*)n->e;
        zone_evt_kv_entry_t rec = {(uint32_t)n->key, v->length, v->data};
        announce(r, ZONE_EVT_KV_SYNC, ZONE_SYNC_ENTRY, &rec);
    }
    /* The end mark is sent even when there were no entries, so a listener knows that its key
       values are complete. */
    announce(r, ZONE_EVT_KV_SYNC, ZONE_SYNC_DONE, NULL);
    zone_evt_publish_t pub;
    pub.len = sim->publish_len;
    memcpy(pub.data, sim->publish, sim->publish_len);
    announce(r, ZONE_EVT_PUBLISH, 0, &pub);
    for (skiplist_node_t* n = skiplist_first(sim->streams); n; n = n->forward[0]) {
        sim_receiver_t* rx = (sim_receiver_t*)n->e;
        /* The key is split again: the bits above 32 are the pic_id, the low half is the uid. */
        if (r->state == REP_PLAYING) vch_notice(r, REP_VCH_STARTED, (uint8_t)(n->key >> 32), (uint32_t)n->key);
        sim_receiver_sync(r, rx);
    }
    void* e;
    while ((e = list_pop(sim->pens)) != NULL) {
        rep_pen_t* p = (rep_pen_t*)e;
        if (r->state == REP_PLAYING) sim_parse_pen(r, ZONE_EVT_PEN_SYNC, p->uid, p->data, p->length);
        /* Freed whether or not the pen was reported, since the pop has already taken it off the
           list. */
        free(p->data);
        free(p);
    }
    zone_evt_pen_t done = {0, 0, NULL};
    announce(r, ZONE_EVT_PEN_SYNC, ZONE_SYNC_DONE, &done);
}

/* ---- the file ---- */

int file_read_buffered(replayer_t* r, void* destination, int64_t offset, int64_t length) {
    if (!destination) return -1;
    if (offset < 0 || length < 0 || offset + length > r->file_size) return -2;
    /* A range not wholly inside the window reloads the window from its offset, so small reads that
       move forward are mostly served from memory. A range longer than the window cannot be read. */
    if (offset < r->window_start || offset + length > r->window_start + r->window_len) {
        int64_t want = r->file_size - offset;
        if (want > REP_WINDOW_BYTES) want = REP_WINDOW_BYTES;
        int64_t got = file_read(&r->file, r->window, offset, want);
        /* A failed read leaves an empty window, so old bytes are not returned for the new offset
           and the next call reads the file again. */
        if (got < 0) got = 0;
        r->window_start = offset;
        r->window_len = got;
        /* The file may have given less than was asked for; then the range is reported as
           unreadable. */
        if (offset + length > r->window_start + r->window_len) return -2;
    }
    memcpy(destination, r->window + (offset - r->window_start), (size_t)length);
    return (int)length;
}

static uint32_t le32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

int replayer_read_header(replayer_t* r) {
    uint8_t b[8];
    int64_t at = 0;
    /* The header is a version byte, 8 bytes start time, 4 bytes duration, 4 reserved bytes, a
       2-byte block length and the block, little-endian. Entries begin at 19 plus the block length,
       so at 29 for a block of 10. The offset stays 0 on failure. */
    r->offset = 0;
    if (r->file_size <= 0) return -2;
    if (file_read_buffered(r, b, at, 1) < 0) return -2;
    r->version = b[0];
    at += 1;
    if (file_read_buffered(r, b, at, 8) < 0) return -2;
    r->start_time = (int64_t)((uint64_t)le32(b) | ((uint64_t)le32(b + 4) << 32));
    at += 8;
    if (file_read_buffered(r, b, at, 4) < 0) return -2;
    r->duration = le32(b);
    at += 4;
    if (file_read_buffered(r, b, at, 4) < 0) return -2; /* reserved */
    at += 4;
    if (file_read_buffered(r, b, at, 2) < 0) return -2;
    uint16_t block = (uint16_t)(b[0] | (b[1] << 8));
    at += 2;
    if (block == 0 || at + block > r->file_size) return -2;
    at += block;
    r->offset = at;
    return 0;
}

static int entry_stop(replayer_t* r) {
    /* Clears the entry so that the previous payload is not taken for a new one. The offset is left
       alone, as entries_ran_out compares it with the file size. */
    r->entry->kind = 0;
    r->entry->length = 0;
    return -2;
}

int replayer_read_entry(replayer_t* r) {
    uint8_t b[4];
    if (file_read_buffered(r, b, r->offset, 4) < 0) return entry_stop(r);
    r->entry->time = le32(b);
    /* An entry later than the recording's duration is treated as damage and ends the reading. */
    if (r->entry->time > r->duration) return entry_stop(r);
    if (file_read_buffered(r, b, r->offset + 4, 3) < 0) return entry_stop(r);
    uint8_t kind = b[0];
    uint16_t length = (uint16_t)(b[1] | (b[2] << 8));
    /* The upper bound protects the fixed payload buffer, and an empty entry counts as damaged. */
    if (length > REP_ENTRY_PAYLOAD_MAX || length == 0) return entry_stop(r);
    if (file_read_buffered(r, r->entry->payload, r->offset + REP_ENTRY_HEADER_BYTES, length) < 0) return entry_stop(r);
    r->entry->kind = kind;
    r->entry->length = length;
    /* The offset moves only after the whole entry was read, past its header and payload. */
    r->offset += REP_ENTRY_HEADER_BYTES + length;
    return 0;
}

/* ---- commands ---- */

/* 64-bit: recordings over 2 GiB are read whole. */
static int64_t lseek_size(file_t* f) {
    struct stat st;
    /* A size of 0 makes replayer_read_header fail, so a failed fstat is reported as a read
       failure. */
    if (fstat(f->fd, &st) != 0) return 0;
    return (int64_t)st.st_size;
}

static void do_open(replayer_t* r) {
    if (r->state != REP_IDLE) return;
    r->file.fd = -1;
    if (file_open(&r->file, r->path, 1) != 0) {
        zone_ext_log(LOG_ERROR, "open file failed, filename = %s\n", r->path);
        notify(r, REP_NOTICE_READ, -1, 0);
        return;
    }
    r->file_open = 1;
    r->offset = 0;
    r->window_start = 0;
    r->window_len = 0;
    r->file_size = lseek_size(&r->file);
    int rc = replayer_read_header(r);
    if (rc != 0) {
        notify(r, REP_NOTICE_READ, rc, 0);
        return;
    }
    /* The read notice carries the duration and start time on success and a negative value on
       failure. It goes out before the first room event. */
    notify(r, REP_NOTICE_READ, (int)r->duration, r->start_time);
    set_state(r, REP_PLAYING);
    r->last_tick = now_ms(r);
    sim_start_replay(r, r->sim);
    /* Reads one entry ahead: r->entry holds the next entry not yet pushed, and the loop compares
       its time with the clock. A recording without a readable entry is finished at once. */
    if (replayer_read_entry(r) != 0) {
        set_state(r, REP_FINISHED);
        notify(r, REP_NOTICE_END, 0, 0);
        zone_ext_log(LOG_INFO, "Play to complete\n");
    }
}

/* After a failed entry read: the file ended exactly where an entry would begin, so the entries simply ran
 * out (the rest of the recording is idle); anything else is a damaged or cut entry. */
static int entries_ran_out(const replayer_t* r) { return r->offset == r->file_size; }

static void do_seek(replayer_t* r, uint32_t target) {
    /* Seeking is allowed from paused and finished as well, and an accepted seek ends in playing in
       each case. It runs to its end on the reader's thread with the mutex held. */
    if (r->state != REP_PLAYING && r->state != REP_PAUSED && r->state != REP_FINISHED) return;
    /* A target at or past the end is refused before anything is cleared, so the replay goes on
       where it was. */
    if (target >= r->duration) {
        notify(r, REP_NOTICE_SEEK, -1, 0);
        zone_ext_log(LOG_WARN, "out of file's length\n");
        return;
    }
    set_state(r, REP_SEEKING);
    zone_ext_log(LOG_INFO, "replayer seeking.....\n");
    uint64_t started = now_ms(r);
    /* The room is rebuilt from the first entry even for a seek forward, so everything gathered so
       far is cleared. */
    simulator_seek_start(r, r->sim);
    r->offset = 0;
    int rc = replayer_read_header(r);
    if (rc != 0) {
        zone_ext_log(LOG_WARN, "read file header failed, filename = %s\n", r->path);
        notify(r, REP_NOTICE_SEEK, rc, 0);
    } else {
        uint64_t progress = now_ms(r);
        for (;;) {
            if ((rc = replayer_read_entry(r)) != 0) {
                if (entries_ran_out(r)) {
                    /* A target in the idle stretch after the last entry: the room is rebuilt up to the
                     * recording's end, which is where the seek leaves it. */
                    zone_ext_log(LOG_INFO, "replayer seek: no entry after %u ms, the room stands at the end\n",
                                 (unsigned)target);
                    rc = 0;
                    /* r->entry keeps the time of the last entry, which is not after the clock, so
                       the loop's next read fails again and ends the replay as finished. */
                    r->clock = target;
                    break;
                }
                zone_ext_log(LOG_WARN, "read file failed, filename = %s\n", r->path);
                notify(r, REP_NOTICE_SEEK, rc, 0);
                break;
            }
            /* Entries at the target itself are still applied. With a target of 5000, entries at
               4990 and 5000 are pushed, and one at 5010 stays in r->entry for playback. */
            if (r->entry->time > target) {
                r->clock = target;
                break;
            }
            simulator_seek_sync(r, r->sim, r->entry->kind, r->entry->payload, r->entry->length);
            uint64_t t = now_ms(r);
            if (t >= progress + REP_PROGRESS_MS) {
                /* Progress is in thousandths of the way to the target: an entry at 2500 with a
                   target of 5000 gives 500. */
                notify(r, REP_NOTICE_SEEKING, (int)((double)r->entry->time / (double)target * 1000.0), 0);
                progress = t;
            }
        }
    }
    /* One notice per seek: a seek that ended early has told its failure above. */
    if (rc == 0) notify(r, REP_NOTICE_SEEK, 0, 0);
    /* Must precede simulator_seek_finish, whose events are dropped in the seeking state. */
    set_state(r, REP_PLAYING);
    zone_ext_log(LOG_INFO, "replayer seek finished, playing...\n");
    uint64_t ended = now_ms(r);
    zone_ext_log(LOG_INFO, "start %d, end %d, cost %d\n", (int)(uint32_t)started, (int)(uint32_t)ended,
                 (int)(ended - started));
    simulator_seek_finish(r, r->sim);
    /* The seek and the rebuild ran on this thread: their time is not replay time, or playback would
     * jump ahead by it. */
    r->last_tick = now_ms(r);
}

static void execute(replayer_t* r, const rep_cmd_t* c) {
    /* Runs on the reader's thread with the mutex held. Commands that do not fit the state, such as
       a resume while playing, are ignored without a notice. */
    switch (c->type) {
        case REP_CMD_OPEN:
            do_open(r);
            return;
        case REP_CMD_SEEK:
            do_seek(r, c->arg.position);
            return;
        case REP_CMD_PAUSE:
            if (r->state == REP_PLAYING) {
                set_state(r, REP_PAUSED);
                simulator_pause(r, r->sim);
            }
            return;
        case REP_CMD_RESUME:
            if (r->state == REP_PAUSED) {
                set_state(r, REP_PLAYING);
                /* Restarts the time measurement, so the pause is not counted as replay time. */
                r->last_tick = now_ms(r);
                simulator_resume(r, r->sim);
            }
            return;
        case REP_CMD_ATTACH:
            simulator_attach_player(r, r->sim, c->arg.player.uid, (int32_t)c->arg.player.channel);
            return;
        case REP_CMD_UNATTACH:
            simulator_unattach_player(r, r->sim, c->arg.player.uid);
            return;
        case REP_CMD_SPEED:
            r->speed = c->arg.speed;
            return;
        default:
            return;
    }
}

/* ---- the thread ---- */

static void* replayer_loop(void* arg) {
    replayer_t* r = (replayer_t*)arg;
    /* The state is read plainly in this function because only this thread writes it. */
    uint64_t progress = now_ms(r);
    r->last_tick = progress;
    r->clock = 0;
    while (get_run(r) == 1) {
        su_sleep(0, REP_TICK_MS * 1000u);
        uint64_t now = now_ms(r);
        if (r->state == REP_PLAYING) {
            int64_t elapsed = (int64_t)(now - r->last_tick);
            if (elapsed > 0) {
                /* Real time is scaled by the speed: 20 ms at speed 1.5 add 30 ms. When the clock
                   source stands still or runs back, nothing is added and the last tick stays. */
                r->clock += (uint32_t)((float)elapsed * r->speed);
                r->last_tick = now;
                /* With no stream and no open mic there is nothing to watch or hear, so the clock
                   jumps to REP_IDLE_LEAD_MS before the next entry. */
                if (skiplist_size(r->sim->streams) == 0 && skiplist_size(r->sim->mics) == 0 &&
                    r->clock + REP_IDLE_LEAD_MS < r->entry->time)
                    r->clock = r->entry->time - REP_IDLE_LEAD_MS;
                while (r->state == REP_PLAYING && r->entry->time <= r->clock) {
                    /* Several entries can fall due in one tick. The mutex is taken for each of
                       them, which lets replayer_get in between. */
                    su_mutex_lock(r->mutex);
                    simulator_push(r, r->sim, r->entry->kind, r->entry->payload, r->entry->length);
                    int rc = replayer_read_entry(r);
                    su_mutex_unlock(r->mutex);
                    if (rc != 0) {
                        /* A damaged entry ends playback in the same way as the end of the
                           recording. */
                        set_state(r, REP_FINISHED);
                        notify(r, REP_NOTICE_END, 0, 0);
                        zone_ext_log(LOG_INFO, "Play to complete\n");
                        break;
                    }
                }
            }
            if (now >= progress + REP_PROGRESS_MS) {
                notify(r, REP_NOTICE_POSITION, (int)r->clock, 0);
                progress = now;
            }
        } else {
            r->last_tick = now;
        }
        void* e = NULL;
        /* Commands run after the due entries of the tick, in each state, so a finished replay can
           still be sought. The loop frees each command after running it. */
        while (queue_get(r->queue, &e) == 0 && e) {
            su_mutex_lock(r->mutex);
            execute(r, (rep_cmd_t*)e);
            su_mutex_unlock(r->mutex);
            free(e);
            e = NULL;
        }
    }
    set_run(r, 3);
    return NULL;
}

replayer_t* replayer_create(void* user, const char* path, const rep_callbacks_t* callbacks, rep_clock_fn clock,
                            void* clock_arg) {
    /* The reader starts idle with its thread already running; the file is opened only when an open
       command arrives. The callbacks are copied and are called on that thread. */
    replayer_t* r = (replayer_t*)calloc(1, sizeof(*r));
    if (!r) return NULL;
    r->now_fn = clock;
    r->now_arg = clock_arg;
    set_state(r, REP_IDLE);
    r->speed = 1.0f;
    r->version = 1;
    r->user = user;
    if (callbacks) r->cb = *callbacks;
    r->file.fd = -1;
    if (path) snprintf(r->path, sizeof(r->path), "%s", path);
    r->entry = (rep_entry_t*)calloc(1, sizeof(rep_entry_t));
    r->window = (uint8_t*)malloc(REP_WINDOW_BYTES);
    r->sim = simulator_create();
    r->mutex = su_create_mutex();
    r->queue = queue_create(REP_QUEUE_CAPACITY + 1); /* a ring keeps one slot free */
    if (!r->entry || !r->window || !r->sim || !r->mutex || !r->queue) goto fail;
    /* Set before the thread starts, because the loop tests the flag at once and would end on 0. */
    set_run(r, 1);
    r->thread = su_create_thread(NULL, replayer_loop, r);
    if (!r->thread) goto fail;
    return r;
/* No thread exists on this path, so the parts can be released directly; those that were not
   created are null. */
fail:
    set_run(r, 0);
    if (r->queue) queue_destroy(r->queue);
    if (r->mutex) su_destroy_mutex(r->mutex);
    simulator_destroy(r, r->sim);
    free(r->window);
    free(r->entry);
    free(r);
    return NULL;
}

void replayer_destroy(replayer_t* r) {
    if (!r || get_run(r) != 1) return;
    /* Must be called from a thread other than the reader's, so not from a callback, because the
       join waits for the loop to end. Only after it may the shared parts be released. */
    set_run(r, 2);
    su_join_thread(r->thread);
    void* e = NULL;
    /* Commands still queued are freed without being run. */
    while (queue_get(r->queue, &e) == 0 && e) {
        free(e);
        e = NULL;
    }
    queue_destroy(r->queue);
    simulator_reset(r, r->sim);
    if (r->file_open) file_close(&r->file);
    su_destroy_mutex(r->mutex);
    free(r->entry);
    simulator_destroy(r, r->sim);
    free(r->window);
    free(r);
}

int replayer_put_msg(replayer_t* r, rep_cmd_t* cmd) {
    if (!r || !cmd || queue_put(r->queue, cmd) != 0) {
        /* The command must come from malloc and belongs to the reader from here on: it is freed
           here on failure, a full queue included, and by the loop after it has run. The caller
           must not touch it again. */
        free(cmd);
        return -1;
    }
    return 0;
}

int replayer_get(replayer_t* r, uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                 uint32_t* length_out, uint8_t* codec_out) {
    /* Tested before the mutex so that a video thread returns at once during a seek instead of
       waiting for its end. The output values are not written in this case. */
    if (!r || get_state(r) != REP_PLAYING) return -1;
    su_mutex_lock(r->mutex);
    int rc = simulator_get_video(r, r->sim, uid, pic_id, buffer, capacity, length_out, codec_out);
    su_mutex_unlock(r->mutex);
    return rc;
}
