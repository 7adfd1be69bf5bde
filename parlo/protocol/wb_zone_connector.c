/*
 * Drives a zone's connection to its server through zone->state: idle, connecting, normal,
 * disconnecting, disconnected. connector_start sends the connect request, connector_process reacts
 * to answers and notices, and connector_heartbeat, which has to be called regularly, sends pings
 * and applies the time-outs. The router half measures alternative server addresses with its own
 * trace pings and supplies another master when the current one fails; the transport then has to be
 * told with trans_update_addr. connector_create must come first, since the other public connector
 * functions have no effect without zone->connector.
 */
#include "wb_zone_connector.h"

#include <stdlib.h>
#include <string.h>

#include "api_zone.h"
#include "wb_cl_zone.h"
#include "wb_zone_log.h"

/* Time passed from `then` to `now` on the room's clock; a `now` before `then` counts as none, so no time-out
 * can fire early. */
static uint64_t since(uint64_t now, uint64_t then) { return now > then ? now - then : 0; }

/* Formats into the caller's buffer and returns it, so the call can stand directly among the
   arguments of a log line. The buffer has to outlive that use; a text longer than `size` is cut by
   snprintf. */
static const char* addr_text(const su_addr_t* a, char* buf, size_t size) {
    uint16_t port = 0;
    char ip[32];
    su_addr_to_iport(a, ip, sizeof(ip), &port);
    snprintf(buf, size, "%s:%u", ip, (unsigned)port);
    return buf;
}

/* The zone must not own a connector yet, because the pointer is overwritten. The zeroed block
   means no routes, a stopped router and no disconnect outstanding. The router gets the zone's
   clock so that the age of an answer is measured on the clock that stamped it. */
int connector_create(zone_t* zone) {
    if (!zone) return -1;
    connector_t* c = (connector_t*)calloc(1, sizeof(*c));
    if (!c) return -1;
    c->rtt = CONNECTOR_INITIAL_RTT_MS;
    c->last_us = zone_now_us(zone);
    c->router.clock = zone->clock;
    zone->connector = c;
    return 0;
}

void connector_destroy(zone_t* zone) {
    if (!zone || !zone->connector) return;
    free(zone->connector);
    zone->connector = NULL;
}

/* Ends the transport and forgets the measurements and routes, but leaves zone->state, the master
   address and the stored request alone; the caller sets the state. */
void connector_reset(zone_t* zone) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return;
    c->rtt = CONNECTOR_INITIAL_RTT_MS;
    c->pings = 0;
    c->disconnect_cid = 0;
    c->last_us = zone_now_us(zone);
    if (zone->trans) trans_stop(zone->trans, 1);
    router_reset(&c->router);
}

static void set_state(zone_t* zone, int state) { zone->state = state; }

/* Returns the length kept; the records are packed, so lengths are assigned, never written through. */
static uint16_t copy_capped(uint8_t* dst, const void* src, uint32_t len, uint32_t cap) {
    /* Longer input is cut without an error, and the returned length matches what was copied. `cap`
       must fit both the destination and 16 bits. */
    if (len > cap) len = cap;
    memcpy(dst, src, len);
    return (uint16_t)len;
}

/* Returns 0 once the request is handed to the transport, not once the zone is connected. The
   outcome comes later as ZONE_EVT_CONNECT, from process_connect_ack or from the time-out in
   connector_heartbeat. zone->trans must exist. */
