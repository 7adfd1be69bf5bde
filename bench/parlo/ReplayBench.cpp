// Class replay over a one-hour recording made by the loopback servers' recording tap. A class of
// kClassSeconds is held between two facade drivers (A's microphone reading the test sound, A's synthetic
// camera on stage played by B, a pen stroke every 100 ms, a chat message every second and a key every
// two seconds); its steady stretch is laid end to end until the hour is full, the video segments'
// sequence, frame and time numbers continued so the stream goes on as one. Measured:
//   - timing error of replayed pen events against their recorded offsets at speed 1 (p50, p99), over
//     kMeasureSeconds after a seek to the middle of the hour;
//   - a seek to the end of the hour (the room rebuilt from the whole file), beside a plain loop that
//     reads the same file and decodes every entry with the room and video-channel codecs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Base64.h"
#include "DriverProcess.h"
#include "RecordedClassReader.h"
#include "RecordedClassWriter.h"
#include "RecordingTap.h"

extern "C" {
#include "api_replayer.h"
#include "api_zone.h"
#include "wb_vch_msg.h"
#include "wb_zone_msg.h"
}

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr uint32_t kHourMs = 3600u * 1000u;
constexpr uint32_t kRoom = 97;
constexpr uint32_t kA = 1001, kB = 2002;
constexpr int kClassSeconds = 20;
constexpr int kMeasureSeconds = 20;
constexpr auto kBudget = 15s;

// Pen events are "\x0b\x01\x00\x03pen-<6 digits>": the digits tell which stroke of the class it is.
const std::string kPenTag = "pen-";

std::string penEvent(unsigned id) {
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%06u", id % 1000000u);
    return std::string("\x0b\x01\x00\x03", 4) + kPenTag + digits;
}

// Stroke ids found in `data` (a pen packet as the room sent it, or one event).
std::vector<unsigned> penIds(const uint8_t* data, size_t len) {
    std::vector<unsigned> ids;
    const std::string text(reinterpret_cast<const char*>(data), len);
    for (size_t at = text.find(kPenTag); at != std::string::npos && at + kPenTag.size() + 6 <= text.size();
         at = text.find(kPenTag, at + 1))
        ids.push_back(unsigned(std::strtoul(text.substr(at + kPenTag.size(), 6).c_str(), nullptr, 10)));
    return ids;
}

std::string hexOf(const std::string& s) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::unique_ptr<room_test::DriverProcess> join(const room_test::RoomServer& room, const vch_test::VchServer& vch,
                                               uint32_t uid, const std::vector<std::string>& setup) {
    auto d = std::make_unique<room_test::DriverProcess>(PARLO_ZONEFRAME_DRIVER);
    d->waitPrefix("READY", kBudget);
    for (const auto& line : setup) d->send(line);
    d->send("init");
    const std::string param = Base::Base64::encode(
        R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room.port()) +
        R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch.port()) +
        R"(,"token":"dG9rZW4=","stage_count":6})");
    size_t from = d->lineCount();
    d->send("enter " + std::to_string(uid) + ' ' + std::to_string(kRoom) + " bench u" + std::to_string(uid) + " 0 - " +
            param);
    d->waitPrefix("CB on_graph_sync_data 2 ", kBudget, from);
    d->waitPrefix("CB on_vch_connect_notify ", kBudget, from);
    return d;
}

std::string failed(const char* what) {
    std::fprintf(stderr, "recording the class: no %s\n", what);
    return {};
}

