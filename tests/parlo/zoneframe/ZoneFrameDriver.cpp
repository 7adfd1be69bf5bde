// A session facade in a process of its own (the facade is one per process), driven by line commands on
// stdin. Every callback becomes one line on stdout. Callbacks arrive on the library's threads, the room's
// with its session mutex held: they only queue their line, a writer thread of the driver prints it, and
// nothing is ever asked of the facade from inside one.
//
// Commands: log <min level>|off | zonetiming <connect us> <ping us> <disconnect us> <report us> <pen ms> |
// vchtiming <10 or 12 numbers of vch_timing_t> | rclock run|hold (the replay reader's clock: the first one, before
// "replay", makes it the reader's; it runs with the monotonic clock or stands) | radvance <ms> [<step ms>]
// (moves a standing one, each step played by the reader before the next) | replay <uid> <path> |
// rseek <ms> | rpause | rresume | rspeed <speed> | rstate | pendir <dir> | init [null] | destroy |
// enter <uid> <room> <course> <nick> <group id> <group name|-> <conn param|-> | leave | status |
// local | remote <uid> | remotes | list | groups | room |
// ctrl <to> <pri> <hex> | chat <to> <pri> <group> <hex> | blob <to> <token> <size> | setctrl <op> <uid> <value> |
// publish <kind> <hex> | graph <flag> <hex> | kv <key> <hex> | kvdel <key> | atomic <type> <count> |
// upmic | downmic | localvideo <pic> | stoplocalvideo <pic> | scope <scope> <timestamp> |
// benchchat <to> <count> <gap ms> <min size> <max size> <seed> | benchkv <first key> <count> <gap ms> <min size>
// <max size> <seed> | audiofiles <mic wav|-> <speaker pcm|-> <capture pcm|-> (before init: the voice
// engine's file backend) | audiofail capture|playout 0|1 | audiofailed capture|playout (the blocks the flow
// failed so far) | speakeropen (whether the file backend plays) | recorder | stoprecorder | player <uid> |
// stopplayer <uid> | stopplayers | combine 0|1 (before enter) | inenable <on> | outenable <on> | codec <pt> |
// denoise <level> | detectmic 0|1 | stopdetectmic | detectspeaker <file|null> | stopdetectspeaker | audiodevs |
// setin <len> <name> | setout <len> <name> | curdevs | levels | level <uid> | micvol [v] | spkvol [v] |
// jitter <uid> | playoutspeed <speed> | speed | defdev <flow> <name|-> | the video commands of
// VideoCommands.h | quit
// Output: READY, OK <cmd> <rc> [values], CB <callback> <arguments> (payloads as hex; after rclock each
// follows an AT <replay clock ms> line), LOG <level> <text>,
// LAT <chat|kv> <seq> <µs from the call to the callback>, BENCHDONE <kind> <sent> <refused>, the video lines of
// VideoCommands.h, SENT <pic> <key> <codec> <length> <rc> (every encoded picture handed to the video channel),
// BYE.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../replay/ReplayClock.h"
#include "BoardObjectJson.h"
#include "EventLines.h"
#include "VideoCommands.h"
#include "ZoneFrame.h"
#include "ZoneFrameTestAccess.h"
#include "voice/AudioSpeed.h"
#include "voice/FileAudioDevice.h"
#include "voice/VoiceEngine.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_vch.h"
#include "api_zone.h"
#include "su_platform.h"
#pragma GCC diagnostic pop

namespace {

// Lines of every thread go out in the order they were queued, from the writer thread.
class Writer {
public:
    Writer() : thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Lines given together stay together.
    void emit(std::initializer_list<std::string> lines) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (std::string line : lines) {
                for (char& c : line)
                    if (c == '\n' || c == '\r') c = ' ';
                lines_.push_back(std::move(line));
            }
        }
        cv_.notify_all();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !lines_.empty(); });
            while (!lines_.empty()) {
                std::string line = std::move(lines_.front());
                lines_.pop_front();
                lock.unlock();
                // One call for the line and its end: the library writes lines of its own to standard
                // output from its threads (the replayer's seek times), which must not land inside ours.
                line.push_back('\n');
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
                lock.lock();
            }
            if (stop_) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::string> lines_;
    bool stop_ = false;
    std::thread thread_;
};

