// A room client in a process of its own (the zone session is one per process), driven by line
// commands on stdin; every room event is written to stdout as one line. The room tests and the pen
// latency benchmark start several of these against the loopback room server.
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api_zone.h"
#include "su_platform.h"
#include "wb_stream.h"
#include "wb_zone_session.h"

namespace {

std::mutex g_out;
// Pen events that start with this carry the sender's send time (µs) for latency measurement.
constexpr char kStampMagic[4] = {'L', 'A', 'T', '!'};
constexpr uint32_t kStampBytes = 16;

void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_out);
    // The line and its end in one call: the library's own writes to standard output never land inside it.
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

std::string text(const uint8_t* data, size_t len) {
    std::string s(reinterpret_cast<const char*>(data), len);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s.empty() ? "-" : s;
}

void onNotify(int code, uint32_t arg, const void* record) {
    std::ostringstream o;
    o << "EV " << code << ' ' << arg;
    switch (code) {
        case ZONE_EVT_CONNECT: {
            auto* r = static_cast<const zone_evt_connect_t*>(record);
            o << ' ' << r->result << ' ' << r->identity << ' ' << r->state << ' ' << r->mode << ' '
              << int(r->zone_state);
            break;
        }
        case ZONE_EVT_MEMBER: {
            auto* r = static_cast<const zone_evt_member_t*>(record);
            o << ' ' << int(r->entered) << ' ' << r->uid << ' ' << (r->nick[0] ? r->nick : "-");
            break;
        }
        case ZONE_EVT_TEXT: {
            auto* r = static_cast<const zone_evt_message_t*>(record);
            o << ' ' << r->from << ' ' << r->to << ' ' << text(r->data, r->len);
            break;
        }
        case ZONE_EVT_CHAT: {
            auto* r = static_cast<const zone_evt_chat_t*>(record);
            o << ' ' << r->message.from << ' ' << r->group_id << ' ' << text(r->message.data, r->message.len);
            break;
        }
        case ZONE_EVT_KV_OP: {
            auto* r = static_cast<const zone_evt_kv_op_t*>(record);
            o << ' ' << int(r->op) << ' ' << r->key << ' ' << (r->value ? text(r->value, r->len) : "-");
            break;
        }
        case ZONE_EVT_KV_SYNC:
            if (arg == ZONE_SYNC_ENTRY) {
                auto* r = static_cast<const zone_evt_kv_entry_t*>(record);
                o << ' ' << r->key << ' ' << text(r->value, r->len);
            }
            break;
        case ZONE_EVT_PEN:
        case ZONE_EVT_PEN_SYNC: {
            auto* r = static_cast<const zone_evt_pen_t*>(record);
            if (code == ZONE_EVT_PEN && r->len == kStampBytes && std::memcmp(r->data, kStampMagic, 4) == 0) {
                uint64_t sent = wb_mach_get_8(r->data + 4);
                uint32_t seq = wb_mach_get_4(r->data + 12);
                emit("LAT " + std::to_string(seq) + ' ' + std::to_string(su_monotonic_time() - sent));
                return;
            }
            if (r->len) o << ' ' << r->uid << ' ' << text(r->data, r->len);
            break;
        }
        case ZONE_EVT_USER_STATE: {
            auto* r = static_cast<const zone_evt_user_state_t*>(record);
            o << ' ' << r->uid << ' ' << r->state;
            break;
        }
        case ZONE_EVT_ROOM_STATE: {
            auto* r = static_cast<const zone_evt_room_state_t*>(record);
            o << ' ' << r->zid << ' ' << r->mode << ' ' << r->state;
            break;
        }
        case ZONE_EVT_ATOMIC_ID: {
            auto* r = static_cast<const zone_evt_atomic_t*>(record);
            o << ' ' << int(r->type) << ' ' << r->base << ' ' << r->limit;
            break;
        }
        case ZONE_EVT_MIC_QUEUE: {
            auto* r = static_cast<const zone_evt_mic_queue_t*>(record);
            o << ' ' << r->count;
            for (uint16_t i = 0; i < r->count; ++i) o << ' ' << r->uids[i];
            break;
        }
        case ZONE_EVT_BLOB: {
            auto* r = static_cast<const zone_evt_blob_t*>(record);
            uint32_t sum = 0;
            for (uint32_t i = 0; i < r->len; ++i) sum = sum * 31 + r->data[i];
            o << ' ' << r->from << ' ' << r->token << ' ' << r->len << ' ' << sum;
            break;
        }
        case ZONE_EVT_BLOB_PROGRESS: {
            auto* r = static_cast<const zone_evt_progress_t*>(record);
            o << ' ' << r->direction << ' ' << r->peer << ' ' << r->token << ' ' << r->percent;
            break;
        }
        default:
            break;
    }
    emit(o.str());
}