int connector_start(zone_t* zone, const connect_param_t* param) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c || !param) {
        zone_ext_log(ZONE_LOG_ERROR, "connector_start: connector error!");
        return -1;
    }
    /* The functions here end a connection in zone_disconnected, so the owner has to put the zone
       back to zone_idle before it can start again. */
    if (zone->state != zone_idle) {
        zone_ext_log(ZONE_LOG_ERROR, "connector_start: error zone state!");
        return -1;
    }
    set_state(zone, zone_connecting);
    zone_ext_log(ZONE_LOG_INFO, "connector_start: zone state=zone_connecting");

    zone->uid = param->uid;
    zone->zid = param->zid;
    zone->trans->uid = param->uid;
    zone->trans->zid = param->zid;
    c->log_switch = param->log_switch;
    memcpy(c->log_dir, param->log_dir, sizeof(c->log_dir));
    /* The whole array is copied whether or not it holds a terminator, so the last byte is forced
       to zero. */
    c->log_dir[sizeof(c->log_dir) - 1] = 0;

    zone_connect_t* r = &c->request;
    memset(r, 0, sizeof(*r));
    r->terminal = (uint8_t)(param->terminal & 0xFF);
    r->flag = (uint8_t)(param->flag & 0xFF);
    r->nick.len = copy_capped(r->nick.data, param->nick, param->nick_len, ZONE_NAME_CAPACITY);
    r->token.len = copy_capped(r->token.data, param->token, param->token_len, ZONE_TOKEN_CAPACITY);
    r->course.len = copy_capped(r->course.data, param->course, param->course_len, ZONE_NAME_CAPACITY);
    r->group_id = param->group_id;
    r->group_name.len = copy_capped(r->group_name.data, param->group, param->group_len, ZONE_NAME_CAPACITY);

    /* The address field may fill its capacity without a terminating zero; the extra byte makes
       room for one. The second address below is handled the same way. */
    char ip[ZONE_API_ADDR_CAPACITY + 1];
    memcpy(ip, param->ip, ZONE_API_ADDR_CAPACITY);
    ip[ZONE_API_ADDR_CAPACITY] = 0;
    su_set_addr(&c->master, ip, param->port);
    /* Drops the routes of an earlier connect and leaves the router stopped. With a single address
       it stays stopped, and the heartbeat then has no other master to turn to. */
    router_reset(&c->router);
    char ip2[ZONE_API_ADDR_CAPACITY + 1];
    memcpy(ip2, param->ip2, ZONE_API_ADDR_CAPACITY);
    ip2[ZONE_API_ADDR_CAPACITY] = 0;
    if (strlen(ip2) >= ROUTER_MIN_ADDR_TEXT && param->port2 != 0) {
        su_addr_t second;
        su_set_addr(&second, ip2, param->port2);
        /* Has to be set before router_add, which sends a trace ping at once with this address and
           port in its body. */
        c->router.master = c->master;
        router_add(&c->router, zone, &c->master);
        router_add(&c->router, zone, &second);
        router_start(&c->router);
    }

    trans_start(zone->trans, &c->master, 0);
    /* The request names the last pen id the room acknowledged, and the room reads 0 as "nothing yet, the
     * next id is 0". A window kept from the last connection with only id 0 acknowledged cannot be named
     * that way: it numbers what the room has not acknowledged again from 0 (each stroke is still sent
     * once more, as it would have been). */
    if (send_window_ambiguous(zone->trans->send_window)) {
        zone_ext_log(ZONE_LOG_INFO, "connector_start: pen window renumbered from 0, outstanding=%u",
                     send_window_outstanding(zone->trans->send_window));
        send_window_renumber(zone->trans->send_window);
    }
    wb_send_event_t* ev = trans_new_order_msg(zone->trans, ZONE_CONNECT);
    ev->body.connect = *r;
    /* Read after the renumbering above, so the request names the pen window as it now stands. */
    ev->body.connect.pen_acked = send_window_last_acked(zone->trans->send_window);
    trans_send_order(zone->trans, ev, 1, NULL);
    char text[64];
    zone_ext_log(ZONE_LOG_INFO, "connector_start: send ZONE_CONNECT to %s", addr_text(&c->master, text, sizeof(text)));
    /* Starts the connect time-out that connector_heartbeat measures. */
    c->last_us = zone_now_us(zone);
    c->last_ping_us = c->last_us;
    c->pings = 0;
    return 0;
}

/* Sends a disconnect and returns without waiting: connector_check_disconect_ack finishes the job
   when the acknowledgement arrives, or connector_heartbeat when it does not. In zone_idle or
   zone_disconnected there is nobody to tell, so the transport is just stopped. A further call
   while disconnecting sends a new message and restarts the time-out. */