Writer* g_writer = nullptr;
std::atomic<int> g_log_level{99};

// The replay reader's clock, once "rclock" has made it the reader's: it runs with the monotonic clock, or
// stands while the test moves it step by step, so what the replay does at a moment of it is exact.
replaytest::ReplayClock g_replay_clock(true);
std::atomic<bool> g_replay_clock_on{false};

// With the replay clock every callback line follows an "AT <clock ms>" line, the clock when it came.
void emit(const std::string& line) {
    if (!g_writer) return;
    if (g_replay_clock_on.load() && line.compare(0, 3, "CB ") == 0)
        g_writer->emit({"AT " + std::to_string(g_replay_clock.ms()), line});
    else
        g_writer->emit({line});
}

std::vector<unsigned char> unhex(const std::string& text) {
    std::vector<unsigned char> out;
    if (text == "-") return out;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<unsigned char>(nibble(text[i]) * 16 + nibble(text[i + 1])));
    return out;
}

uint64_t nowUs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void sdkLog(Parlo::SdkLogLevel level, const char* text) {
    if (int(level) < g_log_level.load() || !text) return;
    emit("LOG " + std::to_string(int(level)) + ' ' + text);
}

// Benchmark payloads begin with {"lat":<seq>,"t":<µs>: the receiver answers with a LAT line instead of
// the payload.
constexpr char kLatPrefix[] = "{\"lat\":";
constexpr size_t kStampDigits = 20;

bool latency(const char* kind, const unsigned char* data, size_t len) {
    const size_t n = sizeof(kLatPrefix) - 1;
    if (!data || len < n || std::memcmp(data, kLatPrefix, n) != 0) return false;
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(len, 64));
    unsigned long long seq = 0, sent = 0;
    if (std::sscanf(text.c_str(), "{\"lat\":%llu,\"t\":%llu", &seq, &sent) != 2) return false;
    uint64_t now = nowUs();
    emit(std::string("LAT ") + kind + ' ' + std::to_string(seq) + ' ' + std::to_string(now > sent ? now - sent : 0));
    return true;
}

zoneframe_test::EventLines g_events(emit, latency);

// The file backend the voice engine was given, once the facade's init has created it.
std::atomic<Parlo::Voice::FileAudioDevice*> g_file_device{nullptr};

std::string orNone(const std::string& path) { return path == "-" ? std::string() : path; }