// The class through the servers with their tap on; the recording's path (empty when it failed).
std::string recordClass(const std::string& dir) {
    room_test::RoomServer room;
    vch_test::VchServer vch;
    if (!room.start() || !vch.start()) return {};
    RecordingTap tap(room, &vch, dir);
    {
        auto a = join(room, vch, kA, {"audiofiles " PARLO_TEST_SOUND " - -"});
        auto b = join(room, vch, kB, {});
        // A opens its own microphone and goes on stage itself.
        size_t from = a->lineCount();
        a->send("setctrl 3 1001 1");
        if (a->waitPrefix("CB on_open_local_mic_notify", kBudget, from) < 0) return failed("A's microphone");
        a->send("recorder");
        a->send("beauty 0");  // the beauty filters need a display
        b->send("videofilters " + dir + " 0");  // B's pictures are counted, not kept
        b->send("videoplayer 1001 0");
        from = a->lineCount();
        size_t from_b = b->lineCount();
        a->send("setctrl 3 1001 2");
        if (a->waitPrefix("CB on_vch_start_record 0 0", kBudget, from) < 0) return failed("A's stage");
        a->send("camera 1920 1080");
        if (b->waitPrefix("RVIDEO 1001 0 ", kBudget, from_b) < 0) return failed("A's camera at B");
        const auto start = Clock::now();
        for (unsigned i = 0; i < unsigned(kClassSeconds) * 10; ++i) {
            std::this_thread::sleep_until(start + i * 100ms);
            a->send("graph 1 " + hexOf(penEvent(i)));
            if (i % 10 == 5) a->send("chat 0 2 7 " + hexOf("{\"text\":\"question " + std::to_string(i) + "\"}"));
            if (i % 20 == 10)
                a->send("kv " + std::to_string(100 + i % 200) + ' ' + hexOf("{\"shape\":\"line\",\"n\":" + std::to_string(i) + "}"));
        }
        std::this_thread::sleep_for(500ms);
    }
    tap.stop();
    auto files = tap.files();
    return files.size() == 1 ? files[0] : std::string();
}

struct Recording {
    std::string path;        // the hour
    std::string class_path;  // what the tap wrote
    uint32_t class_ms = 0;   // its duration
    uint32_t tile_start = 0, tile_ms = 0;
    std::map<unsigned, uint32_t> pen_at;  // stroke id -> offset in the first tile, from the tile's start
    size_t entries = 0;
    bool ok = false;
};

bool decodeVch(const std::vector<uint8_t>& d, vch_header_t* h, vch_msg_body_t* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    wb_mach_block_write(&s, d.data(), uint32_t(d.size()));
    wb_bin_stream_rewind(&s, 0);
    const bool ok = vch_decode_header(&s, h) == 0 && vch_decode_msg(&s, h, body) == 0;
    wb_bin_stream_destroy(&s);
    return ok;
}

uint16_t zoneMessage(const std::vector<uint8_t>& d) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    wb_mach_block_write(&s, d.data(), uint32_t(d.size()));
    wb_bin_stream_rewind(&s, 0);
    zone_header_t h{};
    const uint16_t id = zone_decode_header(&s, &h) == 0 ? h.msgId : 0;
    wb_bin_stream_destroy(&s);
    return id;
}