int connector_stop(zone_t* zone) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return -1;
    if (zone->state == zone_idle || zone->state == zone_disconnected) {
        trans_stop(zone->trans, 1);
        zone_ext_log(ZONE_LOG_WARNING, "connector_stop: connector not need to stop!");
        return 0;
    }
    set_state(zone, zone_disconnecting);
    zone_ext_log(ZONE_LOG_INFO, "connector_stop: zone_state=zone_disconnecting");
    wb_send_event_t* ev = trans_new_order_msg(zone->trans, ZONE_DISCONNECT);
    /* The id is kept only when the transport took the message; without one to match, the time-out
       ends the disconnect. */
    if (trans_send_order(zone->trans, ev, 0, NULL) == 0) c->disconnect_cid = ev->header.cid;
    char text[64];
    zone_ext_log(ZONE_LOG_INFO, "connector_stop: send ZONE_DISCONNECT to %s",
                 addr_text(&c->master, text, sizeof(text)));
    c->last_us = zone_now_us(zone);
    return 0;
}

/* Ends a disconnect early when the acknowledged id is the one connector_stop stored. An id of 0
   means none is awaited, so acknowledgements of other messages pass through without effect. */
void connector_check_disconect_ack(zone_t* zone, const zone_header_t* header) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c || zone->state != zone_disconnecting || c->disconnect_cid == 0) return;
    if (header->cid != c->disconnect_cid) return;
    connector_reset(zone);
    zone_notify(zone, ZONE_EVT_DISCONNECTED, 0, NULL);
    set_state(zone, zone_disconnected);
    zone_ext_log(ZONE_LOG_INFO, "connector_check_disconect_ack: zone state=zone_disconnected");
    c->disconnect_cid = 0;
}

/* The previous signal log's pen entries go out again and are shown locally. */
static void replay_entry(void* ctx, uint16_t channel, const uint8_t* data, uint32_t len) {
    zone_t* zone = (zone_t*)ctx;
    if (channel != TRANS_LOG_PEN) return;
    uint32_t id = 0;
    /* The entry goes out under a new id, and just the entries the transport accepted are put in
       the log, with that id. Local delivery below happens either way, under the user's own uid. */
    if (trans_send_reliable(zone->trans, data, len, &id) == 0 && zone->log)
        trans_log_put(zone->log, TRANS_LOG_PEN, data, len, id);
    zone_deliver_pen(zone, data, len, zone->uid);
}

