// A video pipeline in a process of its own (the video channel session is one per process), driven by line
// commands on stdin: video recorders fed by synthetic devices send through the video channel, video players
// hand what they decode to a filter that reads each picture's number, regenerates the source picture and
// measures its quality. The pipeline tests and the benchmark start two of these against the loopback
// video-channel server.
//
// Commands: timing <10 numbers of vch_timing_t in order> | log <min level>|off | connect <port> <uid> <rid> | publish
// <pic> | release <pic> | record <pic> <codec> <fps> <w> <h> <source w> <source h> <source fps> | stoprecord <pic> |
// fir <pic> | play <uid> <pic> <source w> <source h> <source fps> | stopplay <uid> <pic> | quit Output: READY, OK <cmd>
// <rc>, EV <code> <pic> <value>, ADJ <pic> <rate>, CAP <pic> <n> <µs>, SENT <pic> <key> <codec> <length> <rc> <µs>,
// RECV <uid> <pic> <n> <µs> <psnr> <w> <h>, LOG <level> <text>, BYE.
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "SyntheticVideoDevice.h"
#include "VideoTestFrames.h"
#include "api_vch.h"
#include "object/VideoPlayer.h"
#include "object/VideoRecorder.h"
#include "object/camera/TestPatternSource.h"
#include "parlo/SdkLog.h"
#include "su_platform.h"
#include "wb_zone_log.h"

namespace {

std::mutex g_out;
std::atomic<int> g_log_level{99};

void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_out);
    // The line and its end in one call: the library's own writes to standard output never land inside it.
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

void emitLog(int level, const char* text) {
    if (level < g_log_level.load()) return;
    std::string t(text ? text : "");
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    emit("LOG " + std::to_string(level) + ' ' + t);
}

int onProtocolLog(int level, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    emitLog(level, text);
    return 0;
}

void onSdkLog(Parlo::SdkLogLevel level, const char* line) { emitLog(static_cast<int>(level), line); }

struct Recording {
    std::unique_ptr<Parlo::VideoRecorder> recorder;
    std::unique_ptr<video_test::SyntheticVideoDevice> device;
};
std::mutex g_recorders_mutex;
std::map<int, Recording> g_recorders;

// Reads each decoded picture's number and compares it with the source picture of that number.
class MeasuringFilter : public Parlo::IRemoteVideoFilter {
public:
    MeasuringFilter(int w, int h, int rate) : w_(w), h_(h) { source_.Open(w, h, rate); }
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override {
        const uint64_t now = su_monotonic_time();
        const int n = video_test::readNumber(frame);
        double quality = 0;
        if (n >= 0 && static_cast<int>(frame.width) == w_ && static_cast<int>(frame.height) == h_) {
            // The source is regenerated in order; a picture older than the last one compared cannot be.
            while (next_ <= n) {
                const uint8_t* planes[3];
                int strides[3];
                if (!source_.Next(planes, strides)) break;
                const Parlo::VideoFrame f =
                    video_test::frameOf(planes, strides, static_cast<uint32_t>(w_), static_cast<uint32_t>(h_));
                reference_ = video_test::Picture::copyOf(f);
                video_test::writeNumber(reference_, static_cast<uint32_t>(next_));
                ++next_;
            }
            if (next_ - 1 == n) quality = video_test::psnr(frame, reference_.view());
        }
        char line[160];
        std::snprintf(line, sizeof(line), "RECV %u %u %d %llu %.2f %u %u", uid, static_cast<unsigned>(pic), n,
                      static_cast<unsigned long long>(now), quality, frame.width, frame.height);
        emit(line);
    }

private:
    int w_, h_;
    ParloCapture::TestPatternSource source_;
    int next_ = 0;
    video_test::Picture reference_;
};

struct Playing {
    std::unique_ptr<Parlo::VideoPlayer> player;
    std::unique_ptr<MeasuringFilter> filter;
};
std::map<uint64_t, Playing> g_players;

void onEvent(void*, uint16_t code, uint8_t pic, uint32_t value) {
    emit("EV " + std::to_string(code) + ' ' + std::to_string(pic) + ' ' + std::to_string(value));
    if (code == VCH_EVT_KEY_FRAME) {
        std::lock_guard<std::mutex> lock(g_recorders_mutex);
        auto it = g_recorders.find(pic);
        if (it != g_recorders.end()) it->second.recorder->OnFir();
    }
}

void onAdjust(void*, uint8_t pic, uint32_t rate, int value) {
    emit("ADJ " + std::to_string(pic) + ' ' + std::to_string(rate));
    std::lock_guard<std::mutex> lock(g_recorders_mutex);
    auto it = g_recorders.find(pic);
    if (it != g_recorders.end()) it->second.recorder->AdjustBandwidth(rate, value);
}

