/*
 * Carries a room's voice in both directions and reacts to the loss it measures. An outgoing frame
 * gets the next sequence number, is encoded into a ring of 100 streams and sent, so a peer's
 * request can be answered from that ring. An incoming frame is matched to its player by uid,
 * handed to the room's audio callback, and any gap before it is requested again, with the
 * heartbeat repeating requests. A microphone must be opened before its record or player element is
 * accepted, and audio flows only after both. The smoothed round trip in the room's quality record
 * decides whether requests are sent, tracked and served.
 */
#include "wb_zone_media.h"

#include <string.h>

#include "api_zone.h"
#include "wb_cl_zone.h"
#include "wb_zone_log.h"

/* ---- local audio state ---- */

int init_host_state(host_state_t* h) {
    memset(h, 0, sizeof(*h));
    for (int i = 0; i < MEDIA_CACHE_FRAMES; ++i) {
        /* A failure at stream i undoes the i streams before it; cache_ready is still 0 then, so a
           later destroy does nothing. */
        if (wb_bin_stream_init(&h->cache[i]) != 0) {
            for (int j = 0; j < i; ++j) wb_bin_stream_destroy(&h->cache[j]);
            return -1;
        }
    }
    h->cache_ready = 1;
    h->channel = -1;
    /* A negative start means the resend limiter has no origin yet; its first use sets one. */
    h->start_ms = -1;
    return 0;
}

void reset_host_state(host_state_t* h) {
    h->enabled = h->started = h->redundancy = 0;
    h->channel = -1;
    /* The streams are rewound rather than destroyed, so the host can be opened again without a new
       init. */
    for (int i = 0; i < MEDIA_CACHE_FRAMES && h->cache_ready; ++i) wb_bin_stream_rewind(&h->cache[i], 1);
    /* Numbering starts again at 0, and the empty range oldest == next makes requests for earlier
       frames fail. */
    h->oldest = h->next = 0;
    memset(h->slots, 0, sizeof(h->slots));
    h->last_aged_ms = 0;
    h->start_ms = -1;
    h->resends = 0;
}

void destory_host_state(host_state_t* h) {
    if (!h->cache_ready) return;
    for (int i = 0; i < MEDIA_CACHE_FRAMES; ++i) wb_bin_stream_destroy(&h->cache[i]);
    h->cache_ready = 0;
}

/* Ages the one-second resend window to millisecond now_ms. */
static void age_limiter(host_state_t* h, uint64_t now_ms) {
    if (h->start_ms < 0) {
        h->start_ms = (int64_t)now_ms;
        h->last_aged_ms = 0;
    }
    int64_t m = (int64_t)now_ms - h->start_ms;
    /* After a gap of a full second or more no slot is still valid, so everything is cleared at
       once instead of stepping through it. */
    if (m - h->last_aged_ms >= MEDIA_LIMITER_SLOTS) {
        memset(h->slots, 0, sizeof(h->slots));
        h->resends = 0;
    } else {
        /* Each millisecond passed frees the slot that held the count from 1000 ms earlier. Going
           from 5 to 8 empties slots 6, 7 and 8 and takes their counts off the total. */
        for (int64_t t = h->last_aged_ms + 1; t <= m; ++t) {
            uint16_t* slot = &h->slots[t % MEDIA_LIMITER_SLOTS];
            h->resends -= *slot < h->resends ? *slot : h->resends;
            *slot = 0;
        }
    }
    /* A time earlier than the last one changes nothing, so the window never runs backwards. */
    if (m > h->last_aged_ms) h->last_aged_ms = m;
}

/* ---- players ---- */

void init_player_state(player_state_t* p) {
    memset(p, 0, sizeof(*p));
    p->channel = -1;
    /* Frame 0 is a valid number, so a zeroed ring would make it look already played; UINT32_MAX
       marks a slot as empty. */
    for (int i = 0; i < MEDIA_CACHE_FRAMES; ++i) p->ring[i] = UINT32_MAX;
}
void reset_player_state(player_state_t* p) { init_player_state(p); }
void destory_player_state(player_state_t* p) { init_player_state(p); }

player_state_t* get_free_player(zone_t* room) {
    for (int i = 0; i < MEDIA_PLAYERS; ++i)
        if (!room->players[i].in_use) return &room->players[i];
    return NULL;
}

player_state_t* query_player(zone_t* room, uint32_t uid) {
    for (int i = 0; i < MEDIA_PLAYERS; ++i)
        if (room->players[i].in_use && room->players[i].uid == uid) return &room->players[i];
    return NULL;
}