// Audio commands: the facade's audio operations, and the file backend's failures.
bool audioCommand(Parlo::IZoneFrame* f, const std::string& cmd, std::istringstream& in, std::string* answer) {
    auto result = [&](int rc, const std::string& extra = std::string()) {
        *answer = "OK " + cmd + ' ' + std::to_string(rc) + (extra.empty() ? "" : " " + extra);
        return true;
    };
    auto rest = [&] {
        std::string r;
        std::getline(in >> std::ws, r);
        return r;
    };
    if (cmd == "audiofiles") {
        Parlo::Voice::FileAudioDevice::Config config;
        std::string mic, speaker, capture;
        in >> mic >> speaker >> capture;
        config.input_wav = orNone(mic);
        config.playout_pcm = orNone(speaker);
        config.capture_pcm = orNone(capture);
        Parlo::Voice::VoiceEngine::SetDeviceFactory([config] {
            auto device = std::make_unique<Parlo::Voice::FileAudioDevice>(config);
            g_file_device.store(device.get());
            return std::unique_ptr<Parlo::Voice::AudioDevice>(std::move(device));
        });
        return result(0);
    }
    if (cmd == "audiofail") {
        std::string flow;
        int on = 0;
        in >> flow >> on;
        Parlo::Voice::FileAudioDevice* device = g_file_device.load();
        if (!device) return result(-1);
        device->SetFailing(flow == "capture" ? Parlo::Voice::kFlowCapture : Parlo::Voice::kFlowPlayout, on != 0);
        return result(0);
    }
    if (cmd == "audiofailed") {
        std::string flow;
        in >> flow;
        Parlo::Voice::FileAudioDevice* device = g_file_device.load();
        if (!device) return result(-1);
        return result(0, std::to_string(device->FailedBlocks(flow == "capture" ? Parlo::Voice::kFlowCapture
                                                                                : Parlo::Voice::kFlowPlayout)));
    }
    if (cmd == "speakeropen") {
        Parlo::Voice::FileAudioDevice* device = g_file_device.load();
        return result(device ? 0 : -1, device && device->Playing() ? "1" : "0");
    }
    if (cmd == "recorder") return result(f->start_audio_recorder());
    if (cmd == "stoprecorder") return result(f->stop_audio_recorder());
    if (cmd == "player" || cmd == "stopplayer") {
        unsigned uid = 0;
        in >> uid;
        return result(cmd == "player" ? f->start_audio_player(uid) : f->stop_audio_player(uid));
    }
    if (cmd == "stopplayers") {
        f->stop_audio_players();
        return result(0);
    }
    if (cmd == "playoutspeed") {
        // What a replay played faster does to the engine.
        float speed = 1.0f;
        in >> speed;
        Parlo::Voice::AudioSpeed* s = Parlo::Voice::AudioSpeed::GetInstance(true);
        return result(s ? s->SetSpeed(speed) : -1);
    }
    if (cmd == "speed") {
        Parlo::Voice::AudioSpeed* s = Parlo::Voice::AudioSpeed::GetInstance(false);
        std::ostringstream o;
        o << (s ? s->speed() : 1.0f);
        return result(s ? 0 : -1, o.str());
    }
    if (cmd == "defdev") {
        // A default-device event as the platform's sound server raises it ("-": no default device).
        int flow = 0;
        in >> flow;
        std::string name = rest();
        static_cast<Parlo::WBZoneFrame*>(f)->on_default_device_changed(
            name == "-" ? "" : name.c_str(), static_cast<Parlo::EndpointDevFlow>(flow), Parlo::EndpointDevRole(0));
        return result(0);
    }
    if (cmd == "combine") {
        int on = 0;
        in >> on;
        Parlo::WBZoneFrameTestAccess::setCombine(*static_cast<Parlo::WBZoneFrame*>(f), on != 0);
        return result(0);
    }
    if (cmd == "inenable" || cmd == "outenable" || cmd == "codec" || cmd == "denoise") {
        int value = 0;
        in >> value;
        if (cmd == "inenable") f->set_in_audio_enable(value);
        if (cmd == "outenable") f->set_out_audio_enable(value);
        if (cmd == "codec") f->set_audio_codec(value);
        if (cmd == "denoise") f->set_denoise_level(value);
        return result(0);
    }
    if (cmd == "detectmic") {
        int loopback = 0;
        in >> loopback;
        return result(f->start_detect_mic(loopback != 0));
    }
    if (cmd == "stopdetectmic") return result(f->stop_detect_mic());
    if (cmd == "detectspeaker") {
        std::string file = rest();
        return result(f->start_detect_speaker(file == "null" ? nullptr : file.c_str()));
    }
    if (cmd == "stopdetectspeaker") return result(f->stop_detect_speaker());
    if (cmd == "audiodevs") {
        int nin = f->get_audio_in_dev_count(), nout = f->get_audio_out_dev_count();
        std::string names;
        for (int flow = 0; flow < 2; ++flow) {
            int n = flow == 0 ? nin : nout;
            for (int i = 0; i < n; ++i) {
                char name[128] = {};
                int rc = flow == 0 ? f->get_audio_in_dev_name(i, name) : f->get_audio_out_dev_name(i, name);
                names += (i ? "|" : "") + (rc == 0 ? std::string(name) : "<" + std::to_string(rc) + ">");
            }
            if (flow == 0) names += ";";
        }
        return result(0, std::to_string(nin) + ' ' + std::to_string(nout) + ' ' + names);
    }
    if (cmd == "setin" || cmd == "setout") {
        unsigned len = 0;
        in >> len;
        std::string name = rest();
        const char* p = name == "null" ? nullptr : name.c_str();
        return result(cmd == "setin" ? f->set_audio_in_device(p, len) : f->set_audio_ou_device(p, len));
    }
    if (cmd == "curdevs") return result(0, f->get_curr_use_mic() + '|' + f->get_curr_use_speaker());
    if (cmd == "levels") return result(0, std::to_string(f->get_in_audio_level()) + ' ' + std::to_string(f->get_out_audio_level()));
    if (cmd == "level") {
        unsigned uid = 0;
        in >> uid;
        return result(f->get_out_audio_level(uid));
    }
    if (cmd == "micvol" || cmd == "spkvol") {
        int value = -1;
        if (in >> value) return result(cmd == "micvol" ? f->set_mic_volume(unsigned(value)) : f->set_speaker_volume(unsigned(value)));
        return result(cmd == "micvol" ? f->get_mic_volume() : f->get_speaker_volume());
    }
    if (cmd == "jitter") {
        unsigned uid = 0;
        in >> uid;
        Parlo::NetworkStatistics st;
        int rc = f->get_jitter_info(uid, st);
        std::ostringstream o;
        o << st.current_buffer_size_ms << ' ' << st.preferred_buffer_size_ms << ' ' << int(st.jitter_peaks_found) << ' '
          << st.current_packet_loss_rate << ' ' << st.current_discard_rate << ' ' << st.current_expand_rate << ' '
          << st.current_speech_expand_rate << ' ' << st.current_preemptive_rate << ' ' << st.current_accelerate_rate
          << ' ' << st.current_secondary_decoded_rate << ' ' << st.clock_drift_ppm << ' ' << st.mean_waiting_time_ms
          << ' ' << st.median_waiting_time_ms << ' ' << st.min_waiting_time_ms << ' ' << st.max_waiting_time_ms << ' '
          << st.added_samples;
        return result(rc, o.str());
    }
    return false;
}