static void process_connect_ack(zone_t* zone, const zone_header_t* header, const zone_connect_ack_t* ack) {
    connector_t* c = zone->connector;
    /* Comes before the state check, so a late or repeated answer is still reported to the
       transport even though it changes nothing else. */
    trans_signal_acked(zone->trans, ack->cid);
    if (zone->state != zone_connecting) {
        zone_ext_log(ZONE_LOG_WARNING, "connector_process_connect_ack: zone isn't connecting state!");
        return;
    }
    /* Back to the initial value, which the pong handling reads as "not measured yet". */
    c->rtt = CONNECTOR_INITIAL_RTT_MS;
    zone_evt_connect_t rec;
    memset(&rec, 0, sizeof(rec));
    rec.result = ack->result;
    char text[64];
    if (ack->result != 0) {
        c->last_us = zone_now_us(zone);
        zone_ext_log(ZONE_LOG_ERROR, "connector_process_connect_ack: connect to %s failed",
                     addr_text(&c->master, text, sizeof(text)));
        zone_notify(zone, ZONE_EVT_CONNECT, 0, &rec);
        set_state(zone, zone_disconnected);
        zone_ext_log(ZONE_LOG_INFO, "connector_process_connect_ack: zone state=zone_disconnected");
        return;
    }
    zone->trans->sid = header->sid;
    set_state(zone, zone_normal);
    zone_ext_log(ZONE_LOG_INFO, "connector_process_connect_ack: zone state=zone_normal");
    order_sender_open(zone->trans->sender, CONNECTOR_OPEN_RTT_US);
    zone->identity = ack->identity;
    c->last_us = zone_now_us(zone);
    c->last_ping_us = c->last_us;
    c->pings = 0;
    recv_window_set_base(zone->trans->recv_window, ack->pen_first);
    char mode[64], bits[512];
    zone_ext_log(ZONE_LOG_INFO,
                 "connector_process_connect_ack: we are connected, identity=%s, zone_mode=%s, zone_limit=0x%04x, "
                 "zone_state=%s, state_bits=%s",
                 identity_name(ack->identity), zonemode_name(ack->mode, mode, sizeof(mode)), (unsigned)(ack->mode >> 8),
                 zonestate_name(ack->zone_state), usrstate_bit_string(ack->state, bits, sizeof(bits)));
    rec.identity = ack->identity;
    rec.state = ack->state;
    rec.mode = ack->mode;
    rec.zone_state = ack->zone_state;
    zone_notify(zone, ZONE_EVT_CONNECT, 0, &rec);
    zone_evt_mic_queue_t mic;
    memset(&mic, 0, sizeof(mic));
    /* The count comes from the message, so it is capped before it sizes the copy. */
    mic.count = ack->mic_count > ZONE_MIC_QUEUE_MAX ? ZONE_MIC_QUEUE_MAX : ack->mic_count;
    memcpy(mic.uids, ack->mic, sizeof(uint32_t) * mic.count);
    zone_notify(zone, ZONE_EVT_MIC_QUEUE, 0, &mic);
    zone_ext_log(ZONE_LOG_INFO, "connector_process_connect_ack: initial mic list notify");
    if (ack->state & 1u) media_manager_open_mic(zone, zone->uid);
    if (c->log_switch) {
        /* The transport holds the log pointer too and must be given the new one, or null if
           creation failed, because the old log is gone. The replay comes last: replay_entry sends
           through the transport and writes to zone->log. */
        trans_log_destory(zone->log);
        zone->log = trans_log_create(trans_log_default_ops(), c->log_dir, zone->zid, zone->uid);
        zone->trans->log = zone->log;
        if (zone->log) trans_log_replay(zone->log, zone, replay_entry);
    }
}

/* Returns 0 for a message it handles, even when the zone's state makes it ignore the content, and
   -1 for other message ids or without a connector. */