uint32_t get_player_loss(player_state_t* p) {
    /* Without progress the window stays open, and received keeps counting towards the next
       reading. */
    if (p->highest <= p->baseline) return 0;
    /* Loss is per mille of the numbers passed since the last reading: baseline 100, highest 200
       and 90 received give a ratio of 900 and a loss of 100. */
    uint32_t ratio = (uint32_t)((uint64_t)p->received * 1000 / (p->highest - p->baseline));
    /* Reading closes the window, so a second call straight after it returns 0. */
    p->baseline = p->highest;
    p->received = 0;
    /* The ratio can exceed 1000, as the first frame is counted but lies outside the span: frames
       11 to 20 give 10 received over 9, which is reported as no loss. */
    return ratio >= 1000 ? 0 : 1000 - ratio;
}

uint32_t stat_player_loss(zone_t* room) {
    uint32_t worst = 0;
    for (int i = 0; i < MEDIA_PLAYERS; ++i) {
        if (!room->players[i].in_use) continue;
        /* This restarts the player's loss window, so call the function once per measuring period. */
        uint32_t l = get_player_loss(&room->players[i]);
        if (l > worst) worst = l;
    }
    return worst;
}

static void remove_missing(player_state_t* p, uint32_t seq) {
    for (uint32_t i = 0; i < p->missing_count; ++i) {
        if (p->missing[i].seq != seq) continue;
        /* The last entry fills the hole, so the list is not kept in order. */
        p->missing[i] = p->missing[--p->missing_count];
        return;
    }
}

static int is_missing(const player_state_t* p, uint32_t seq) {
    for (uint32_t i = 0; i < p->missing_count; ++i)
        if (p->missing[i].seq == seq) return 1;
    return 0;
}

static void send_get(zone_t* room, uint32_t uid, uint32_t seq) {
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.msgId = ZONE_GET;
    h.version = ZONE_PROTOCOL_VERSION;
    zone_get_t body = {uid, seq};
    trans_send_free(room->trans, &h, &body);
}

static void request_missing(zone_t* room, player_state_t* p, uint32_t seq, uint64_t now_ms) {
    uint32_t rtt = room->qos.rtt;
    /* Below 500 ms a frame is requested and also listed for retries; from 500 to 799 ms it is
       requested just once. When the list is full the request still goes out, but is not repeated. */
    if (rtt < MEDIA_REQUEST_MAX_RTT_MS) send_get(room, p->uid, seq);
    if (rtt < MEDIA_RESEND_MAX_RTT_MS && !is_missing(p, seq) && p->missing_count < MEDIA_MISSING_CAPACITY) {
        missing_entry_t* e = &p->missing[p->missing_count++];
        e->seq = seq;
        e->first_ms = e->last_ms = now_ms;
        e->count = 1;
    }
}

static void request_gap(zone_t* room, player_state_t* p, uint32_t seq, uint64_t now_ms) {
    /* Nothing is requested before a first non-zero frame number is known, nor for late frames or
       wide jumps. With highest 10, frame 14 requests 11, 12 and 13, while frame 40 is 30 ahead and
       requests none. */
    if (p->highest == 0 || seq <= p->highest || seq - p->highest >= MEDIA_REQUEST_SPAN) return;
    for (uint32_t q = p->highest + 1; q < seq; ++q)
        if (p->ring[q % MEDIA_CACHE_FRAMES] != q) request_missing(room, p, q, now_ms);
}

static void play(zone_t* room, player_state_t* p, const uint8_t* data, uint32_t len) {
    if (room->audio) room->audio(p->channel, data, len);
}