std::string restOf(std::istringstream& in) {
    std::string rest;
    in >> rest;
    return rest;
}

// Board-object payloads of random sizes, each stamped with its sequence number and send time.
void bench(Parlo::IZoneFrame* f, bool kv, std::istringstream& in) {
    unsigned to_or_key = 0, count = 0, gap_ms = 0, min_size = 0, max_size = 0, seed = 0;
    in >> to_or_key >> count >> gap_ms >> min_size >> max_size >> seed;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> size(min_size, std::max(min_size, max_size));
    unsigned sent = 0, refused = 0;
    for (unsigned i = 0; i < count; ++i) {
        // The send time goes into its fixed-width place right before the call.
        const std::string prefix = "\"lat\":" + std::to_string(i) + ",\"t\":" + std::string(kStampDigits, '0');
        std::string json = zoneframe_test::boardObjectJson(size(rng), rng(), prefix);
        char stamp[kStampDigits + 1];
        std::snprintf(stamp, sizeof(stamp), "%0*llu", int(kStampDigits), static_cast<unsigned long long>(nowUs()));
        json.replace(json.find(",\"t\":") + 5, kStampDigits, stamp);
        auto* data = reinterpret_cast<const unsigned char*>(json.data());
        int rc = kv ? f->kv_set(to_or_key + i, data, int(json.size()))
                    : f->send_chat_message(to_or_key, 0, data, int(json.size()), 0);
        (rc == 0 ? sent : refused)++;
        std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    }
    emit(std::string("BENCHDONE ") + (kv ? "kv " : "chat ") + std::to_string(sent) + ' ' + std::to_string(refused));
}

