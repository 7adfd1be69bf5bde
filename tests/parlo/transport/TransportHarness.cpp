/*
 * Runs transports against real sockets in wait-then-timers passes. The loop feeds datagrams to
 * trans_on_datagram, and the transport calls back into dispatch and pen, which record what was
 * released, answer pings and return acknowledgements and round-trip samples to the transport. A
 * pair moves both endpoints onto one shared loop and starts them toward the relay. Check ok()
 * first, then open(), then send and run passes.
 */
#include "TransportHarness.h"

#include <cstring>

#include "su_platform.h"

namespace parlo_test {

TransportEndpoint::TransportEndpoint(uint32_t uid) {
    t = trans_create();
    if (!t) return;
    if (install_ae(udp_handler_on_read, udp_handler_on_write, udp_handler_on_close, &loop_) != 0) {
        // ok() tests both pointers, so a null loop_ marks the endpoint unusable although t exists.
        loop_ = nullptr;
        return;
    }
    udp_handler_attach(t->handler, loop_, trans_on_datagram, t);
    // dispatch and pen cast this pointer back, so the endpoint must stay at its address.
    trans_set_callbacks(t, dispatch, pen, this);
    t->uid = uid;
    t->zid = 12;
}

TransportEndpoint::~TransportEndpoint() {
    // The transport deregisters its socket from whichever loop it is attached to.
    trans_destroy(t);
    uninstall_ae(loop_);
}

// Leaves the current loop first, so two loops never watch the same socket.
void TransportEndpoint::attach(wb_ae_t* loop) {
    if (t->handler->loop) t->handler->loop->wb_del(t->handler->loop, t->handler->fd);
    udp_handler_attach(t->handler, loop, trans_on_datagram, t);
}

bool TransportEndpoint::start(const sockaddr_in& master) { return trans_start(t, &master, 0) == 0; }

// Sender and receiver both number from 1; a mismatch would leave the peer waiting for a message
// that never comes. The pen cache is popped last, once the window base is set.
void TransportEndpoint::open() {
    order_sender_start(t->sender, 1);
    order_sender_open(t->sender, TRANS_ORDER_INITIAL_RTT_US);
    order_reciver_start(t->receiver, 1);
    recv_window_set_base(t->recv_window, SEND_WINDOW_FIRST_ID);  // the peer's first pen id
    trans_pop_cache(t);
}

uint16_t TransportEndpoint::port() const { return udp_handler_port(t->handler); }

// The timestamp returns in the pong, so the round trip is measured on one clock only.
void TransportEndpoint::ping(uint64_t now) {
    if (now - last_ping_us_ < kPingIntervalUs) return;
    last_ping_us_ = now;
    zone_header_t h{};
    h.msgId = ZONE_PING;
    h.version = ZONE_PROTOCOL_VERSION;
    zone_ping_t body{};
    body.ts = now;
    trans_send_free(t, &h, &body);
}

void TransportEndpoint::timers(uint64_t now) {
    ping(now);
    trans_heartbeat(t, now);
}

void TransportEndpoint::pass() {
    loop_->wb_wait(loop_, kWaitMs);
    timers(su_monotonic_time());
}

// The text must fit the message's data array. Returns 0 when taken, ORDER_PUT_FULL when the queue
// is at its bound.
int TransportEndpoint::sendOrdered(const std::string& text) {
    wb_send_event_t* ev = trans_new_order_msg(t, ZONE_MESSAGE);
    ev->body.message.from = t->uid;
    ev->body.message.text.len = static_cast<uint16_t>(text.size());
    std::memcpy(ev->body.message.text.data, text.data(), text.size());
    return trans_send_order(t, ev, 0, nullptr);
}

int TransportEndpoint::sendPen(const std::string& payload) {
    uint32_t id = 0;
    return trans_send_reliable(t, payload.data(), static_cast<uint32_t>(payload.size()), &id);
}

void TransportEndpoint::dispatch(void* user, zone_header_t* h, zone_msg_body_t* body) {
    auto* self = static_cast<TransportEndpoint*>(user);
    switch (h->msgId) {
        case ZONE_SIGNAL_ACK:
            trans_signal_acked(self->t, h->cid);
            break;
        case ZONE_PING: {
            zone_header_t r{};
            r.msgId = ZONE_PONG;
            r.version = ZONE_PROTOCOL_VERSION;
            zone_pong_t pong{};
            pong.ts = body->ping.ts;
            trans_send_free(self->t, &r, &pong);
            break;
        }
        case ZONE_PONG: {
            // The connector's smoothing: milliseconds, at least 5, the first sample replacing the start value.
            uint64_t now = su_monotonic_time();
            uint64_t ts = body->pong.ts;
            // Unsigned, so a timestamp ahead of the clock must give 0 instead of wrapping.
            uint64_t diff = now > ts ? now - ts : 0;
            uint64_t sample = diff > 5000 ? diff / 1000 : 5;
            // With 20 held and a sample of 40, the result is (60 + 40) / 4 = 25.
            self->rtt_ms = self->rtt_ms == kStartRttMs ? sample : (3 * self->rtt_ms + sample) / 4;
            trans_update_rtt(self->t, self->rtt_ms * 1000);
            break;
        }
        case ZONE_MESSAGE: {
            std::string text(reinterpret_cast<const char*>(body->message.text.data), body->message.text.len);
            if (self->on_message)
                self->on_message(text);
            else
                self->messages.push_back(text);
            break;
        }
        default:
            break;
    }
}

void TransportEndpoint::pen(void* user, const uint8_t* data, uint32_t len, uint32_t) {
    static_cast<TransportEndpoint*>(user)->pens.emplace_back(reinterpret_cast<const char*>(data), len);
}

TransportPair::TransportPair(const LossyRelay::Config& config) : relay(std::make_unique<LossyRelay>(config)) {
    if (!a.ok() || !b.ok() || !relay->ok()) return;
    if (install_ae(udp_handler_on_read, udp_handler_on_write, udp_handler_on_close, &loop_) != 0) return;
    a.attach(loop_);
    b.attach(loop_);
    // The relay needs both ports before either side starts, because each endpoint knows only the
    // relay's address.
    relay->setEndpoints(a.port(), b.port());
    sockaddr_in master = relay->address();
    ok_ = a.start(master) && b.start(master);
}

// An endpoint that failed may have no transport, which attach would dereference, hence the ok()
// checks.
TransportPair::~TransportPair() {
    // Back to their own loops before the shared one goes.
    if (a.ok()) a.attach(nullptr);
    if (b.ok()) b.attach(nullptr);
    uninstall_ae(loop_);
}

void TransportPair::open() {
    a.open();
    b.open();
}

void TransportPair::pass() {
    loop_->wb_wait(loop_, TransportEndpoint::kWaitMs);
    uint64_t now = su_monotonic_time();
    a.timers(now);
    b.timers(now);
}

// The condition is tested before the clock, so work finished in the last pass still counts, and a
// condition already true runs no pass.
bool TransportPair::runUntil(const std::function<bool()>& done, uint64_t budget_us) {
    uint64_t end = su_monotonic_time() + budget_us;
    while (!done()) {
        if (su_monotonic_time() > end) return false;
        pass();
    }
    return true;
}

}  // namespace parlo_test
