#include "wb_vch_sender.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "wb_zone_log.h"

static void free_entry(uint64_t key, void* e) {
    (void)key;
    free(e);
}

static int64_t stream_now(const vch_session_t* s) { return vch_session_now(s) - s->start_ms; }

static void clear_stores(wb_vch_sender_t* snd) {
    skiplist_clear(snd->index);
    skiplist_clear(snd->store);
    skiplist_clear(snd->parities);
    flex_fec_sender_release(snd->fec_out);
}

wb_vch_sender_t* open_vch_sender(vch_session_t* session) {
    wb_vch_sender_t* snd = (wb_vch_sender_t*)calloc(1, sizeof(*snd));
    if (!snd) return NULL;
    snd->session = session;
    snd->store = skiplist_create(idu32_compare, free_entry);
    snd->index = skiplist_create(idu32_compare, NULL);
    snd->parities = skiplist_create(idu32_compare, free_entry);
    snd->fec = flex_fec_sender_create();
    snd->fec_out = create_list();
    if (!snd->store || !snd->index || !snd->parities || !snd->fec || !snd->fec_out ||
        rate_stat_init(&snd->rate, VCH_RATE_WINDOW_MS, VCH_RATE_SCALE_BPS) != 0) {
        close_vch_sender(session, snd);
        return NULL;
    }
    reset_vch_sender(session, snd);
    snd->segment_size = VCH_SENDER_SEGMENT;
    return snd;
}

void close_vch_sender(vch_session_t* session, wb_vch_sender_t* sender) {
    (void)session;
    if (!sender) return;
    if (sender->fec_out) flex_fec_sender_release(sender->fec_out);
    destroy_list(sender->fec_out);
    skiplist_destroy(sender->index);
    skiplist_destroy(sender->store);
    skiplist_destroy(sender->parities);
    flex_fec_sender_destroy(sender->fec);
    rate_stat_destroy(&sender->rate);
    pace_destroy(sender->pacer);
    free(sender);
}

void reset_vch_sender(vch_session_t* session, wb_vch_sender_t* sender) {
    (void)session;
    wb_vch_sender_t* snd = sender;
    snd->state = VCH_SENDER_IDLE;
    snd->pic_id = 0;
    snd->attempts = 0;
    snd->last_control_ms = 0;
    snd->seq = snd->frame = snd->trans_id = snd->frame_time = 0;
    snd->period_sent = snd->period_resent = 0;
    snd->last_loss_ms = 0;
    snd->last_adjust_ms = 0;
    snd->normal = 0;
    snd->max_rate = VCH_SENDER_RATE_FLOOR;
    snd->start_rate = VCH_SENDER_RATE_FLOOR;
    snd->min_rate = VCH_SENDER_MIN_RATE_FLOOR;
    snd->estimate = VCH_SENDER_ESTIMATE_INITIAL_BPS;
    snd->loss = 0;
    snd->protection = 0;
    clear_stores(snd);
    flex_fec_sender_reset(snd->fec);
    rate_stat_reset(&snd->rate);
    pace_destroy(snd->pacer);
    snd->pacer = NULL;
}

static void set_rates(wb_vch_sender_t* snd, uint32_t min_rate, uint32_t max_rate, uint32_t start_rate) {
    snd->max_rate = max_rate > VCH_SENDER_RATE_FLOOR ? max_rate : VCH_SENDER_RATE_FLOOR;
    snd->start_rate = start_rate > VCH_SENDER_RATE_FLOOR ? start_rate : VCH_SENDER_RATE_FLOOR;
    uint32_t half = max_rate / 2;
    uint32_t m = min_rate < half ? min_rate : half;
    snd->min_rate = m > VCH_SENDER_MIN_RATE_FLOOR ? m : VCH_SENDER_MIN_RATE_FLOOR;
}

