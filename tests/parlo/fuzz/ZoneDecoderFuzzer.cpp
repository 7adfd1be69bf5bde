// libFuzzer target: one datagram through the zone header and body readers, then the decoded record
// through the encoder and back; then the same datagram through a started transport's receive path
// (ordered receiver, pen windows, acknowledgements). Nothing may read or write out of bounds, and
// decoding what the encoder wrote must give back the same bytes.
#include <cstdint>
#include <cstring>

#include "wb_cl_transport.h"
#include "wb_stream.h"
#include "wb_zone_msg.h"

namespace {

// One transport for the whole run: silent, so nothing goes on the wire, with the pen sync done so
// pen payloads are delivered instead of cached.
trans_t* receiver() {
    static trans_t* t = [] {
        trans_t* made = trans_create();
        if (!made) return made;
        su_addr_t master;
        su_set_addr(&master, "127.0.0.1", 9);
        trans_start(made, &master, 1);
        trans_pop_cache(made);
        return made;
    }();
    return t;
}

void checkRoundTrip(const uint8_t* data, size_t size) {
    wb_bin_stream_t in, once, twice;
    if (wb_bin_stream_init(&in) != 0 || wb_bin_stream_init(&once) != 0 || wb_bin_stream_init(&twice) != 0) return;
    wb_mach_block_write(&in, data, size);
    zone_header_t h;
    zone_decode_header(&in, &h);
    zone_msg_body_t body;
    std::memset(&body, 0, sizeof(body));
    zone_decode_msg(&in, h.msgId, h.version, &body);
    zone_encode_msg(&once, &h, &body);

    zone_header_t h2;
    zone_decode_header(&once, &h2);
    zone_msg_body_t body2;
    std::memset(&body2, 0, sizeof(body2));
    zone_decode_msg(&once, h2.msgId, h2.version, &body2);
    zone_encode_msg(&twice, &h2, &body2);
    // Older member layouts are written but never read back in that form.
    bool comparable = !(h.msgId == ZONE_USER_NOTIFY && h.version < ZONE_PROTOCOL_VERSION);
    if (comparable && (once.used != twice.used || std::memcmp(once.buf, twice.buf, once.used) != 0)) __builtin_trap();
    wb_bin_stream_destroy(&in);
    wb_bin_stream_destroy(&once);
    wb_bin_stream_destroy(&twice);
}

void feedTransport(const uint8_t* data, size_t size) {
    trans_t* t = receiver();
    if (!t) return;
    wb_bin_stream_t s;
    if (wb_bin_stream_init(&s) != 0) return;
    wb_mach_block_write(&s, data, size);
    trans_on_datagram(t, &s, &t->master);
    trans_heartbeat(t, su_monotonic_time());
    wb_bin_stream_destroy(&s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < ZONE_HEADER_BYTES) return 0;
    checkRoundTrip(data, size);
    feedTransport(data, size);
    return 0;
}