// The class's entries up to its first stroke once, then its stretch from the first to the last stroke
// again and again until the hour is full, then what came after it (the members leaving).
Recording build(const std::string& dir) {
    Recording r;
    r.class_path = recordClass(dir);
    if (r.class_path.empty()) return r;
    RecordedClassReader reader;
    if (!reader.open(r.class_path)) return r;
    const std::string block = reader.block();
    r.class_ms = reader.durationMs();
    reader.close();
    const auto entries = RecordedClassReader::readAll(r.class_path);
    uint32_t first_pen = UINT32_MAX, last_pen = 0;
    for (const auto& e : entries)
        if (e.kind == RecordedClassWriter::kZone && zoneMessage(e.data) == ZONE_PEN) {
            first_pen = std::min(first_pen, e.offset_ms);
            last_pen = std::max(last_pen, e.offset_ms);
        }
    if (first_pen >= last_pen) return r;
    r.tile_start = first_pen;
    r.tile_ms = last_pen + 100 - first_pen;
    uint32_t seq_lo = UINT32_MAX, seq_hi = 0, frame_lo = UINT32_MAX, frame_hi = 0;
    static vch_msg_body_t body;
    for (const auto& e : entries) {
        if (e.offset_ms < r.tile_start || e.offset_ms >= r.tile_start + r.tile_ms) continue;
        vch_header_t h{};
        if (e.kind == RecordedClassWriter::kVch && decodeVch(e.data, &h, &body) && h.type == VCH_SEG) {
            seq_lo = std::min(seq_lo, body.seg.seq);
            seq_hi = std::max(seq_hi, body.seg.seq);
            frame_lo = std::min(frame_lo, body.seg.frame);
            frame_hi = std::max(frame_hi, body.seg.frame);
        }
        if (e.kind == RecordedClassWriter::kZone && zoneMessage(e.data) == ZONE_PEN)
            for (unsigned id : penIds(e.data.data(), e.data.size())) r.pen_at.emplace(id, e.offset_ms - r.tile_start);
    }
    if (seq_lo > seq_hi) return r;
    const uint32_t seq_span = seq_hi - seq_lo + 1, frame_span = frame_hi - frame_lo + 1;
    const uint32_t tail_ms = r.class_ms > r.tile_start + r.tile_ms ? r.class_ms - (r.tile_start + r.tile_ms) : 0;
    const uint32_t tiles = (kHourMs - r.tile_start - tail_ms) / r.tile_ms;

    r.path = (std::filesystem::path(dir) / "hour.rec").string();
    RecordedClassWriter w;
    if (!w.open(r.path, reader.startMs(), block)) return r;
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    auto put = [&](uint32_t at, const RecordedClassReader::Entry& e, uint32_t k) {
        vch_header_t h{};
        if (k > 0 && e.kind == RecordedClassWriter::kVch && decodeVch(e.data, &h, &body) && h.type == VCH_SEG) {
            body.seg.seq += k * seq_span;
            body.seg.frame += k * frame_span;
            body.seg.ts += k * r.tile_ms;
            vch_encode_msg(&s, &h, &body.seg);
            w.write(at, e.kind, s.buf, uint32_t(s.used));
        } else {
            w.write(at, e.kind, e.data.data(), uint32_t(e.data.size()));
        }
        ++r.entries;
    };
    for (const auto& e : entries)
        if (e.offset_ms < r.tile_start) put(e.offset_ms, e, 0);
    for (uint32_t k = 0; k < tiles; ++k)
        for (const auto& e : entries)
            if (e.offset_ms >= r.tile_start && e.offset_ms < r.tile_start + r.tile_ms)
                put(e.offset_ms + k * r.tile_ms, e, k);
    const uint32_t shift = (tiles - 1) * r.tile_ms;
    for (const auto& e : entries)
        if (e.offset_ms >= r.tile_start + r.tile_ms) put(e.offset_ms + shift, e, tiles - 1);
    wb_bin_stream_destroy(&s);
    w.close();
    r.ok = true;
    return r;
}

std::string g_dir;

const Recording& recording() {
    static const Recording r = [] {
        char tmpl[] = "/tmp/replay-bench-XXXXXX";
        const char* made = mkdtemp(tmpl);
        g_dir = made ? made : "";
        return g_dir.empty() ? Recording() : build(g_dir);
    }();
    return r;
}

uint32_t durationOf(const std::string& path) {
    RecordedClassReader reader;
    return reader.open(path) ? reader.durationMs() : 0;
}

struct Sink {
    std::mutex mutex;
    std::condition_variable cond;
    bool measuring = false;
    std::vector<std::pair<Clock::time_point, unsigned>> pens;  // arrival, stroke id
    bool rebuilt = false;
    bool read = false;

