// Class replay over a one-hour synthetic recording (pen strokes, chat, key-value operations, audio from
// an open microphone and a 10 fps video stream, written as the loopback servers' tap writes them):
//   - timing error of replayed pen events against their recorded offsets at speed 1 (p50, p99), over
//     a stretch of the class after a seek;
//   - a seek to the end of the hour (the room rebuilt from the whole file), beside a plain loop that
//     reads the same file and decodes every entry with the room and video-channel codecs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RecordedClassWriter.h"

extern "C" {
#include "api_replayer.h"
#include "api_zone.h"
#include "wb_vch_msg.h"
#include "wb_zone_msg.h"
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kHourMs = 3600u * 1000u;
constexpr uint32_t kTeacher = 1001;

std::vector<uint8_t> zone(uint16_t msg, uint32_t uid, void* body, uint8_t channel) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    zone_header_t h{};
    h.sid = 1;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = channel;
    h.msgId = msg;
    h.uid = uid;
    h.zid = 42;
    zone_encode_msg(&s, &h, body);
    std::vector<uint8_t> out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

std::vector<uint8_t> vch(uint8_t type, uint32_t uid, const void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_header_t h{};
    h.type = type;
    h.rid = 42;
    h.uid = uid;
    vch_encode_msg(&s, &h, body);
    std::vector<uint8_t> out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

// Pen events carry their offset, so the sink can tell which recorded moment each one is.
const std::string& recording() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / ("replay-bench-" + std::to_string(::getpid()) + ".rec")).string();
        RecordedClassWriter w;
        w.open(p, 1700000000000, "skyvane-tap/1 room=42");
        static zone_user_notify_t members{};
        members.enter = 1;
        members.count = 1;
        members.members[0].uid = kTeacher;
        members.members[0].state = 1;  // microphone open
        members.members[0].identity = 9;
        auto put = [&w](uint32_t at, uint8_t kind, const std::vector<uint8_t>& d) {
            w.write(at, kind, d.data(), static_cast<uint32_t>(d.size()));
        };
        put(0, RecordedClassWriter::kZone, zone(ZONE_USER_NOTIFY, 0, &members, ZONE_CHANNEL_ORDERED));
        vch_publish_t pub{};
        pub.uid = kTeacher;
        put(0, RecordedClassWriter::kVch, vch(VCH_PUBLISH, kTeacher, &pub));
        uint32_t seq = 1, frame = 1;
        for (uint32_t t = 0; t <= kHourMs; t += 20) {
            static zone_audio_t audio{};
            audio.frame.len = 60;
            put(t, RecordedClassWriter::kZone, zone(ZONE_AUDIO, kTeacher, &audio, ZONE_CHANNEL_FREE));
            if (t % 100 == 0) {
                static zone_pen_t pen{};
                uint8_t ev[12] = {11};
                std::memcpy(ev + 1, &t, 4);
                pen.data.data[0] = 0;
                pen.data.data[1] = 0;
                pen.data.data[2] = 12;
                std::memcpy(pen.data.data + 3, ev, 12);
                pen.data.len = 15;
                put(t, RecordedClassWriter::kZone, zone(ZONE_PEN, kTeacher, &pen, ZONE_CHANNEL_RELIABLE));
                static vch_segment_t g{};
                g.seq = seq++;
                g.frame = frame++;
                g.ts = t;
                g.key = (frame % 50) == 2;
                g.count = 1;
                g.len = 800;
                put(t, RecordedClassWriter::kVch, vch(VCH_SEG, kTeacher, &g));
            }
            if (t % 10000 == 0) {
                static zone_kv_op_t kv{};
                kv.op = KV_OP_SET;
                kv.key = (t / 10000) % 200;
                kv.value.len = 200;
                put(t, RecordedClassWriter::kZone, zone(ZONE_KV_OP, kTeacher, &kv, ZONE_CHANNEL_ORDERED));
            }
            if (t % 30000 == 0) {
                static zone_message_t chat{};
                chat.from = kTeacher;
                chat.text.len = 40;
                put(t, RecordedClassWriter::kZone, zone(ZONE_CHAT_MESSAGE, kTeacher, &chat, ZONE_CHANNEL_ORDERED));
            }
        }
        w.close(kHourMs);
        return p;
    }();
    return path;
}

struct Sink {
    std::mutex mutex;
    std::condition_variable cond;
    Clock::time_point base;
    uint32_t base_offset = 0;
    bool measuring = false;
    std::vector<double> errors_ms;
    bool seek_done = false;
    bool rebuilt = false;
    bool read = false;