void onState(const char* json) { emit(std::string("STATE ") + json); }

void onAudio(int channel, const uint8_t* data, uint32_t len) {
    emit("AUD " + std::to_string(channel) + ' ' + text(data, len));
}

// After "log 1" the library's log lines are events too ("LOG <line>"), for tests that wait for one.
std::atomic<bool> g_log_events{false};

// Log lines go to stderr, so the tests can keep them apart from the events.
int onLog(int level, const char* format, va_list args) {
    if (g_log_events.load()) {
        char line[1024];
        va_list copy;
        va_copy(copy, args);
        std::vsnprintf(line, sizeof(line), format, copy);
        va_end(copy);
        const std::string whole = std::string("LOG ") + line + '\n';
        std::lock_guard<std::mutex> lock(g_out);
        std::fwrite(whole.data(), 1, whole.size(), stdout);
        std::fflush(stdout);
    }
    if (level < 1 || !std::getenv("ZONE_DRIVER_LOG")) return 0;
    std::lock_guard<std::mutex> lock(g_out);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    return 0;
}

// The wall clock the session library reads, shifted by the "wallclock" command as an administrator or
// a time daemon would step it.
std::atomic<int64_t> g_wall_shift_us{0};

uint64_t shiftedWallClock() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint64_t(int64_t(tv.tv_sec) * 1000000 + tv.tv_usec + g_wall_shift_us.load());
}

// The room token the next enters carry ("token <text>" replaces it): the room makes a student of one
// it never issued.
std::string g_token = "room-token";

// enter <port> <uid> <zid> <nick> <log dir or -> [<second server port>]
int enter(std::istringstream& in) {
    unsigned port = 0, uid = 0, zid = 0, port2 = 0;
    std::string nick, log_dir, token = g_token;
    in >> port >> uid >> zid >> nick >> log_dir >> port2;
    connect_param_t p{};
    p.uid = uid;
    p.zid = zid;
    p.terminal = 2;
    p.flag = 1;
    p.port = static_cast<uint16_t>(port);
    std::snprintf(p.ip, sizeof(p.ip), "127.0.0.1");
    if (port2 != 0) {
        p.port2 = static_cast<uint16_t>(port2);
        std::snprintf(p.ip2, sizeof(p.ip2), "127.0.0.1");
    }
    p.token_len = static_cast<uint16_t>(token.size());
    std::memcpy(p.token, token.data(), token.size());
    p.nick_len = static_cast<uint16_t>(std::min<size_t>(nick.size(), sizeof(p.nick)));
    std::memcpy(p.nick, nick.data(), p.nick_len);
    if (!log_dir.empty() && log_dir != "-") {
        p.log_switch = 1;
        std::snprintf(p.log_dir, sizeof(p.log_dir), "%s", log_dir.c_str());
    }
    return api_zone_enter(&p);
}

int penStamps(std::istringstream& in) {
    unsigned count = 0, gap_ms = 0;
    in >> count >> gap_ms;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t ev[kStampBytes];
        std::memcpy(ev, kStampMagic, 4);
        wb_mach_put_8(ev + 4, su_monotonic_time());
        wb_mach_put_4(ev + 12, i);
        if (api_zone_send_pen(0, ev, kStampBytes) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    }
    return 0;
}

// burst <text|kv> <to uid or first key> <from> <count> <prefix>: requests "<prefix>-<i>" for i from
// `from` on, handed to the room API at once as a board of many objects would be (texts to the uid, or
// entries under the key plus i). "BURST <taken> <result>" follows: how many the API took before the
// first refusal, and that refusal's result (0 when all were taken).
int burst(std::istringstream& in) {
    std::string kind, prefix;
    unsigned target = 0, from = 0, count = 0;
    in >> kind >> target >> from >> count >> prefix;
    unsigned taken = 0;
    int rc = 0;
    for (unsigned i = from; i < from + count && rc == 0; ++i) {
        const std::string s = prefix + "-" + std::to_string(i);
        rc = kind == "kv" ? api_zone_kv_set(target + i, s.data(), static_cast<uint32_t>(s.size()))
                          : api_zone_send_text(target, 0, s.data(), static_cast<uint32_t>(s.size()));
        if (rc == 0) ++taken;
    }
    emit("BURST " + std::to_string(taken) + ' ' + std::to_string(rc));
    return rc;
}