int command(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "log") {
        std::string level;
        in >> level;
        g_log_level = level == "off" ? 99 : std::atoi(level.c_str());
        return 0;
    }
    if (cmd == "timing") {
        vch_timing_t t{};
        in >> t.timer_pass_ms >> t.attempt_interval_ms >> t.connect_attempts >> t.ping_interval_ms >>
            t.ping_pause_misses >> t.ping_reset_misses >> t.stats_interval_ms >> t.control_resend_ms >>
            t.control_attempts >> t.fir_interval_ms;
        api_vch_set_timing(&t);
        return 0;
    }
    if (cmd == "connect") {
        unsigned port = 0, uid = 0, rid = 0;
        in >> port >> uid >> rid;
        const std::string token = "vch-token";
        const char group[] = "group";
        return api_vch_connect(uid, rid, "127.0.0.1", static_cast<uint16_t>(port),
                               reinterpret_cast<const uint8_t*>(token.data()), static_cast<uint32_t>(token.size()),
                               "course-1", 7, 5, reinterpret_cast<const uint8_t*>(group));
    }
    if (cmd == "publish") {
        unsigned pic = 0;
        in >> pic;
        return api_vch_publish(static_cast<uint8_t>(pic), 12, 0, 0, 0);
    }
    if (cmd == "release") {
        unsigned pic = 0;
        in >> pic;
        api_vch_release(static_cast<uint8_t>(pic));
        return 0;
    }
    if (cmd == "record") {
        unsigned pic = 0, codec = 0;
        int fps = 12, w = 640, h = 480, sw = 640, sh = 480, sfps = 30;
        in >> pic >> codec >> fps >> w >> h >> sw >> sh >> sfps;
        Recording r;
        r.recorder = std::make_unique<Parlo::VideoRecorder>(static_cast<unsigned char>(pic));
        r.recorder->SetVideoCodecConfig({codec, fps, w, h});
        r.device = std::make_unique<video_test::SyntheticVideoDevice>(
            sw, sh, sfps, static_cast<unsigned char>(pic), [pic](uint32_t n, uint64_t t) {
                emit("CAP " + std::to_string(pic) + ' ' + std::to_string(n) + ' ' + std::to_string(t));
            });
        r.device->AddFilter(r.recorder.get());
        Parlo::VideoRecorder* recorder = r.recorder.get();
        video_test::SyntheticVideoDevice* device = r.device.get();
        {
            std::lock_guard<std::mutex> lock(g_recorders_mutex);
            if (g_recorders.count(static_cast<int>(pic))) return -1;
            g_recorders[static_cast<int>(pic)] = std::move(r);
        }
        return recorder->Open(nullptr, device) ? 0 : -1;
    }
    if (cmd == "stoprecord") {
        unsigned pic = 0;
        in >> pic;
        Recording r;
        {
            std::lock_guard<std::mutex> lock(g_recorders_mutex);
            auto it = g_recorders.find(static_cast<int>(pic));
            if (it == g_recorders.end()) return -1;
            r = std::move(it->second);
            g_recorders.erase(it);
        }
        r.recorder->Close(true);
        r.device->RemoveFilter(r.recorder.get());
        return 0;
    }
    if (cmd == "fir") {
        unsigned pic = 0;
        in >> pic;
        std::lock_guard<std::mutex> lock(g_recorders_mutex);
        auto it = g_recorders.find(static_cast<int>(pic));
        if (it == g_recorders.end()) return -1;
        it->second.recorder->OnFir();
        return 0;
    }
    if (cmd == "play") {
        unsigned uid = 0, pic = 0;
        int sw = 640, sh = 480, sfps = 30;
        in >> uid >> pic >> sw >> sh >> sfps;
        const uint64_t key = (static_cast<uint64_t>(uid) << 32) | pic;
        if (g_players.count(key)) return -1;
        Playing p;
        p.player = std::make_unique<Parlo::VideoPlayer>(uid, static_cast<unsigned char>(pic));
        p.filter = std::make_unique<MeasuringFilter>(sw, sh, sfps);
        p.player->AddFilter(p.filter.get());
        if (!p.player->Open()) return -1;
        g_players[key] = std::move(p);
        return 0;
    }
    if (cmd == "stopplay") {
        unsigned uid = 0, pic = 0;
        in >> uid >> pic;
        auto it = g_players.find((static_cast<uint64_t>(uid) << 32) | pic);
        if (it == g_players.end()) return -1;
        it->second.player->Close();
        g_players.erase(it);
        return 0;
    }
    return -100;
}

}  // namespace

// Every encoded picture the recorders hand to the video channel is reported, then sent.
extern "C" int __real_api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length);
extern "C" int __wrap_api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length) {
    const uint64_t now = su_monotonic_time();
    const int rc = __real_api_vch_send(pic_id, key, codec, data, length);
    emit("SENT " + std::to_string(pic_id) + ' ' + std::to_string(key) + ' ' + std::to_string(codec) + ' ' +
         std::to_string(length) + ' ' + std::to_string(rc) + ' ' + std::to_string(now));
    return rc;
}

int main() {
    zone_ext_set_log_hook(onProtocolLog);
    Parlo::set_log_func(onSdkLog);
    if (api_vch_init(nullptr, onEvent, nullptr, onAdjust, nullptr) != 0) {
        emit("FATAL init");
        return 1;
    }
    emit("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        if (line.empty()) continue;
        const int rc = command(line);
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        emit("OK " + cmd + ' ' + std::to_string(rc));
    }
    for (auto& p : g_players) p.second.player->Close();
    g_players.clear();
    {
        std::lock_guard<std::mutex> lock(g_recorders_mutex);
        for (auto& r : g_recorders) r.second.recorder->Close(true);
    }
    g_recorders.clear();
    api_vch_destroy();
    emit("BYE");
    return 0;
}