    static void notice(void* u, int code, int, int64_t) {
        auto* s = static_cast<Sink*>(u);
        std::lock_guard<std::mutex> lock(s->mutex);
        if (code == 1) s->read = true;
        if (code == 3) s->seek_done = true;
        s->cond.notify_all();
    }
    static void zoneEvent(void* u, int code, uint64_t arg, void* rec) {
        auto* s = static_cast<Sink*>(u);
        std::lock_guard<std::mutex> lock(s->mutex);
        if (code == ZONE_EVT_PEN_SYNC && arg == 2) {
            s->rebuilt = true;
            s->cond.notify_all();
        }
        if (code == ZONE_EVT_PEN && s->measuring) {
            const auto* p = static_cast<const zone_evt_pen_t*>(rec);
            uint32_t offset;
            std::memcpy(&offset, p->data, 4);
            double wall = std::chrono::duration<double, std::milli>(Clock::now() - s->base).count();
            s->errors_ms.push_back(wall - double(offset - s->base_offset));
        }
    }
    template <typename Pred>
    void wait(Pred pred) {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait_for(lock, std::chrono::seconds(60), pred);
    }
};

rep_callbacks_t callbacks() {
    rep_callbacks_t c{};
    c.notify = Sink::notice;
    c.zone = Sink::zoneEvent;
    return c;
}

// Seeks to the middle of the hour, then measures each pen event's arrival against its offset.
void BM_ReplayTimingError(benchmark::State& state) {
    const std::string& path = recording();
    for (auto _ : state) {
        Sink sink;
        rep_callbacks_t cb = callbacks();
        api_start_replayer(&sink, path.c_str(), &cb);
        sink.wait([&] { return sink.read; });
        const uint32_t target = kHourMs / 2;
        api_seek_replayer(target);
        sink.wait([&] { return sink.rebuilt; });
        {
            std::lock_guard<std::mutex> lock(sink.mutex);
            sink.base = Clock::now();
            sink.base_offset = target;
            sink.measuring = true;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        api_stop_replayer();
        std::vector<double> e = sink.errors_ms;
        // The first event after the seek may be due at once; the error counts from the seek's end.
        std::sort(e.begin(), e.end());
        if (!e.empty()) {
            state.counters["events"] = double(e.size());
            state.counters["p50_ms"] = e[e.size() / 2];
            state.counters["p99_ms"] = e[std::min(e.size() - 1, e.size() * 99 / 100)];
            state.counters["max_ms"] = e.back();
            state.counters["min_ms"] = e.front();
        }
    }
}
BENCHMARK(BM_ReplayTimingError)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A seek to the last second of the hour: every entry read and collected, then the room rebuilt.
void BM_SeekToTheEnd(benchmark::State& state) {
    const std::string& path = recording();
    for (auto _ : state) {
        state.PauseTiming();
        Sink sink;
        rep_callbacks_t cb = callbacks();
        api_start_replayer(&sink, path.c_str(), &cb);
        sink.wait([&] { return sink.read; });
        state.ResumeTiming();
        api_seek_replayer(kHourMs - 1000);
        sink.wait([&] { return sink.rebuilt; });
        state.PauseTiming();
        api_stop_replayer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeekToTheEnd)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: the same file read with stdio and every entry decoded with the codecs.
void BM_PlainReadAndDecode(benchmark::State& state) {
    const std::string& path = recording();
    static zone_msg_body_t zbody;
    static vch_msg_body_t vbody;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        uint8_t h[19];
        if (std::fread(h, 1, 19, f) != 19) break;
        uint16_t block = uint16_t(h[17] | (h[18] << 8));
        std::fseek(f, block, SEEK_CUR);
        wb_bin_stream_t s;
        wb_bin_stream_init(&s);
        uint8_t e[7];
        std::vector<uint8_t> payload(1500);
        size_t entries = 0;
        while (std::fread(e, 1, 7, f) == 7) {
            uint16_t len = uint16_t(e[5] | (e[6] << 8));
            if (len == 0 || len > 1471 || std::fread(payload.data(), 1, len, f) != len) break;
            wb_bin_stream_rewind(&s, 1);
            wb_mach_block_write(&s, payload.data(), len);
            wb_bin_stream_rewind(&s, 0);
            if (e[4] == 6) {
                zone_header_t zh;
                zone_decode_header(&s, &zh);
                zone_decode_msg(&s, zh.msgId, zh.version, &zbody);
            } else {
                vch_header_t vh;
                if (vch_decode_header(&s, &vh) == 0) vch_decode_msg(&s, &vh, &vbody);
            }
            ++entries;
        }
        wb_bin_stream_destroy(&s);
        std::fclose(f);
        state.counters["entries"] = double(entries);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_PlainReadAndDecode)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(recording());
    return 0;
}
