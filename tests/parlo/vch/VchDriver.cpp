// A video-channel client in a process of its own (the video channel session is one per process),
// driven by line commands on stdin; events and received frames are written to stdout as lines. The
// video-channel tests and benchmark start several of these against the loopback video-channel server.
//
// Commands: timing <10 numbers of vch_timing_t in order> | advance <ms> | pacer 0|1 | log <min level>|off |
// connect <port> <uid> <rid> [token] | disconnect | publish <pic> <param> <max> <min> <start> |
// release <pic> | bitrate <pic> <min> <max> <start> | scope <n> |
// frames <pic> <count (0: until stopped)> <gap ms> <key every> <key min> <key max> <other min> <other max> <seed> |
// stopframes <pic> | subscribe <uid> <pic> [capacity] | drops | port | quit
// Output: READY, PORT n, OK <cmd> <rc>, EV <code> <pic> <value>, ADJ <pic> <rate>, STATS ...,
// SEND <index> <rc> (when the result changes), SENDDONE <pic> <sent> <refused>,
// FRAME <uid> <pic> <index> <length> <ok> <latency µs> <codec>, GROW <uid> <pic> <needed>,
// DROPS <foreign> <bad> <other room>, LOG <level> <text>, BYE.
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VchFrames.h"
#include "api_vch.h"
#include "su_platform.h"
#include "wb_zone_log.h"

namespace {

std::mutex g_out;
std::atomic<int> g_log_level{99};
std::atomic<bool> g_key_wanted[VCH_SENDERS];
// The session reads the monotonic clock plus this offset: "advance" steps it past a timer, so a test
// fires a resend, a ping or the end of the key-frame window when it wants instead of waiting for it.
std::atomic<int64_t> g_clock_offset_ms{0};

int64_t sessionClock(void*) { return static_cast<int64_t>(su_monotonic_ms()) + g_clock_offset_ms.load(); }

void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_out);
    // The line and its end in one call: the library's own writes to standard output never land inside it.
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

int onLog(int level, const char* format, va_list args) {
    if (level < g_log_level.load()) return 0;
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    for (char* c = text; *c; ++c)
        if (*c == '\n' || *c == '\r') *c = ' ';
    emit("LOG " + std::to_string(level) + ' ' + text);
    return 0;
}

void onEvent(void*, uint16_t code, uint8_t pic, uint32_t value) {
    // A key-frame request (server FIR, or a resume) makes the sender's next frame a key frame.
    if (code == VCH_EVT_KEY_FRAME && pic < VCH_SENDERS) g_key_wanted[pic] = true;
    emit("EV " + std::to_string(code) + ' ' + std::to_string(pic) + ' ' + std::to_string(value));
}

void onAdjust(void*, uint8_t pic, uint32_t rate, int) { emit("ADJ " + std::to_string(pic) + ' ' + std::to_string(rate)); }

void onStats(void*, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    emit("STATS " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c) + ' ' + std::to_string(d));
}