int vch_sender_publish(vch_session_t* session, wb_vch_sender_t* sender, uint8_t pic_id, uint32_t min_rate,
                       uint32_t max_rate, uint32_t start_rate) {
    if (sender->state != VCH_SENDER_IDLE) {
        zone_ext_log(ZONE_LOG_WARNING, "vch_sender_publish: publish video failed! sender=%u", (unsigned)pic_id);
        return -1;
    }
    sender->state = VCH_SENDER_PUBLISHING;
    zone_ext_log(ZONE_LOG_INFO, "vch_sender_publish: sender=%u, publishing!", (unsigned)pic_id);
    sender->pic_id = pic_id;
    set_rates(sender, min_rate, max_rate, start_rate);
    vch_session_send_publish(session, pic_id);
    sender->attempts = 1;
    sender->last_control_ms = vch_session_now(session);
    return 0;
}

int vch_sender_on_publish_ack(vch_session_t* session, wb_vch_sender_t* sender) {
    if (sender->state != VCH_SENDER_PUBLISHING || sender->normal) return -1;
    int64_t now = vch_session_now(session);
    sender->attempts = 0;
    sender->last_control_ms = now;
    sender->last_loss_ms = now;
    sender->last_adjust_ms = now;
    sender->normal = 1;
    sender->state = VCH_SENDER_NORMAL;
    zone_ext_log(ZONE_LOG_INFO, "active_vch_sender: sender=%u, normal!", (unsigned)sender->pic_id);
    if (session->pacer_on) {
        pace_destroy(sender->pacer);
        sender->pacer = pace_create(sender, vch_sender_paced_send, VCH_SENDER_PACER_LIMIT_MS, now);
        if (sender->pacer) {
            pace_set_bitrate_limits(sender->pacer, sender->min_rate);
            pace_set_estimate_bitrate(sender->pacer, sender->start_rate);
        }
    }
    sender->loss = 0;
    flex_fec_sender_reset(sender->fec);
    return 0;
}

void vch_sender_release(vch_session_t* session, wb_vch_sender_t* sender) {
    if (sender->state != VCH_SENDER_NORMAL && sender->state != VCH_SENDER_PAUSED &&
        sender->state != VCH_SENDER_RESUMED)
        return;
    sender->state = VCH_SENDER_RELEASING;
    zone_ext_log(ZONE_LOG_INFO, "vch_sender_release: sender=%u, releasing!", (unsigned)sender->pic_id);
    vch_session_send_release(session, sender->pic_id);
    sender->attempts = 1;
    sender->last_control_ms = vch_session_now(session);
}

void vch_sender_on_release_ack(vch_session_t* session, wb_vch_sender_t* sender) {
    if (sender->state != VCH_SENDER_RELEASING) return;
    zone_ext_log(ZONE_LOG_INFO, "vch_sender_on_release_ack: sender=%u, idle!", (unsigned)sender->pic_id);
    vch_session_event(session, VCH_EVT_RELEASE, sender->pic_id, 0);
    reset_vch_sender(session, sender);
}

void vch_sender_set_bitrate(vch_session_t* session, wb_vch_sender_t* sender, uint32_t min_rate, uint32_t max_rate,
                            uint32_t start_rate) {
    (void)session;
    if (sender->state == VCH_SENDER_IDLE) return;
    set_rates(sender, min_rate, max_rate, start_rate);
    if (sender->pacer) {
        pace_set_bitrate_limits(sender->pacer, sender->min_rate);
        pace_set_estimate_bitrate(sender->pacer, sender->start_rate);
    }
    sender->estimate = 8u * sender->start_rate;
}

int vch_sender_scope(vch_session_t* session, uint32_t scope) {
    zone_ext_log(ZONE_LOG_INFO, "vch_sender_scope: scope=%u, publishing!", scope);
    vch_session_send_scope(session, scope);
    return 0;
}

static void send_or_queue_segment(vch_session_t* session, wb_vch_sender_t* snd, vch_segment_t* seg, int64_t now) {
    if (snd->pacer)
        pace_insert_packet(snd->pacer, seg->trans_id, 0, (uint64_t)seg->len + VCH_SENDER_SEGMENT_OVERHEAD, now);
    else
        vch_session_send_segment(session, seg);
}