int connector_process(zone_t* zone, const zone_header_t* header, zone_msg_body_t* body) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return -1;
    char text[64];
    switch (header->msgId) {
        case ZONE_CONNECT_ACK:
            process_connect_ack(zone, header, &body->connect_ack);
            return 0;
        case ZONE_PING: {
            zone_ext_log(ZONE_LOG_DEBUG, "connector_process_ping: recv ZONE_PING from %s",
                         addr_text(&c->master, text, sizeof(text)));
            /* Three parts old value to one part new: 40 with a fresh loss of 80 becomes (120 + 80)
               / 4 = 50. The pong carries the result and echoes the ping's time stamp. */
            zone->own_loss = (3 * zone->own_loss + stat_player_loss(zone)) / 4;
            zone_header_t h;
            memset(&h, 0, sizeof(h));
            h.msgId = ZONE_PONG;
            h.version = ZONE_PROTOCOL_VERSION;
            zone_pong_t pong = {body->ping.ts, (uint16_t)zone->own_loss, 0};
            trans_send_free(zone->trans, &h, &pong);
            /* A ping from the server proves the path alive just as a pong does, so it also clears
               the count of unanswered pings. */
            c->pings = 0;
            return 0;
        }
        case ZONE_PONG: {
            if (zone->state != zone_normal) {
                zone_ext_log(ZONE_LOG_WARNING, "connector_process_pong: error zone state");
                return 0;
            }
            /* The stamp is the one send_ping put in, echoed back. The heartbeat's now_us must
               therefore come from the same clock as zone_now_us. */
            uint64_t diff = since(zone_now_us(zone), body->pong.ts);
            uint32_t sample = diff > CONNECTOR_MIN_SAMPLE_US ? (uint32_t)(diff / 1000) : CONNECTOR_MIN_SAMPLE_MS;
            zone_ext_log(ZONE_LOG_DEBUG, "connector_process_pong: recv ZONE_PONG from %s, ts=%llu, diff=%llu",
                         addr_text(&c->master, text, sizeof(text)), (unsigned long long)body->pong.ts,
                         (unsigned long long)diff);
            /* The first sample replaces the initial value outright; later ones are smoothed in
               with a quarter weight, so 120 with a sample of 200 becomes (360 + 200) / 4 = 140. */
            c->rtt = c->rtt == CONNECTOR_INITIAL_RTT_MS ? sample : (3 * c->rtt + sample) / 4;
            qos_update_data(&zone->qos, zone, c->rtt, body->pong.loss);
            /* The connector counts the round trip in milliseconds, the transport in microseconds. */
            trans_update_rtt(zone->trans, (uint64_t)c->rtt * 1000);
            if (body->pong.loss > CONNECTOR_NET_INFO_LOSS || c->rtt > CONNECTOR_NET_INFO_RTT_MS)
                zone_ext_log(ZONE_LOG_DEBUG, "connector_process_pong: net info, uid=%u, loss=%u, rtt=%ums", zone->uid,
                             (unsigned)body->pong.loss, c->rtt);
            /* The loss in the pong weighs three times as much as the local one: 80 and 40 give
               (240 + 40) / 4 = 70. */
            zone->loss = (3u * body->pong.loss + zone->own_loss) / 4;
            c->pings = 0;
            return 0;
        }
        case ZONE_KICKOUT_NOTIFY:
        case ZONE_CLASSOVER_NOTIFY:
        case ZONE_NODE_REBALANCE: {
            /* The first notice changes the state, so a repeated one stops here and the owner gets
               a single event. */
            if (zone->state != zone_normal) return 0;
            set_state(zone, zone_disconnected);
            /* The server has ended this connection: nothing more is sent to it. */
            trans_stop(zone->trans, 0);
            if (header->msgId == ZONE_KICKOUT_NOTIFY) {
                zone_ext_log(ZONE_LOG_WARNING,
                             "connector_process_kickout: server kickout you, zone_state=zone_disconnected");
                zone_notify(zone, ZONE_EVT_KICKOUT, 0, NULL);
            } else if (header->msgId == ZONE_CLASSOVER_NOTIFY) {
                zone_ext_log(ZONE_LOG_INFO, "connector_process_classover: class is over, zone state=zone_disconnected");
                zone_notify(zone, ZONE_EVT_CLASSOVER, 0, NULL);
            } else {
                zone_ext_log(
                    ZONE_LOG_INFO,
                    "connector_process_node_rebalance: recv node rebalance notify, zone_state=zone_disconnected");
                zone_notify(zone, ZONE_EVT_REBALANCE, 0, NULL);
            }
            return 0;
        }
        default:
            return -1;
    }
}

/* Reports quality 1 when the unanswered pings had reached the level at which the heartbeat reports
   quality 0. It has to run before the ping or pong handling clears the count, otherwise the
   recovery event is not sent. */
void connector_keepon(zone_t* zone) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return;
    if (c->pings >= CONNECTOR_QUALITY_PINGS) zone_notify(zone, ZONE_EVT_QUALITY, 1, NULL);
    c->pings = 0;
}

static void send_ping(zone_t* zone, uint64_t now_us) {
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.msgId = ZONE_PING;
    h.version = ZONE_PROTOCOL_VERSION;
    zone_ping_t ping = {now_us};
    trans_send_free(zone->trans, &h, &ping);
}

/* One step of the state machine, chosen by zone->state. `now_us` must be on the zone's clock,
   because it is compared with times taken from zone_now_us. */