struct Worker {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Worker() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

std::map<int, std::unique_ptr<Worker>> g_senders;
std::vector<std::unique_ptr<Worker>> g_players;

void sendFrames(Worker* w, uint8_t pic, uint32_t count, uint32_t gap_ms, vch_frames::Plan plan) {
    vch_frames::Schedule schedule(plan);
    uint32_t sent = 0, refused = 0;
    int last_rc = 1;
    auto next = std::chrono::steady_clock::now();
    for (uint32_t i = 0; (count == 0 || i < count) && !w->stop; ++i) {
        bool force = g_key_wanted[pic].exchange(false);
        vch_frames::Frame f = schedule.next(i, su_monotonic_time(), force);
        int rc = api_vch_send(pic, f.key ? 1 : 0, VCH_CODEC_H264, f.bytes.data(), static_cast<uint32_t>(f.bytes.size()));
        if (rc == 0)
            sent++;
        else
            refused++;
        if (rc != 0 && f.key) g_key_wanted[pic] = true;  // a refused key frame is still owed
        if (rc != last_rc) emit("SEND " + std::to_string(i) + ' ' + std::to_string(rc));
        last_rc = rc;
        next += std::chrono::milliseconds(gap_ms);
        std::this_thread::sleep_until(next);
    }
    emit("SENDDONE " + std::to_string(pic) + ' ' + std::to_string(sent) + ' ' + std::to_string(refused));
}

void play(Worker* w, uint32_t uid, uint8_t pic, uint32_t capacity) {
    std::vector<uint8_t> buf(capacity);
    while (!w->stop) {
        uint32_t len = 0;
        uint8_t codec = 0;
        int rc = api_vch_get(uid, pic, buf.data(), static_cast<uint32_t>(buf.size()), &len, &codec);
        if (rc != 0 && len > buf.size()) {
            emit("GROW " + std::to_string(uid) + ' ' + std::to_string(pic) + ' ' + std::to_string(len));
            buf.resize(len);
            continue;
        }
        if (rc != 0 || len == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        uint64_t now = su_monotonic_time();
        vch_frames::Check c = vch_frames::check(buf.data(), len);
        emit("FRAME " + std::to_string(uid) + ' ' + std::to_string(pic) + ' ' + std::to_string(c.index) + ' ' +
             std::to_string(len) + ' ' + (c.ok ? "1" : "0") + ' ' + std::to_string(c.ok ? now - c.sent_us : 0) + ' ' +
             std::to_string(codec));
    }
}

int command(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "timing") {
        vch_timing_t t{};
        in >> t.timer_pass_ms >> t.attempt_interval_ms >> t.connect_attempts >> t.ping_interval_ms >>
            t.ping_pause_misses >> t.ping_reset_misses >> t.stats_interval_ms >> t.control_resend_ms >>
            t.control_attempts >> t.fir_interval_ms;
        api_vch_set_timing(&t);
        return 0;
    }
    if (cmd == "advance") {
        int64_t ms = 0;
        in >> ms;
        if (ms <= 0) return -1;
        g_clock_offset_ms += ms;
        return 0;
    }
    if (cmd == "pacer") {
        int on = 1;
        in >> on;
        api_vch_enable_pacer(on);
        return 0;
    }
    if (cmd == "log") {
        std::string level;
        in >> level;
        g_log_level = level == "off" ? 99 : std::atoi(level.c_str());
        return 0;
    }
    if (cmd == "connect") {
        unsigned port = 0, uid = 0, rid = 0;
        std::string token = "vch-token";
        in >> port >> uid >> rid >> token;
        const char group[] = "group";
        return api_vch_connect(uid, rid, "127.0.0.1", static_cast<uint16_t>(port),
                               reinterpret_cast<const uint8_t*>(token.data()), static_cast<uint32_t>(token.size()),
                               "course-1", 7, 5, reinterpret_cast<const uint8_t*>(group));
    }
    if (cmd == "disconnect") {
        api_vch_disconnect();
        return 0;
    }
    if (cmd == "publish") {
        unsigned pic = 0, param = 12, max = 0, min = 0, start = 0;
        in >> pic >> param >> max >> min >> start;
        return api_vch_publish(static_cast<uint8_t>(pic), static_cast<uint16_t>(param), max, min, start);
    }
    if (cmd == "release") {
        unsigned pic = 0;
        in >> pic;
        api_vch_release(static_cast<uint8_t>(pic));
        return 0;
    }
    if (cmd == "bitrate") {
        unsigned pic = 0, min = 0, max = 0, start = 0;
        in >> pic >> min >> max >> start;
        api_vch_reset_bitrate(static_cast<uint8_t>(pic), min, max, start);
        return 0;
    }
    if (cmd == "scope") {
        unsigned scope = 0;
        in >> scope;
        return api_vch_scope(scope);
    }
    if (cmd == "frames") {
        unsigned pic = 0, count = 0, gap = 33;
        vch_frames::Plan plan;
        in >> pic >> count >> gap >> plan.key_every >> plan.key_min >> plan.key_max >> plan.other_min >>
            plan.other_max >> plan.seed;
        if (pic >= VCH_SENDERS) return -1;
        g_senders[pic].reset();
        auto w = std::make_unique<Worker>();
        Worker* raw = w.get();
        w->thread = std::thread(sendFrames, raw, static_cast<uint8_t>(pic), count, gap, plan);
        g_senders[pic] = std::move(w);
        return 0;
    }
    if (cmd == "stopframes") {
        unsigned pic = 0;
        in >> pic;
        g_senders.erase(pic);
        return 0;
    }
    if (cmd == "subscribe") {
        unsigned uid = 0, pic = 0, capacity = 262144;
        in >> uid >> pic >> capacity;
        auto w = std::make_unique<Worker>();
        Worker* raw = w.get();
        w->thread = std::thread(play, raw, uid, static_cast<uint8_t>(pic), capacity);
        g_players.push_back(std::move(w));
        return 0;
    }
    if (cmd == "drops") {
        vch_drop_counts_t d{};
        int rc = api_vch_drop_counts(&d);
        emit("DROPS " + std::to_string(d.foreign) + ' ' + std::to_string(d.bad) + ' ' + std::to_string(d.other_room));
        return rc;
    }
    if (cmd == "port") {
        int port = api_vch_local_port();
        emit("PORT " + std::to_string(port));
        return port > 0 ? 0 : -1;
    }
    return -100;
}

}  // namespace

int main() {
    zone_ext_set_log_hook(onLog);
    api_vch_set_clock(sessionClock, nullptr);
    if (api_vch_init(nullptr, onEvent, nullptr, onAdjust, onStats) != 0) {
        emit("FATAL init");
        return 1;
    }
    emit("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        if (line.empty()) continue;
        int rc = command(line);
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        emit("OK " + cmd + ' ' + std::to_string(rc));
    }
    g_senders.clear();
    g_players.clear();
    api_vch_destroy();
    emit("BYE");
    return 0;
}