int command(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    auto tail = [&]() {
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        return rest;
    };
    if (cmd == "token") {
        in >> g_token;
        return 0;
    }
    if (cmd == "timing") {
        zone_timing_t t{};
        unsigned long long a = 0, b = 0, c = 0, d = 0, e = 0;
        in >> a >> b >> c >> d >> e;
        t.connect_timeout_us = a;
        t.ping_interval_us = b;
        t.disconnect_timeout_us = c;
        t.report_interval_us = d;
        t.pen_batch_ms = e;
        api_zone_set_timing(&t);
        return 0;
    }
    if (cmd == "enter") return enter(in);
    if (cmd == "log") {
        int on = 0;
        in >> on;
        g_log_events = on != 0;
        return 0;
    }
    if (cmd == "orderbound") {
        unsigned long long bytes = 0;
        in >> bytes;
        session_set_order_pending_bound(bytes);
        return 0;
    }
    if (cmd == "queuebound") {
        unsigned long long bytes = 0;
        in >> bytes;
        session_set_queue_bound(bytes);
        return 0;
    }
    if (cmd == "burst") return burst(in);
    if (cmd == "wallclock") {
        long long seconds = 0;
        in >> seconds;
        g_wall_shift_us += seconds * 1000000;
        su_set_wall_clock(shiftedWallClock);
        return 0;
    }
    if (cmd == "leave") return api_zone_leave();
    if (cmd == "free") return api_zone_free();
    if (cmd == "upmic") return api_zone_up_mic();
    if (cmd == "downmic") return api_zone_down_mic();
    if (cmd == "text" || cmd == "chat") {
        unsigned to = 0, group = 0;
        in >> to;
        if (cmd == "chat") in >> group;
        std::string s = tail();
        return cmd == "text" ? api_zone_send_text(to, 0, s.data(), static_cast<uint32_t>(s.size()))
                             : api_zone_send_chat(to, 0, s.data(), static_cast<uint32_t>(s.size()), group);
    }
    if (cmd == "ctrl") {
        unsigned op = 0, uid = 0, state = 0;
        in >> op >> uid >> state;
        return api_zone_set_ctrl(op, uid, state);
    }
    if (cmd == "kv") {
        unsigned key = 0;
        in >> key;
        std::string s = tail();
        return api_zone_kv_set(key, s.data(), static_cast<uint32_t>(s.size()));
    }
    if (cmd == "kvdel") {
        unsigned key = 0;
        in >> key;
        return api_zone_kv_set(key, nullptr, 0);
    }
    if (cmd == "pen") {
        unsigned flag = 0;
        in >> flag;
        std::string s = tail();
        return api_zone_send_pen(flag, s.data(), static_cast<uint32_t>(s.size()));
    }
    if (cmd == "penstamp") return penStamps(in);
    if (cmd == "record") {
        unsigned ch = 0;
        in >> ch;
        return api_zone_start_record(ch);
    }
    if (cmd == "player") {
        unsigned uid = 0, ch = 0;
        in >> uid >> ch;
        return api_zone_start_player(uid, ch);
    }
    if (cmd == "audio") {
        int ch = 0;
        unsigned count = 0;
        in >> ch >> count;
        for (unsigned i = 0; i < count; ++i) {
            std::string frame = "frame-" + std::to_string(i);
            // The start-record request runs on the session thread a little later: wait for it once.
            int rc = -1;
            for (int tries = 0; tries < (i == 0 ? 200 : 1) && rc != 0; ++tries) {
                rc = api_zone_send_audio(ch, frame.data(), static_cast<uint32_t>(frame.size()));
                if (rc != 0 && i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (rc != 0) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    if (cmd == "atomic") {
        unsigned type = 0, count = 0;
        in >> type >> count;
        return api_zone_atomicid_req(type, count);
    }
    if (cmd == "blob") {
        unsigned to = 0, token = 0, size = 0;
        in >> to >> token >> size;
        std::vector<uint8_t> data(size);
        for (unsigned i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
        return api_zone_send_blob(to, static_cast<uint16_t>(token), data.data(), size);
    }
    return -100;
}

}  // namespace

int main() {
    zone_init_param_t init;
    api_zone_param_default(&init);
    init.pack_level = 22;
    init.notify = onNotify;
    init.state_info = onState;
    init.log = onLog;
    init.audio = onAudio;
    if (api_zone_init(&init) != 0) {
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
    api_zone_destroy();
    emit("BYE");
    return 0;
}