static int process_audio(zone_t* room, zone_header_t* header, zone_audio_t* audio) {
    uint64_t now_ms = zone_now_us(room) / 1000;
    player_state_t* p = query_player(room, header->uid);
    if (!p || !p->started) {
        zone_ext_log(ZONE_LOG_DEBUG,
                     "media_manager_process_audio: process audio: player=0x%08x, is_started=%d, uid=%08u", p ? 1u : 0u,
                     p ? p->started : 0, header->uid);
        return 0;
    }
    uint32_t s = header->cid;
    /* A frame 100 or more behind is dropped, because its ring slot now belongs to a newer number:
       50 and 150 share slot 50. */
    if (p->highest >= s + MEDIA_CACHE_FRAMES) return 0;
    /* The redundant copy is used only if the frame before this one has not been played. It is
       played first, so the two come out in order. */
    if (s > 1 && (audio->flags & ZONE_AUDIO_REDUNDANT) && audio->previous.len >= MEDIA_FEC_MIN_COPY &&
        p->ring[(s - 1) % MEDIA_CACHE_FRAMES] != s - 1) {
        wb_bin_stream_t copy;
        if (wb_bin_stream_init(&copy) == 0) {
            wb_mach_block_write(&copy, audio->previous.data, audio->previous.len);
            zone_header_t ph;
            /* The copy is a whole encoded message with its own header, whose cid must be exactly s
               - 1 before the body is played. */
            zone_decode_header(&copy, &ph);
            if (ph.msgId == ZONE_AUDIO) {
                if (ph.cid != s - 1) {
                    zone_ext_log(ZONE_LOG_ERROR, "play_fec: decode fec audio failed, header error!");
                } else {
                    zone_audio_t prev;
                    memset(&prev, 0, sizeof(prev));
                    zone_decode_msg(&copy, ZONE_AUDIO, ph.version, &prev);
                    play(room, p, prev.frame.data, prev.frame.len);
                    /* Marking the slot makes a late original count as a duplicate. The recovered
                       frame is not added to received, so the loss figure still shows what the
                       network dropped. */
                    p->ring[(s - 1) % MEDIA_CACHE_FRAMES] = s - 1;
                    remove_missing(p, s - 1);
                    request_gap(room, p, s - 1, now_ms);
                    if (s - 1 > p->highest) p->highest = s - 1;
                }
            }
            wb_bin_stream_destroy(&copy);
        }
    }
    /* Already played, from a resend or a redundant copy; 1 tells the caller it was a duplicate. */
    if (p->ring[s % MEDIA_CACHE_FRAMES] == s) return 1;
    play(room, p, audio->frame.data, audio->frame.len);
    p->received++;
    if (p->baseline == 0) p->baseline = s;
    remove_missing(p, s);
    /* Must run before highest is raised, since the gap is measured from the old highest. */
    request_gap(room, p, s, now_ms);
    if (s > p->highest) p->highest = s;
    p->ring[s % MEDIA_CACHE_FRAMES] = s;
    return 0;
}

static int process_get(zone_t* room, zone_get_t* get) {
    host_state_t* h = &room->host;
    uint32_t q = get->seq;
    /* Only numbers in oldest up to next - 1 are still in the cache; beyond them a slot holds
       another frame. */
    if (q < h->oldest || q >= h->next || room->qos.rtt > MEDIA_RESEND_MAX_RTT_MS) return -1;
    age_limiter(h, zone_elapsed_ms(room)); /* the clock and origin the sending path ages it with */
    /* At most 30 resends fit in the sliding second, whoever asks. The window is aged first so that
       expired ones no longer count. */
    if (h->resends >= MEDIA_RESENDS_PER_SECOND) return -1;
    h->slots[h->last_aged_ms % MEDIA_LIMITER_SLOTS]++;
    h->resends++;
    /* The cached bytes go out as first encoded, without a redundant copy. */
    return trans_ext_send(room->trans, &h->cache[q % MEDIA_CACHE_FRAMES]);
}

int media_manager_process(zone_t* room, zone_header_t* header, zone_msg_body_t* body) {
    if (header->msgId == ZONE_AUDIO) return process_audio(room, header, &body->audio);
    if (header->msgId == ZONE_GET) return process_get(room, &body->get);
    return -1;
}