int vch_sender_put(vch_session_t* session, wb_vch_sender_t* sender, uint8_t key, uint8_t codec, const uint8_t* data,
                   uint32_t length) {
    wb_vch_sender_t* snd = sender;
    if (!data || length == 0) return -1;
    if (snd->state == VCH_SENDER_IDLE || snd->state == VCH_SENDER_PUBLISHING || snd->state == VCH_SENDER_PAUSED ||
        snd->state == VCH_SENDER_RELEASING)
        return -1;
    if (snd->state == VCH_SENDER_RESUMED && !key) return -1;
    int64_t now = vch_session_now(session);
    /* The rate is read before this frame counts: a frame refused below stays out of the statistic, so it
     * cannot inflate the estimate. */
    int32_t r = rate_stat_rate(&snd->rate, now);
    uint8_t protection;
    if (r > 0 && r < VCH_SENDER_LOW_RATE_BPS) {
        snd->segment_size = VCH_SENDER_LOW_RATE_SEGMENT;
        protection = VCH_SENDER_LOW_RATE_PROTECTION;
    } else {
        snd->segment_size = VCH_SENDER_SEGMENT;
        protection = snd->protection ? snd->protection : 1;
    }
    uint32_t n = length <= snd->segment_size ? 1 : (length + snd->segment_size - 1) / snd->segment_size;
    if (n > VCH_FRAME_SEGMENTS_MAX) {
        zone_ext_log(ZONE_LOG_ERROR, "vch_sender_put: frame too large, sender=%u, length=%u, segments=%u",
                     (unsigned)snd->pic_id, length, n);
        return -1;
    }
    if (snd->state == VCH_SENDER_RESUMED) snd->state = VCH_SENDER_NORMAL;
    rate_stat_update(&snd->rate, (int32_t)length, now);
    snd->frame_time = (uint32_t)(now - session->start_ms);
    snd->frame++;

    uint32_t each = length / n, extra = length % n, offset = 0;
    for (uint32_t i = 0; i < n; ++i) {
        vch_segment_t* seg = (vch_segment_t*)malloc(sizeof(*seg));
        if (!seg) break;
        memset(seg, 0, offsetof(vch_segment_t, payload));
        seg->seq = ++snd->seq;
        seg->frame = snd->frame;
        seg->trans_id = ++snd->trans_id;
        seg->ts = snd->frame_time;
        seg->key = key ? 1 : 0;
        seg->codec = codec;
        seg->index = (uint16_t)i;
        seg->count = (uint16_t)n;
        seg->pic_id = snd->pic_id;
        seg->len = (uint16_t)(each + (i < extra ? 1 : 0));
        seg->fec_set = snd->fec->set;
        seg->last_send_ms = now;
        memcpy(seg->payload, data + offset, seg->len);
        offset += seg->len;
        /* Transmission ids are never reused, so a failed insert is a failed allocation. */
        if (skiplist_insert(snd->store, seg->trans_id, seg) != 0) {
            free(seg);
            break;
        }
        if (skiplist_insert(snd->index, seg->seq, seg) != 0) {
            skiplist_remove(snd->store, seg->trans_id);
            break;
        }
        send_or_queue_segment(session, snd, seg, now);
        snd->period_sent++;
        flex_fec_sender_add_segment(snd->fec, seg, now);
    }

    flex_fec_sender_update(snd->fec, protection, snd->fec_out, now);
    vch_fec_t* f;
    while ((f = (vch_fec_t*)list_pop(snd->fec_out)) != NULL) {
        f->ts = snd->frame_time;
        f->pic_id = snd->pic_id;
        if (snd->pacer) {
            uint32_t id = ++snd->trans_id;
            if (skiplist_insert(snd->parities, id, f) != 0) {
                free(f);
                continue;
            }
            pace_insert_packet(snd->pacer, id, 1, (uint64_t)f->parity_len + VCH_SENDER_PARITY_OVERHEAD, now);
        } else {
            vch_session_send_fec(session, f);
            free(f);
        }
    }
    if (snd->last_loss_ms == 0) snd->last_loss_ms = now;
    return 0;
}

static uint32_t resend_guard_ms(uint32_t srtt) {
    if (srtt < VCH_SENDER_GUARD_SRTT_LOW) return VCH_SENDER_GUARD_SHORT_MS;
    if (srtt <= VCH_SENDER_GUARD_SRTT_HIGH) return srtt / 2;
    return VCH_SENDER_GUARD_LONG_MS;
}

