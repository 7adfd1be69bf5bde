/*
 * Runs a session entirely on the test's thread. connect queues a request, runs it and feeds in the
 * acknowledgement; after that, deliver and tick drive the session, and its callbacks fill
 * event_log and adjustments. What it sends waits in the server socket until sent drains and
 * decodes it.
 */
#include "VchHarness.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vch_harness {

Harness::Harness(const vch_timing_t* timing) {
    vch_session_options_t o{};
    o.start_thread = 0;
    o.clock = FakeClock::read;
    o.clock_arg = &clock_;
    o.timing = timing;
    s_ = vch_session_open(this, &o);
    if (s_) vch_session_set_callbacks(s_, onEvent, onAdjust, nullptr);
    server_fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    server_.sin_family = AF_INET;
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Asks for 8 MiB, since nothing reads the socket until sent is called and a burst has to fit.
    int big = 8 << 20;
    ::setsockopt(server_fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    ::bind(server_fd_, reinterpret_cast<sockaddr*>(&server_), sizeof(server_));
    // server_ was bound with port 0, so the kernel chose one; reading it back gives connect and
    // deliverRaw the real port.
    socklen_t len = sizeof(server_);
    ::getsockname(server_fd_, reinterpret_cast<sockaddr*>(&server_), &len);
}

Harness::~Harness() {
    // Done in the destructor body, while clock_, which the session reads through clock_arg, still
    // exists.
    if (s_) vch_session_destroy(s_);
    if (server_fd_ >= 0) ::close(server_fd_);
}

void Harness::onEvent(void* owner, uint16_t code, uint8_t pic, uint32_t value) {
    auto* h = static_cast<Harness*>(owner);
    h->event_log.push_back({code, pic, value});
}

// Drops the pic, so rates of several pics would mix in arrival order.
void Harness::onAdjust(void* owner, uint8_t, uint32_t rate, int) { static_cast<Harness*>(owner)->adjustments.push_back(rate); }

void Harness::connect(uint32_t uid, uint32_t rid, uint32_t sid) {
    char ip[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &server_.sin_addr, ip, sizeof(ip));
    auto* q = static_cast<vch_request_t*>(calloc(1, sizeof(vch_request_t)));
    q->kind = VCH_REQ_CONNECT;
    std::snprintf(q->u.connect.addr, sizeof(q->u.connect.addr), "%s", ip);
    q->u.connect.port = ntohs(server_.sin_port);
    q->u.connect.uid = uid;
    q->u.connect.rid = rid;
    std::memcpy(q->u.connect.token, "tok", 3);
    q->u.connect.token_len = 3;
    std::snprintf(q->u.connect.course, sizeof(q->u.connect.course), "c");
    // A request that was not accepted is still ours to free.
    if (vch_session_put(s_, q) != 0) free(q);
    vch_session_run_requests(s_);
    // Built after the request has run, because header copies the session's current ids; only sid
    // is then replaced.
    vch_header_t h = header(VCH_CONNECT_ACK, 0);
    h.sid = sid;
    vch_words_t ack{};
    deliver(h, &ack);
}

std::vector<Decoded> Harness::sent() {
    std::vector<Decoded> out;
    uint8_t buf[2048];
    for (;;) {
        pollfd p{server_fd_, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0) break;  // loopback datagrams are there as soon as sendto returns
        ssize_t n = ::recv(server_fd_, buf, sizeof(buf), 0);
        if (n <= 0) break;
        wb_bin_stream_t s;
        wb_bin_stream_init(&s);
        wb_mach_block_write(&s, buf, static_cast<size_t>(n));
        Decoded d;
        // A datagram whose header does not decode is still returned, with decode_result left at
        // -1.
        if (vch_decode_header(&s, &d.header) == 0) d.decode_result = vch_decode_msg(&s, &d.header, &d.body);
        wb_bin_stream_destroy(&s);
        out.push_back(d);
    }
    return out;
}

// Drains the socket like sent, so datagrams of other types are lost; to look at two types, call
// sent once and filter.
std::vector<Decoded> Harness::sentOfType(uint8_t type) {
    std::vector<Decoded> out;
    for (auto& d : sent())
        if (d.header.type == type) out.push_back(d);
    return out;
}

vch_header_t Harness::header(uint8_t type, uint32_t uid) const {
    vch_header_t h{};
    h.sid = s_->sid;
    h.type = type;
    h.rid = s_->rid;
    h.uid = uid;
    return h;
}

Bytes Harness::encode(const vch_header_t& h, const void* body) const {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_encode_msg(&s, &h, body);
    // Copied out before the stream that owns the buffer is destroyed.
    Bytes out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

void Harness::deliver(const vch_header_t& h, const void* body) { deliverRaw(encode(h, body)); }

void Harness::deliverRaw(const Bytes& datagram) {
    vch_session_on_datagram(s_, datagram.data(), static_cast<uint32_t>(datagram.size()), &server_);
}

// The clock moves before each pass, and a partial step counts as a whole one: 12 ms in steps of 5
// makes three passes and advances 15 ms. step must be positive.
void Harness::tickFor(int64_t ms, int64_t step) {
    for (int64_t t = 0; t < ms; t += step) {
        advance(step);
        tick();
    }
}

}  // namespace vch_harness
