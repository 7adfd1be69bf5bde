// libFuzzer target of the video channel: one datagram through the header and body readers and, when it
// decodes, through the encoder and back (decoding what the encoder wrote must give the same bytes);
// then the same datagram, and a copy given the session's room and a valid checksum so it gets past the
// checks, into a started session's receive path (connected, publishing, following two remote streams),
// followed by a timer pass and frame requests. Nothing may read or write out of bounds.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wb_checksum.h"
#include "wb_stream.h"
#include "wb_vch_msg.h"
#include "wb_vch_sender.h"
#include "wb_vch_session.h"

namespace {

constexpr uint32_t kRoom = 77;
int64_t g_now = 1000000;

int64_t fakeClock(void*) { return g_now; }

su_addr_t serverAddress() {
    su_addr_t a;
    su_set_addr(&a, "127.0.0.1", 9);  // the discard port: what the session sends goes nowhere
    return a;
}

std::vector<uint8_t> encode(const vch_header_t& h, const void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_encode_msg(&s, &h, body);
    std::vector<uint8_t> out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

void deliver(vch_session_t* s, const std::vector<uint8_t>& d) {
    su_addr_t from = serverAddress();
    vch_session_on_datagram(s, d.data(), static_cast<uint32_t>(d.size()), &from);
}

vch_header_t header(vch_session_t* s, uint8_t type, uint32_t uid) {
    vch_header_t h{};
    h.sid = s->sid;
    h.type = type;
    h.rid = kRoom;
    h.uid = uid;
    return h;
}

// Connected as uid 10, publishing picture 0, following (7, 0) and (8, 1); again after any reset.
void ensureStarted(vch_session_t* s) {
    if (s->state != session_connected) {
        if (s->state != session_idle) {
            auto* d = static_cast<vch_request_t*>(calloc(1, sizeof(vch_request_t)));
            d->kind = VCH_REQ_DISCONNECT;
            if (vch_session_put(s, d) != 0) free(d);
            vch_session_run_requests(s);
        }
        auto* q = static_cast<vch_request_t*>(calloc(1, sizeof(vch_request_t)));
        q->kind = VCH_REQ_CONNECT;
        std::strcpy(q->u.connect.addr, "127.0.0.1");
        q->u.connect.port = 9;
        q->u.connect.uid = 10;
        q->u.connect.rid = kRoom;
        if (vch_session_put(s, q) != 0) free(q);
        vch_session_run_requests(s);
        vch_words_t w{};
        vch_header_t h = header(s, VCH_CONNECT_ACK, 0);
        h.sid = 0x55;
        deliver(s, encode(h, &w));
    }
    if (s->senders[0]->state == 0) {
        auto* q = static_cast<vch_request_t*>(calloc(1, sizeof(vch_request_t)));
        q->kind = VCH_REQ_PUBLISH;
        q->u.publish.param = 12;
        q->u.publish.max_rate = 1000000;
        q->u.publish.start_rate = 100000;
        if (vch_session_put(s, q) != 0) free(q);
        vch_session_run_requests(s);
        vch_stream_ack_t a{0, 0, 10, 0};
        deliver(s, encode(header(s, VCH_PUBLISH_ACK, 0), &a));
    }
    if (skiplist_size(s->receivers) == 0) {
        vch_publish_t p{0, 7, 0, 0, 12};
        deliver(s, encode(header(s, VCH_PUBLISH, 7), &p));
        vch_publish_t q{0, 8, 1, 0, 12};
        deliver(s, encode(header(s, VCH_PUBLISH, 8), &q));
    }
}

vch_session_t* session() {
    static vch_session_t* s = [] {
        vch_session_options_t o{};
        o.start_thread = 0;
        o.clock = fakeClock;
        return vch_session_open(nullptr, &o);
    }();
    return s;
}

void checkRoundTrip(const uint8_t* data, size_t size) {
    wb_bin_stream_t in;
    if (wb_bin_stream_init(&in) != 0) return;
    wb_mach_block_write(&in, data, size);
    vch_header_t h;
    vch_msg_body_t body;
    std::memset(&body, 0, sizeof(body));
    if (vch_decode_header(&in, &h) == 0 && vch_decode_msg(&in, &h, &body) == 0) {
        std::vector<uint8_t> once = encode(h, &body);
        wb_bin_stream_t again;
        wb_bin_stream_init(&again);
        wb_mach_block_write(&again, once.data(), once.size());
        vch_header_t h2;
        vch_msg_body_t body2;
        std::memset(&body2, 0, sizeof(body2));
        if (vch_decode_header(&again, &h2) != 0 || vch_decode_msg(&again, &h2, &body2) != 0) __builtin_trap();
        if (encode(h2, &body2) != once) __builtin_trap();
        wb_bin_stream_destroy(&again);
    }
    wb_bin_stream_destroy(&in);
}

// The datagram given the session's room and a checksum that matches.
std::vector<uint8_t> accepted(const uint8_t* data, size_t size) {
    std::vector<uint8_t> d(data, data + size);
    if (d.size() < VCH_HEADER_BYTES + VCH_CRC_BYTES) return d;
    wb_mach_put_4(d.data() + 5, kRoom);
    if (d[4] <= VCH_CRC_TYPE_MAX)
        wb_mach_put_4(d.data() + d.size() - VCH_CRC_BYTES, crc32(VCH_CRC_SEED, d.data(), d.size() - VCH_CRC_BYTES));
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkRoundTrip(data, size);
    vch_session_t* s = session();
    if (!s) return 0;
    ensureStarted(s);
    deliver(s, std::vector<uint8_t>(data, data + size));
    deliver(s, accepted(data, size));
    g_now += size ? data[0] % 40 : 1;
    vch_session_on_timer(s);
    static uint8_t frame[3000];
    static uint32_t n = 0;
    if (++n % 8 == 0) vch_session_send(s, 0, n % 64 == 0, 0, frame, 200 + n % 2800);
    static uint8_t out[262144];
    uint32_t len = 0;
    uint8_t codec = 0;
    vch_session_get(s, 7, 0, out, sizeof(out), &len, &codec);
    vch_session_get(s, 8, 1, out, 1000, &len, &codec);
    return 0;
}