std::string command(Parlo::IZoneFrame* f, const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    auto result = [&](int rc, const std::string& extra = std::string()) {
        return "OK " + cmd + ' ' + std::to_string(rc) + (extra.empty() ? "" : " " + extra);
    };
    if (cmd == "log") {
        std::string level = restOf(in);
        g_log_level = level == "off" ? 99 : std::atoi(level.c_str());
        return result(0);
    }
    if (cmd == "zonetiming") {
        zone_timing_t t{};
        unsigned long long a = 0, b = 0, c = 0, d = 0, e = 0;
        in >> a >> b >> c >> d >> e;
        t.connect_timeout_us = a;
        t.ping_interval_us = b;
        t.disconnect_timeout_us = c;
        t.report_interval_us = d;
        t.pen_batch_ms = e;
        api_zone_set_timing(&t);
        return result(0);
    }
    if (cmd == "rclock") {
        const std::string how = restOf(in);
        if (!g_replay_clock_on.exchange(true)) g_replay_clock.install();
        return result(0, std::to_string(how == "hold" ? g_replay_clock.hold() : g_replay_clock.run()));
    }
    if (cmd == "radvance") {
        uint64_t ms = 0, step = 0;
        in >> ms >> step;
        if (step == 0 || step > ms) step = ms;
        bool played = g_replay_clock_on.load() && (ms > 0 || g_replay_clock.settle());
        for (uint64_t moved = 0; played && moved < ms; moved += step)
            played = g_replay_clock.advance(std::min(step, ms - moved));
        return result(played ? 0 : -1, std::to_string(g_replay_clock.ms()));
    }
    if (cmd == "vchtiming") {
        vch_timing_t t{};
        uint32_t* fields[] = {&t.timer_pass_ms,      &t.attempt_interval_ms, &t.connect_attempts,
                              &t.ping_interval_ms,   &t.ping_pause_misses,   &t.ping_reset_misses,
                              &t.stats_interval_ms,  &t.control_resend_ms,   &t.control_attempts,
                              &t.fir_interval_ms,    &t.reconnect_wait_ms,   &t.reconnect_wait_max_ms};
        // The fields left out keep the real value.
        for (uint32_t* field : fields)
            if (!(in >> *field)) *field = 0;
        api_vch_set_timing(&t);
        return result(0);
    }
    if (cmd == "pendir") {
        f->set_pen_log_dir(restOf(in));
        return result(0);
    }
    if (cmd == "init") {
        bool null = restOf(in) == "null";
        return result(f->init(null ? nullptr : &g_events, sdkLog, null ? nullptr : &g_events, Parlo::kZoneFrameEnvTest,
                              null ? nullptr : &g_events, "https://track.skyvane.example"));
    }
    if (cmd == "destroy") {
        f->destroy();
        return result(0);
    }
    if (cmd == "enter") {
        Parlo::ConnectRoomInfo info;
        std::string group, param;
        in >> info.uid >> info.room_id >> info.course_id >> info.nick_name >> info.group_id >> group >> param;
        info.group_name = group == "-" ? "" : group;
        info.conn_param = param == "-" ? "" : param;
        info.connect_flag = 1;
        info.course_name = "course " + info.course_id;
        return result(f->enter_room(info));
    }
    // Replay: "replay <uid> <path>" enters it; rseek, rpause, rresume, rspeed and rstate drive it.
    static Parlo::IReplayer* replayer = nullptr;
    if (cmd == "replay") {
        Parlo::ConnectRoomInfo info;
        in >> info.uid >> info.replay_path;
        info.nick_name = "viewer";
        replayer = f->enter_room_replay(info);
        return result(replayer ? 0 : -1);
    }
    if (cmd == "rseek" || cmd == "rpause" || cmd == "rresume" || cmd == "rspeed" || cmd == "rstate") {
        if (!replayer || f->get_replay_status() == 0) return result(-1);
        if (cmd == "rseek") {
            uint32_t ms = 0;
            in >> ms;
            return result(replayer->seek(ms));
        }
        if (cmd == "rpause") return result(replayer->pause());
        if (cmd == "rresume") return result(replayer->resume());
        if (cmd == "rspeed") {
            float speed = 1.0f;
            in >> speed;
            return result(replayer->set_speed(speed));
        }
        return result(0, std::to_string(replayer->get_state()));
    }
    if (cmd == "leave") {
        auto start = std::chrono::steady_clock::now();
        f->leave_room();
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        return result(0, std::to_string(us.count()));
    }
    if (cmd == "status") return result(f->get_status());
    if (cmd == "local") {
        Parlo::UserInfo u;
        int rc = f->get_local_user_info(u);
        return result(rc, rc == 0 ? zoneframe_test::userText(u) : "");
    }
    if (cmd == "remote") {
        unsigned uid = 0;
        in >> uid;
        Parlo::UserInfo u;
        int rc = f->get_remote_user_info(uid, u);
        return result(rc, rc == 0 ? zoneframe_test::userText(u) : "");
    }
    if (cmd == "remotes") {
        std::map<unsigned int, Parlo::UserInfo> users;
        int rc = f->get_remote_user_info(users);
        std::string list;
        for (const auto& u : users) list += (list.empty() ? "" : ",") + std::to_string(u.first);
        return result(rc, std::to_string(users.size()) + ' ' + (list.empty() ? "-" : list));
    }
    if (cmd == "list") {
        std::list<unsigned int> uids;
        int rc = f->get_remote_user_list(uids);
        std::string list;
        for (unsigned uid : uids) list += (list.empty() ? "" : ",") + std::to_string(uid);
        return result(rc, list.empty() ? "-" : list);
    }
    if (cmd == "groups") {
        std::map<unsigned int, std::string> groups;
        int rc = f->get_group_list(groups);
        std::string list;
        for (const auto& g : groups) list += (list.empty() ? "" : ",") + std::to_string(g.first) + ':' + g.second;
        return result(rc, list.empty() ? "-" : list);
    }
    if (cmd == "room") {
        std::ostringstream o;
        o << f->get_room_id() << ' ' << (f->get_course_id().empty() ? "-" : f->get_course_id()) << ' '
          << f->get_room_mode() << ' ' << f->get_room_state() << ' ' << f->get_max_stage_count();
        return result(0, o.str());
    }
    if (cmd == "ctrl") {
        unsigned to = 0, pri = 0;
        in >> to >> pri;
        auto data = unhex(restOf(in));
        return result(f->send_ctrl_message(to, uint16_t(pri), data.data(), int(data.size())));
    }
    if (cmd == "chat") {
        unsigned to = 0, pri = 0, group = 0;
        in >> to >> pri >> group;
        auto data = unhex(restOf(in));
        return result(f->send_chat_message(to, uint16_t(pri), data.data(), int(data.size()), group));
    }
    if (cmd == "blob") {
        unsigned to = 0, token = 0, size = 0;
        in >> to >> token >> size;
        std::vector<unsigned char> data(size);
        for (unsigned i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(i * 7 + 3);
        return result(f->send_blob_data(to, uint16_t(token), data.data(), int(size)));
    }
    if (cmd == "setctrl") {
        int op = 0;
        unsigned uid = 0, value = 0;
        in >> op >> uid >> value;
        return result(f->set_ctrl(op, uid, value));
    }
    if (cmd == "publish") {
        unsigned kind = 0;
        in >> kind;
        auto data = unhex(restOf(in));
        return result(f->publish_data(uint8_t(kind), data.data(), int(data.size())));
    }
    if (cmd == "graph") {
        int flag = 0;
        in >> flag;
        auto data = unhex(restOf(in));
        return result(f->send_graph_data(Parlo::PenFlag(flag), data.data(), int(data.size())));
    }
    if (cmd == "kv") {
        unsigned key = 0;
        in >> key;
        auto data = unhex(restOf(in));
        return result(f->kv_set(key, data.data(), int(data.size())));
    }
    if (cmd == "kvdel") {
        unsigned key = 0;
        in >> key;
        return result(f->kv_delete(key));
    }
    if (cmd == "atomic") {
        unsigned type = 0, count = 0;
        in >> type >> count;
        return result(f->request_atomic_id(uint8_t(type), count));
    }
    if (cmd == "upmic") return result(f->up_mic());
    if (cmd == "downmic") return result(f->down_mic());
    if (cmd == "localvideo" || cmd == "stoplocalvideo") {
        unsigned pic = 0;
        in >> pic;
        return result(cmd == "localvideo" ? f->start_local_video(uint8_t(pic)) : f->stop_local_video(uint8_t(pic)));
    }
    if (cmd == "scope") {
        unsigned scope = 0, ts = 0;
        in >> scope >> ts;
        return result(f->set_usergroup_state(scope, ts));
    }
    std::string audio;
    if (audioCommand(f, cmd, in, &audio)) return audio;
    if (cmd == "benchchat" || cmd == "benchkv") {
        bench(f, cmd == "benchkv", in);
        return result(0);
    }
    std::string video = zoneframe_test::videoCommand(f, cmd, in, emit);
    if (!video.empty()) return video;
    return result(-100);
}

}  // namespace

// Every encoded picture the recorders hand to the video channel is reported, then sent.
extern "C" int __real_api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length);
extern "C" int __wrap_api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length) {
    const int rc = __real_api_vch_send(pic_id, key, codec, data, length);
    emit("SENT " + std::to_string(pic_id) + ' ' + std::to_string(key) + ' ' + std::to_string(codec) + ' ' +
         std::to_string(length) + ' ' + std::to_string(rc));
    return rc;
}

int main() {
    Writer writer;
    g_writer = &writer;
    Parlo::IZoneFrame* f = Parlo::create_zone_frame();
    emit("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        if (line.empty()) continue;
        emit(command(f, line));
    }
    f->destroy();
    Parlo::destroy_zone_frame();
    emit("BYE");
    g_writer = nullptr;
    return 0;
}