static uint32_t raised_estimate(uint32_t estimate) {
    if (estimate < VCH_SENDER_STEP_BELOW_BPS) return estimate + VCH_SENDER_STEP_SMALL_BPS;
    if (estimate <= VCH_SENDER_STEP_UPTO_BPS) return estimate + estimate / 32;
    return estimate + VCH_SENDER_STEP_LARGE_BPS;
}

void vch_sender_ack(vch_session_t* session, wb_vch_sender_t* sender, uint32_t base, const uint32_t* seqs,
                    uint16_t count, int32_t receive_rate) {
    wb_vch_sender_t* snd = sender;
    int64_t now = vch_session_now(session);
    uint32_t guard = resend_guard_ms(session->srtt);
    for (uint16_t i = 0; i < count && seqs; ++i) {
        skiplist_node_t* n = skiplist_search(snd->index, seqs[i]);
        if (!n) {
            zone_ext_log(ZONE_LOG_WARNING, "packet lossed!!!! base = %u, packet = %u\n", base, seqs[i]);
            continue;
        }
        vch_segment_t* seg = (vch_segment_t*)n->e;
        if (seg->last_send_ms + guard >= now) continue;
        if ((uint64_t)seg->ts + VCH_SENDER_RESEND_AGE_MS <= snd->frame_time) continue;
        send_or_queue_segment(session, snd, seg, now);
        snd->period_resent++;
        seg->last_send_ms = now;
    }

    if (receive_rate < VCH_SENDER_ADJUST_MIN_REPORT_BPS) return;
    int32_t own = rate_stat_rate(&snd->rate, now);
    if (own <= 0 || now - snd->last_adjust_ms <= VCH_SENDER_ADJUST_INTERVAL_MS) return;
    snd->last_adjust_ms = now;
    float headroom = (float)own * VCH_SENDER_ADJUST_HEADROOM;
    uint32_t reported = (uint32_t)receive_rate;
    if ((float)reported > headroom) {
        if (reported < snd->estimate) snd->estimate = reported;
    } else if (snd->loss != 0) {
        snd->estimate = reported;
    } else if (reported > snd->estimate) {
        snd->estimate = reported;
    }
    if (snd->loss > VCH_SENDER_LOSS_HIGH) {
        snd->protection = snd->loss;
    } else {
        snd->estimate = raised_estimate(snd->estimate);
        uint32_t p = (uint32_t)snd->protection + VCH_SENDER_PROTECTION_STEP;
        snd->protection = (uint8_t)(p > VCH_SENDER_PROTECTION_MAX ? VCH_SENDER_PROTECTION_MAX : p);
    }
    uint64_t lo = 8ull * snd->min_rate, hi = 8ull * snd->max_rate;
    if (snd->estimate < lo) snd->estimate = (uint32_t)lo;
    if (snd->estimate > hi) snd->estimate = (uint32_t)hi;
    /* Bytes per second of what gets through: the loss is in 1/256. */
    uint64_t delivered = (uint64_t)(256u - snd->loss) * snd->estimate / 8u / 256u;
    if (session->on_adjust) session->on_adjust(session->owner, snd->pic_id, (uint32_t)delivered, 1);
    if (snd->pacer && snd->estimate > 0) pace_set_estimate_bitrate(snd->pacer, snd->estimate / 8u);
}

static void scope_check(vch_session_t* session, int64_t now) {
    vch_session_t* s = session;
    if (s->scope == 0 || s->group_scope_cmd_count > s->timing.control_attempts) return;
    if (now - s->group_scope_cmd_ts <= (int64_t)s->timing.control_resend_ms) return;
    s->group_scope_cmd_count++;
    if (s->group_scope_cmd_count <= s->timing.control_attempts) {
        s->group_scope_cmd_ts = now;
        zone_ext_log(ZONE_LOG_INFO, "vch_sender_scope: scope=%u, publishing!", s->scope);
        vch_session_send_scope(s, s->scope);
    } else {
        zone_ext_log(ZONE_LOG_ERROR, "vch_resend_scope: sender timeout, scope=%u", s->scope);
    }
}

