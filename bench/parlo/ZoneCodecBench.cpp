// Encode and decode of every zone message kind with filled bodies: messages per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "wb_stream.h"
#include "wb_zone_msg.h"

namespace {

// Times the zone codec one message id at a time. A body is filled with a byte pattern and, for ids
// that have a case here, given chosen lengths and counts; a header is built beside it. The encode
// run serialises that pair in its loop, while the decode run serialises once and parses the same
// bytes over and over. Each id from the registration list is its own run.
zone_msg_body_t filledBody(uint16_t id) {
    zone_msg_body_t b;
    uint8_t* raw = reinterpret_cast<uint8_t*>(&b);
    // The cast keeps the low eight bits, so byte 19 gets 247 and byte 20 gets 260 - 256 = 4.
    for (size_t i = 0; i < sizeof(b); ++i) raw[i] = static_cast<uint8_t>(i * 13);
    switch (id) {
        case ZONE_CONNECT:
            b.connect.nick.len = 12;
            b.connect.token.len = 96;
            b.connect.course.len = 20;
            b.connect.group_name.len = 8;
            break;
        case ZONE_CONNECT_ACK:
            b.connect_ack.mic_count = 4;
            break;
        case ZONE_KV_SYNC:
        case ZONE_PEN_SYNC:
            b.sync.page.len = 900;
            break;
        case ZONE_USER_NOTIFY:
            b.user_notify.count = 10;
            // Walks the whole array, not just the 10 counted entries, so no slot keeps a length
            // taken from the byte pattern.
            for (auto& m : b.user_notify.members) {
                m.nick.len = 10;
                m.group_name.len = 6;
            }
            break;
        case ZONE_CHAT_MESSAGE:
        case ZONE_MESSAGE:
            b.message.text.len = 200;
            break;
        case ZONE_USRSTAT_NOTIFY:
            b.usrstat.count = 30;
            break;
        case ZONE_KV_OP:
            b.kv.value.len = 300;
            break;
        case ZONE_AUDIO:
            b.audio.flags = ZONE_AUDIO_REDUNDANT;
            b.audio.frame.len = 60;
            b.audio.previous.len = 90;
            b.audio.trailer = 0;
            break;
        case ZONE_PEN:
            b.pen.data.len = 120;
            break;
        case ZONE_BLOB_DATA:
            b.blob.seg.len = 900;
            break;
        default:
            break;
    }
    return b;
}

zone_header_t header(uint16_t id) {
    // Value-initialised, so a field not set below is zero.
    zone_header_t h{};
    h.sid = 0x11223344;
    h.msgId = id;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = ZONE_CHANNEL_ORDERED;
    h.uid = 1001;
    h.zid = 12;
    h.cid = 77;
    return h;
}

void BM_Encode(benchmark::State& state) {
    const uint16_t id = static_cast<uint16_t>(state.range(0));
    zone_msg_body_t body = filledBody(id);
    zone_header_t h = header(id);
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    for (auto _ : state) {
        zone_encode_msg(&s, &h, &body);
        benchmark::DoNotOptimize(s.used);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(zone_get_msg_name(id));
    wb_bin_stream_destroy(&s);
}

void BM_Decode(benchmark::State& state) {
    const uint16_t id = static_cast<uint16_t>(state.range(0));
    zone_msg_body_t body = filledBody(id);
    zone_header_t h = header(id);
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    zone_encode_msg(&s, &h, &body);
    zone_msg_body_t out;
    for (auto _ : state) {
        // Decoding has to start at the first byte of the one message encoded before the loop.
        wb_bin_stream_rewind(&s, 0);
        zone_header_t d;
        zone_decode_header(&s, &d);
        // Takes id and version from the header just parsed, so the header must be decoded first.
        zone_decode_msg(&s, d.msgId, d.version, &out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(zone_get_msg_name(id));
    wb_bin_stream_destroy(&s);
}

void AllIds(benchmark::internal::Benchmark* b) {
    // The id comes back as state.range(0); one without a case in filledBody keeps the plain
    // pattern.
    for (int id : {1, 2, 3, 4, 5, 6, 12, 13, 14, 16, 17, 19, 21, 23, 24, 25, 26, 27, 28, 64, 65, 66, 67, 96, 97, 98})
        b->Arg(id);
}

BENCHMARK(BM_Encode)->Apply(AllIds);
BENCHMARK(BM_Decode)->Apply(AllIds);

}  // namespace