int media_manager_send_audio(zone_t* room, int channel, const void* data, uint32_t len, uint64_t ts_ms) {
    host_state_t* h = &room->host;
    if (len < 1 || len > ZONE_AUDIO_CAPACITY || !data) {
        zone_ext_log(ZONE_LOG_ERROR, "media_manager_send_audio: send_audio failed, len=%d", (int)len);
        return -1;
    }
    if (!h->enabled || !h->started || h->channel != channel) {
        zone_ext_log(
            ZONE_LOG_ERROR,
            "media_manager_send_audio: send_audio failed, host_enabled=%d, started=%d, host_chl=%d, send_chl=%d",
            h->enabled, h->started, h->channel, channel);
        return -1;
    }
    age_limiter(h, ts_ms);
    uint32_t s = h->next;
    /* Writing frame s overwrites s - 100, so the oldest one kept is s - 99: for s = 100 that is
       frame 1. */
    if (s >= MEDIA_CACHE_FRAMES) h->oldest = s - MEDIA_CACHE_FRAMES + 1;
    /* The number is used up even if the send below fails; receivers then see a gap and can request
       the frame from the cache. */
    h->next = s + 1;
    zone_header_t hd;
    memset(&hd, 0, sizeof(hd));
    hd.sid = room->trans->sid;
    hd.version = ZONE_PROTOCOL_VERSION;
    hd.msgId = ZONE_AUDIO;
    hd.uid = room->uid;
    hd.zid = room->zid;
    hd.cid = s;
    zone_audio_t body;
    memset(&body, 0, sizeof(body));
    body.frame.len = (uint16_t)len;
    memcpy(body.frame.data, data, len);
    wb_bin_stream_t* slot = &h->cache[s % MEDIA_CACHE_FRAMES];
    /* The cache gets the plain form before any redundancy is added, so a copy never contains
       another copy. */
    zone_encode_msg(slot, &hd, &body);
    if (h->redundancy && s >= MEDIA_FEC_MIN_SEQ) {
        wb_bin_stream_t* prev = &h->cache[(s - 1) % MEDIA_CACHE_FRAMES];
        body.flags = ZONE_AUDIO_REDUNDANT;
        /* A predecessor too large for the field is left out. The flag is still set, but the
           receiver ignores copies shorter than 25 bytes. */
        if (prev->used <= ZONE_AUDIO_CAPACITY) {
            body.previous.len = (uint16_t)prev->used;
            memcpy(body.previous.data, prev->buf, prev->used);
        }
        /* Encoded into the scratch stream so that the cached slot keeps its plain form for resends
           and for the next frame's copy. */
        zone_encode_msg(&room->scratch, &hd, &body);
        return trans_ext_send(room->trans, &room->scratch);
    }
    return trans_ext_send(room->trans, slot);
}

int media_manager_process_element(zone_t* room, const zone_element_t* el) {
    host_state_t* h = &room->host;
    switch (el->type) {
        case ZONE_ELEM_START_RECORD:
            /* Recording needs an open microphone and must not be running; the channel stored here
               is the only one media_manager_send_audio accepts. */
            if (!h->enabled || h->started) {
                zone_ext_log(ZONE_LOG_WARNING, "media_manager_process_element: start record: enabled=%d, started=%d",
                             h->enabled, h->started);
                return -1;
            }
            h->started = 1;
            h->channel = (int)el->u.channel;
            return 0;
        case ZONE_ELEM_STOP_RECORD:
            if (!h->enabled || !h->started) {
                zone_ext_log(ZONE_LOG_WARNING, "media_manager_process_element: stop record: enabled=%d, started=%d",
                             h->enabled, h->started);
                return -1;
            }
            h->started = 0;
            h->channel = -1;
            return 0;
        case ZONE_ELEM_START_PLAYER:
        case ZONE_ELEM_STOP_PLAYER: {
            int start = el->type == ZONE_ELEM_START_PLAYER;
            player_state_t* p = query_player(room, el->u.player.uid);
            if (!p) {
                zone_ext_log(ZONE_LOG_WARNING,
                             start ? "media_manager_process_element: start player: not exist uid=%d"
                                   : "media_manager_process_element: stop player: not exist uid=%d",
                             (int)el->u.player.uid);
                return -1;
            }
            /* Stopping keeps the player's slot and its counters; incoming frames are ignored until
               it is started again. */
            p->channel = start ? (int)el->u.player.channel : -1;
            p->started = start;
            return 0;
        }
        default:
            return -1;
    }
}

int media_manager_open_mic(zone_t* room, uint32_t uid) {
    if (uid == room->uid) {
        if (room->host.enabled) return -1;
        room->host.enabled = 1;
        zone_ext_log(ZONE_LOG_INFO, "media_manager_open_mic: open our mic, uid=%d!", (int)uid);
        zone_notify(room, ZONE_EVT_LOCAL_MIC_OPEN, 1, NULL);
        return 0;
    }
    if (query_player(room, uid)) return -1;
    player_state_t* p = get_free_player(room);
    if (!p) {
        zone_ext_log(ZONE_LOG_ERROR, "media_manager_open_mic: open mic, no free player slot");
        return -1;
    }
    /* The reset wipes the whole slot, so in_use and uid have to be set after it. */
    reset_player_state(p);
    p->in_use = 1;
    p->uid = uid;
    zone_ext_log(ZONE_LOG_INFO, "media_manager_open_mic: open user mic, uid=%d!", (int)uid);
    zone_notify(room, ZONE_EVT_REMOTE_MIC_OPEN, uid, NULL);
    return 0;
}