void connector_heartbeat(zone_t* zone, uint64_t now_us) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return;
    char text[64];
    switch (zone->state) {
        case zone_connecting:
            if (since(now_us, c->last_us) < zone_connect_timeout_us(zone)) return;
            c->last_us = now_us;
            /* Another route gets a full connect time-out of its own, since last_us was just
               restarted and the state stays zone_connecting. The connect fails when the router is
               stopped or has no route that qualifies. */
            if (c->router.started && router_change(&c->router, &c->master) == 0) {
                trans_update_addr(zone->trans, &c->master);
                c->pings = 0;
                return;
            }
            trans_stop(zone->trans, 0);
            set_state(zone, zone_disconnected);
            zone_ext_log(ZONE_LOG_WARNING,
                         "connector_connecting_tick: connect zone failed! zone state=zone_disconnected");
            {
                zone_evt_connect_t rec;
                memset(&rec, 0, sizeof(rec));
                rec.result = ZONE_CONNECT_TIMEOUT_RESULT;
                zone_notify(zone, ZONE_EVT_CONNECT, 0, &rec);
            }
            return;
        case zone_normal:
            /* Runs before the ping interval check because tracing keeps its own interval. */
            if (c->router.started) router_trace(&c->router, zone, &c->master, now_us);
            if (since(now_us, c->last_ping_us) < zone_ping_interval_us(zone)) return;
            c->last_ping_us = now_us;
            /* Tested before the count goes up, so the last ping allowed also gets a whole interval
               to be answered. */
            if (c->pings >= CONNECTOR_LOST_PINGS) {
                zone_ext_log(ZONE_LOG_WARNING, "connector_normal_tick: master disconnect, master=%s",
                             addr_text(&c->master, text, sizeof(text)));
                /* A change of master keeps the zone in zone_normal and the owner hears nothing;
                   the next ping goes out one interval later, to the new address. */
                if (c->router.started && router_change(&c->router, &c->master) == 0) {
                    trans_update_addr(zone->trans, &c->master);
                    c->pings = 0;
                    return;
                }
                set_state(zone, zone_disconnected);
                zone_ext_log(ZONE_LOG_WARNING,
                             "connector_normal_tick: reconnecting failed, zone_state=zone_disconnected");
                trans_stop(zone->trans, 1);
                zone_notify(zone, ZONE_EVT_DISCONNECTED, 0, NULL);
                return;
            }
            c->pings++;
            /* The equality makes this happen once per run of unanswered pings, and it comes before
               send_ping so that this ping already benefits. */
            if (c->pings == CONNECTOR_REBIND_PINGS) trans_rebind(zone->trans);
            send_ping(zone, now_us);
            /* Repeats with each further unanswered ping, so the penalty adds up until pongs smooth
               it away. As connector_select_master uses this rtt as its limit, slower routes come
               to qualify as well. */
            if (c->pings >= CONNECTOR_QUALITY_PINGS) {
                zone_notify(zone, ZONE_EVT_QUALITY, 0, NULL);
                c->rtt += CONNECTOR_QUALITY_RTT_PENALTY_MS;
            }
            return;
        case zone_disconnecting:
            /* Covers both a lost acknowledgement and a disconnect message the transport did not
               take; the owner gets the same event as after an acknowledgement. */
            if (since(now_us, c->last_us) < zone_disconnect_timeout_us(zone)) return;
            trans_stop(zone->trans, 1);
            set_state(zone, zone_disconnected);
            zone_ext_log(ZONE_LOG_INFO, "connector_disconnecting_tick: zone state=zone_disconnected");
            c->disconnect_cid = 0;
            zone_notify(zone, ZONE_EVT_DISCONNECTED, 0, NULL);
            return;
        default:
            return;
    }
}

/* Smoothed milliseconds including the heartbeat's penalties; before the first pong it is just the
   initial value. */
uint32_t connector_get_rtt(zone_t* zone) {
    return zone && zone->connector ? zone->connector->rtt : CONNECTOR_NO_CONNECTOR_RTT_MS;
}