    static void notice(void* u, int code, int, int64_t) {
        auto* s = static_cast<Sink*>(u);
        std::lock_guard<std::mutex> lock(s->mutex);
        if (code == REP_NOTICE_READ) s->read = true;
        s->cond.notify_all();
    }
    static void zoneEvent(void* u, int code, uint64_t arg, void* rec) {
        auto* s = static_cast<Sink*>(u);
        const auto now = Clock::now();
        std::lock_guard<std::mutex> lock(s->mutex);
        if (code == ZONE_EVT_PEN_SYNC && arg == ZONE_SYNC_DONE) {
            s->rebuilt = true;
            s->cond.notify_all();
        }
        if (code == ZONE_EVT_PEN && s->measuring && rec) {
            const auto* p = static_cast<const zone_evt_pen_t*>(rec);
            for (unsigned id : penIds(p->data, p->len)) s->pens.emplace_back(now, id);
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

void describe(benchmark::State& state, const Recording& r) {
    state.counters["class_s"] = r.class_ms / 1000.0;
    state.counters["tile_s"] = r.tile_ms / 1000.0;
    state.counters["entries"] = double(r.entries);
    state.counters["file_MB"] = double(std::filesystem::file_size(r.path)) / 1e6;
}

// Seeks to the middle of the hour, then measures each pen event's arrival against its offset.
void BM_ReplayTimingError(benchmark::State& state) {
    const Recording& r = recording();
    if (!r.ok) {
        state.SkipWithError("the class could not be recorded");
        return;
    }
    for (auto _ : state) {
        Sink sink;
        rep_callbacks_t cb = callbacks();
        api_start_replayer(&sink, r.path.c_str(), &cb);
        sink.wait([&] { return sink.read; });
        const uint32_t target = kHourMs / 2;
        {
            std::lock_guard<std::mutex> lock(sink.mutex);
            sink.measuring = true;
        }
        api_seek_replayer(target);
        sink.wait([&] { return sink.rebuilt; });
        Clock::time_point base;
        {
            std::lock_guard<std::mutex> lock(sink.mutex);
            base = Clock::now();
            sink.pens.clear();  // the rebuild's pen history
        }
        std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
        api_stop_replayer();
        // Each stroke is in every tile: the one meant is the copy nearest the replay's position.
        std::vector<double> e;
        size_t unknown = 0;
        for (const auto& [at, id] : sink.pens) {
            const auto rel = r.pen_at.find(id);
            if (rel == r.pen_at.end()) {
                ++unknown;
                continue;
            }
            const double since = std::chrono::duration<double, std::milli>(at - base).count();
            const double position = target + since - r.tile_start - rel->second;
            const double k = std::max(0.0, std::round(position / r.tile_ms));
            const double offset = r.tile_start + k * r.tile_ms + rel->second;
            e.push_back(since - (offset - target));
        }
        std::sort(e.begin(), e.end());
        describe(state, r);
        state.counters["events"] = double(e.size());
        state.counters["unmatched"] = double(unknown);
        if (!e.empty()) {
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
    const Recording& r = recording();
    if (!r.ok) {
        state.SkipWithError("the class could not be recorded");
        return;
    }
    const uint32_t duration = durationOf(r.path);
    for (auto _ : state) {
        state.PauseTiming();
        Sink sink;
        rep_callbacks_t cb = callbacks();
        api_start_replayer(&sink, r.path.c_str(), &cb);
        sink.wait([&] { return sink.read; });
        state.ResumeTiming();
        api_seek_replayer(duration - 1000);
        sink.wait([&] { return sink.rebuilt; });
        state.PauseTiming();
        api_stop_replayer();
        state.ResumeTiming();
    }
    describe(state, r);
}
BENCHMARK(BM_SeekToTheEnd)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: the same file read with stdio and every entry decoded with the codecs.
void BM_PlainReadAndDecode(benchmark::State& state) {
    const Recording& r = recording();
    if (!r.ok) {
        state.SkipWithError("the class could not be recorded");
        return;
    }
    static zone_msg_body_t zbody;
    static vch_msg_body_t vbody;
    for (auto _ : state) {
        RecordedClassReader reader;
        if (!reader.open(r.path)) break;
        wb_bin_stream_t s;
        wb_bin_stream_init(&s);
        RecordedClassReader::Entry e;
        size_t entries = 0;
        while (reader.next(e)) {
            wb_bin_stream_rewind(&s, 1);
            wb_mach_block_write(&s, e.data.data(), uint32_t(e.data.size()));
            wb_bin_stream_rewind(&s, 0);
            if (e.kind == RecordedClassWriter::kZone) {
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
        state.counters["entries"] = double(entries);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_PlainReadAndDecode)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir);
    return 0;
}