int media_manager_close_mic(zone_t* room, uint32_t uid) {
    if (uid == room->uid) {
        if (!room->host.enabled) return -1;
        zone_ext_log(ZONE_LOG_INFO, "close our mic, uid: %d!\n", (int)uid);
        reset_host_state(&room->host);
        /* The local close, so that the send channel goes too: one left open would keep the next open
           from starting to record, and the microphone would stay silent from then on. */
        zone_notify(room, ZONE_EVT_LOCAL_MIC_OPEN, 0, NULL);
        return 0;
    }
    player_state_t* p = query_player(room, uid);
    if (!p) return -1;
    zone_ext_log(ZONE_LOG_ERROR, "media_manager_close_mic: close user mic, uid=%d", (int)uid);
    /* Clearing the slot also clears in_use, which frees it for another user. */
    reset_player_state(p);
    zone_notify(room, ZONE_EVT_MIC_CLOSED, uid, NULL);
    return 0;
}

void media_manager_heartbeat(zone_t* room, uint64_t now_ms) {
    uint32_t rtt = room->qos.rtt;
    /* Retries wait one round trip, but at least 30 ms, so that an answer has time to arrive.
       now_ms must come from the clock process_audio stamps entries with. */
    uint32_t interval = rtt > MEDIA_MIN_RETRY_MS - 1 ? rtt : MEDIA_MIN_RETRY_MS;
    for (int i = 0; i < MEDIA_PLAYERS; ++i) {
        player_state_t* p = &room->players[i];
        if (!p->in_use) continue;
        if (rtt > MEDIA_CLEAR_MISSING_RTT_MS) {
            p->missing_count = 0;
            continue;
        }
        uint32_t removed = 0;
        for (uint32_t k = 0; k < p->missing_count;) {
            missing_entry_t* e = &p->missing[k];
            /* An entry goes once its count passes 2, that is after the first request and two
               retries, or when it is over 20 frames behind: with highest 71, frame 50 goes and 51
               stays. At most 20 are removed per player and tick. */
            if (removed < MEDIA_MISSING_PER_TICK &&
                (e->count > MEDIA_MAX_REQUESTS || e->seq + MEDIA_MISSING_BEHIND < p->highest)) {
                *e = p->missing[--p->missing_count];
                removed++;
                /* k is not advanced, because the entry just moved into this place has not been
                   checked yet. */
                continue;
            }
            if (now_ms - e->last_ms > interval) {
                send_get(room, p->uid, e->seq);
                e->last_ms = now_ms;
                e->count++;
            }
            ++k;
        }
    }
}

/* ---- quality control ---- */

void qos_init(qos_t* q, qos_fn callback, void* room) {
    memset(q, 0, sizeof(*q));
    q->callback = callback;
    q->room = room;
    qos_reset(q);
}

void qos_reset(qos_t* q) {
    q->state = 0;
    q->loss = 0;
    q->rtt = QOS_INITIAL_RTT_MS;
    q->min_rtt = QOS_INITIAL_MIN_RTT_MS;
}

void qos_destory(qos_t* q) { q->callback = NULL; }

void qos_update_data(qos_t* q, zone_t* room, uint32_t rtt_ms, uint32_t loss) {
    /* The score is four times the new smoothed loss before rounding: from 0, a sample of 84 gives
       a score of 84, which reaches the first threshold, and a loss of 21. */
    uint32_t score = 3 * q->loss + loss;
    q->loss = score / 4;
    /* The old value weighs three quarters: 100 with a sample of 300 becomes 150. */
    q->rtt = (3 * q->rtt + rtt_ms) / 4;
    if (q->rtt < q->min_rtt) q->min_rtt = q->rtt;
    if (q->state == 0) {
        if (score >= QOS_FEC_ON_SCORE) {
            q->state = 1;
            if (q->callback) q->callback(q->room, 1);
            zone_ext_log(ZONE_LOG_INFO, "start fec!\n");
            qos_reset(q);
            /* The reset discards the loss measured without redundancy but also sets state to 0, so
               it has to be set again. */
            q->state = 1;
        }
        return;
    }
    if (score >= QOS_ROUTE_SCORE) {
        zone_ext_log(ZONE_LOG_INFO, "select master route path!\n");
        /* The figures are cleared only when a new master was chosen; otherwise they stay and the
           next high score tries again. */
        if (room && connector_select_master(room, q->loss) == 0) qos_reset(q);
        return;
    }
    /* Integer division lets the smoothed loss reach 0 when samples are 0: 3, 2, 1, 0. */
    if (q->loss == 0) q->state = 0;
}