/* The connector's own rtt is the limit, so a route has to be strictly faster than the present
   master to replace it. On -1 the master and the transport stay as they were. */
int connector_select_master(zone_t* zone, uint32_t loss) {
    connector_t* c = zone ? zone->connector : NULL;
    if (!c) return -1;
    if (router_select(&c->router, &c->master, c->rtt, loss) != 0) return -1;
    /* The transport follows the choice, or the new master would never be used. */
    trans_update_addr(zone->trans, &c->master);
    return 0;
}

/* ---- router ---- */

void router_start(router_t* r) { r->started = 1; }

/* Clears the routes along with the flag, so addresses must be added again before the next
   router_start. The router's master and clock are kept. */
void router_stop(router_t* r) {
    r->started = 0;
    memset(r->routes, 0, sizeof(r->routes));
}

void router_reset(router_t* r) {
    router_stop(r);
    r->last_trace_us = 0;
}

/* Goes straight to the UDP handler because it is meant for the route's address, not the
   transport's current one; hence the header's session, user and zone ids are filled in by hand.
   The ping counts even if the send fails, which then shows up as loss. */
static void trace_ping(router_t* r, zone_t* zone, route_t* route, uint64_t now_us) {
    zone_header_t h;
    memset(&h, 0, sizeof(h));
    h.sid = zone->trans->sid;
    h.uid = zone->uid;
    h.zid = zone->zid;
    h.msgId = ZONE_TRACE_PING;
    h.version = ZONE_PROTOCOL_VERSION;
    zone_trace_t body;
    memset(&body, 0, sizeof(body));
    body.ts = now_us;
    body.addr = r->master.sin_addr.s_addr;
    body.port = r->master.sin_port;
    wb_bin_stream_t s;
    if (wb_bin_stream_init(&s) != 0) return;
    zone_encode_msg(&s, &h, &body);
    udp_handler_send(zone->trans->handler, s.buf, (uint32_t)s.used, &route->addr);
    wb_bin_stream_destroy(&s);
    route->pings++;
}

/* Takes the first free slot and measures it at once; with all slots taken the address is dropped
   silently. The caller should not add an address twice, since router_trace_pong credits the first
   match alone. */
void router_add(router_t* r, zone_t* zone, const su_addr_t* addr) {
    for (int i = 0; i < ROUTER_ROUTES; ++i) {
        route_t* route = &r->routes[i];
        if (route->in_use) continue;
        memset(route, 0, sizeof(*route));
        route->in_use = 1;
        route->addr = *addr;
        trace_ping(r, zone, route, zone_now_us(zone));
        char text[64];
        zone_ext_log(ZONE_LOG_INFO, "addr route, addr = %s\n", addr_text(addr, text, sizeof(text)));
        return;
    }
}

/* Measures the routes that are not in use as master; the connection's own pings cover the master.
   su_addr_eq returns 0 for equal addresses, so the test against 0 below means "different". */
void router_trace(router_t* r, zone_t* zone, const su_addr_t* master, uint64_t now_us) {
    if (!r->started || since(now_us, r->last_trace_us) < ROUTER_TRACE_INTERVAL_US) return;
    r->last_trace_us = now_us;
    for (int i = 0; i < ROUTER_ROUTES; ++i) {
        route_t* route = &r->routes[i];
        if (!route->in_use) continue;
        if (route->pings >= ROUTER_LOSS_WINDOW_PINGS) {
            /* Answers to pings from before the last clearing can arrive late and exceed the count,
               and the unsigned subtraction would wrap; hence the guard. */
            uint32_t lost = route->pings > route->answers ? route->pings - route->answers : 0;
            /* Loss is in thousandths, with the finished window weighing three quarters: 10 pings,
               8 answers and an old loss of 40 give (600 + 40) / 4 = 160. */
            route->loss = (3 * lost * 1000 / route->pings + route->loss) / 4;
            route->pings = route->answers = 0;
        }
        if (su_addr_eq(&route->addr, master) != 0) trace_ping(r, zone, route, now_us);
    }
}