static void expire(vch_session_t* session, wb_vch_sender_t* snd) {
    int64_t stream = stream_now(session);
    skiplist_node_t* n;
    while ((n = skiplist_first(snd->index)) != NULL) {
        vch_segment_t* seg = (vch_segment_t*)n->e;
        if ((int64_t)seg->ts + VCH_SENDER_KEEP_MS > stream) break;
        uint32_t trans_id = seg->trans_id;
        skiplist_remove(snd->index, seg->seq);
        skiplist_remove(snd->store, trans_id);
    }
    while ((n = skiplist_first(snd->store)) != NULL) {
        vch_segment_t* seg = (vch_segment_t*)n->e;
        if ((int64_t)seg->ts + VCH_SENDER_KEEP_MS > stream) break;
        skiplist_remove(snd->index, seg->seq);
        skiplist_remove(snd->store, seg->trans_id);
    }
    while ((n = skiplist_first(snd->parities)) != NULL) {
        vch_fec_t* f = (vch_fec_t*)n->e;
        if ((int64_t)f->ts + VCH_SENDER_PARITY_KEEP_MS > stream) break;
        skiplist_remove(snd->parities, n->key);
    }
}

void vch_sender_timer(vch_session_t* session, wb_vch_sender_t* sender) {
    wb_vch_sender_t* snd = sender;
    int64_t now = vch_session_now(session);
    scope_check(session, now);
    if (snd->state == VCH_SENDER_NORMAL || snd->state == VCH_SENDER_PAUSED || snd->state == VCH_SENDER_RESUMED) {
        if (snd->pacer) pace_try_transmit(snd->pacer, now);
        expire(session, snd);
        if (now - snd->last_loss_ms > VCH_SENDER_LOSS_PERIOD_MS && snd->normal &&
            snd->period_sent >= VCH_SENDER_LOSS_MIN_SENT) {
            double loss = (double)snd->period_resent * 256.0 / (double)(snd->period_sent + snd->period_resent);
            snd->loss = (uint8_t)(loss > 255.0 ? 255 : (uint32_t)loss);
            snd->last_loss_ms = now;
            snd->period_sent = snd->period_resent = 0;
        }
        return;
    }
    if (snd->state != VCH_SENDER_PUBLISHING && snd->state != VCH_SENDER_RELEASING) return;
    if (now - snd->last_control_ms <= (int64_t)session->timing.control_resend_ms) return;
    snd->attempts++;
    if (snd->attempts <= session->timing.control_attempts) {
        if (snd->state == VCH_SENDER_PUBLISHING)
            vch_session_send_publish(session, snd->pic_id);
        else
            vch_session_send_release(session, snd->pic_id);
        snd->last_control_ms = now;
        return;
    }
    uint8_t pic = snd->pic_id;
    uint16_t code = snd->state == VCH_SENDER_PUBLISHING ? VCH_EVT_PUBLISH : VCH_EVT_RELEASE;
    zone_ext_log(ZONE_LOG_ERROR, "vch_sender_resend: sender timeout, pic=%u", (unsigned)pic);
    reset_vch_sender(session, snd);
    vch_session_event(session, code, pic, 1);
}

void vch_sender_pasue(vch_session_t* session, wb_vch_sender_t* sender) {
    (void)session;
    if (sender->state == VCH_SENDER_NORMAL || sender->state == VCH_SENDER_RESUMED) sender->state = VCH_SENDER_PAUSED;
}

void vch_sender_resume(vch_session_t* session, wb_vch_sender_t* sender) {
    if (sender->state != VCH_SENDER_PAUSED) return;
    sender->state = VCH_SENDER_RESUMED;
    vch_session_event(session, VCH_EVT_KEY_FRAME, sender->pic_id, 1);
}

void vch_sender_paced_send(void* sender, uint32_t id, uint32_t kind, uint64_t size) {
    (void)size;
    wb_vch_sender_t* snd = (wb_vch_sender_t*)sender;
    if (kind == 0) {
        skiplist_node_t* n = skiplist_search(snd->store, id);
        if (n) vch_session_send_segment(snd->session, (const vch_segment_t*)n->e);
        return;
    }
    skiplist_node_t* n = skiplist_search(snd->parities, id);
    if (!n) return;
    vch_session_send_fec(snd->session, (const vch_fec_t*)n->e);
    skiplist_remove(snd->parities, id);
}