/* Credits an answer to the route whose address it came from; answers from elsewhere are ignored.
   body->ts is expected to be the stamp trace_ping sent, so `now_us` must be on that clock. */
void router_trace_pong(router_t* r, const zone_header_t* header, const zone_trace_t* body, const su_addr_t* from,
                       uint64_t now_us) {
    (void)header;
    for (int i = 0; i < ROUTER_ROUTES; ++i) {
        route_t* route = &r->routes[i];
        if (!route->in_use || su_addr_eq(&route->addr, from) != 0) continue;
        route->last_answer_us = now_us;
        route->route = body->route;
        uint64_t diff = since(now_us, body->ts);
        uint32_t sample = diff > ROUTER_MIN_SAMPLE_US ? (uint32_t)(diff / 1000) : ROUTER_MIN_SAMPLE_MS;
        /* An rtt of 0 stands for "no sample yet", so the first sample is taken whole. After that
           80 with a sample of 120 becomes (240 + 120) / 4 = 90. */
        route->rtt = route->rtt == 0 ? sample : (3 * route->rtt + sample) / 4;
        route->answers++;
        return;
    }
}

/* Scores the routes other than the current master and writes the best into `master`. Routes
   without a recent answer, at or above the rtt limit or above the loss limit are passed over.
   Returns -1 with `master` untouched when the router is stopped or no route is left. */
int router_select(router_t* r, su_addr_t* master, uint32_t rtt_limit, uint32_t loss_limit) {
    if (!r->started) return -1;
    uint64_t now = r->clock ? r->clock() : su_monotonic_time();
    int best = -1;
    int best_score = 0;
    for (int i = 0; i < ROUTER_ROUTES; ++i) {
        route_t* route = &r->routes[i];
        if (!route->in_use || su_addr_eq(&route->addr, master) == 0) continue;
        if (route->last_answer_us == 0 || since(now, route->last_answer_us) > ROUTER_ANSWER_FRESH_US) continue;
        if (route->rtt >= rtt_limit) continue;
        uint32_t loss = route->loss;
        /* With enough pings the running window is averaged with the stored loss: 8 pings, 6
           answers and a stored 50 give (250 + 50) / 2 = 150. The average serves this selection
           alone, and the counters restart whether or not the route wins. */
        if (route->pings >= 6 && route->answers >= 3) {
            uint32_t lost = route->pings > route->answers ? route->pings - route->answers : 0;
            loss = (lost * 1000 / route->pings + route->loss) / 2;
            route->pings = route->answers = 0;
        }
        if (loss > loss_limit) continue;
        /* One point is lost per 10 ms, down to 70 at 300 ms, where slower routes stay. An rtt of
           120 with a loss of 60 scores 88 - 10 = 78, and a route value of 3 or more would make it
           68. */
        int score = route->rtt > 300 ? 70 : 100 - (int)(route->rtt / 10);
        if (loss > 100)
            score -= 30;
        else if (loss > 50)
            score -= 10;
        else if (loss > 0)
            score -= 5;
        if (route->route >= 3) score -= 10;
        /* Equal scores go to the lower route value, and a complete tie keeps the earlier slot.
           Testing best < 0 first keeps routes[best] from being read with index -1. */
        if (best < 0 || score > best_score || (score == best_score && route->route < r->routes[best].route)) {
            best = i;
            best_score = score;
        }
    }
    if (best < 0) return -1;
    *master = r->routes[best].addr;
    char text[64];
    zone_ext_log(ZONE_LOG_INFO, "set master = %s\n", addr_text(master, text, sizeof(text)));
    return 0;
}

/* For a master that has stopped answering: its own rtt is no useful yardstick then, so fixed
   limits apply. The caller must pass the new address to the transport after a 0. */
int router_change(router_t* r, su_addr_t* master) {
    return router_select(r, master, ROUTER_CHANGE_RTT_LIMIT_MS, ROUTER_CHANGE_LOSS_LIMIT);
}
