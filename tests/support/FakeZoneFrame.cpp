/*
 * Stands in for a session facade in tests: nearly every operation is logged with its arguments and
 * answered from scripted results, stored values or device tables. The two factory functions at the
 * end hand out and delete one shared instance, whose pointer and counters are globals under their
 * own mutex. Operations go through record(), which locks m_mutex itself, so it must be called
 * before a method takes that lock. No operation calls back by itself: tests queue callbacks with
 * post() or postDevice(), and one thread per instance runs them in order with m_mutex released, so
 * a callback may call the facade again.
 */
#include "FakeZoneFrame.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace SkyvaneTest {

namespace {

// Guards all the globals below. It is taken before an instance's m_mutex, since
// destroy_zone_frame() calls calls() while holding it; code that holds m_mutex must therefore not
// take this one.
std::mutex g_factoryMutex;
FakeZoneFrame* g_current = nullptr;
bool g_createFails = false;
int g_created = 0;
int g_createCalls = 0;
int g_destroyed = 0;
// A copy of the log, because the instance's own m_calls goes away with it.
std::vector<FakeZoneFrame::Call> g_destroyedCalls;

}  // namespace

// The thread may start before this constructor ends. That works because m_thread is the last
// member declared, so the mutexes, condition variables and queue it uses are already built; keep
// it last.
FakeZoneFrame::FakeZoneFrame() : m_thread([this] { runLibraryThread(); }) {}

// Callbacks still queued are run before the join returns, because the thread leaves only once the
// queue is empty. Their receivers must therefore still be alive here. It must not run on the
// library thread itself, which cannot join itself.
FakeZoneFrame::~FakeZoneFrame() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that the thread cannot miss it between testing its wait condition
        // and going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

FakeZoneFrame* FakeZoneFrame::current() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_current;
}

// Puts the factory back to its first state between tests. An instance removed here is not counted
// as destroyed, and its calls are not kept for destroyedCalls().
void FakeZoneFrame::resetFactory() {
    FakeZoneFrame* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        old = g_current;
        g_current = nullptr;
        g_createFails = false;
        g_created = 0;
        g_createCalls = 0;
        g_destroyed = 0;
        g_destroyedCalls.clear();
    }
    // Deleted after the lock is released: the destructor waits for queued callbacks, and one that
    // calls current() or a factory would otherwise block on g_factoryMutex forever.
    delete old;
}

void FakeZoneFrame::setCreateFails(bool fails) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_createFails = fails;
}

int FakeZoneFrame::createCount() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_created;
}

int FakeZoneFrame::createCalls() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_createCalls;
}

int FakeZoneFrame::destroyCount() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_destroyed;
}

std::vector<FakeZoneFrame::Call> FakeZoneFrame::destroyedCalls() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return g_destroyedCalls;
}

// Even a result of 0 counts as scripted: for the device calls an entry here outranks the device
// table. There is no way to remove a single entry; a new instance starts with none.
void FakeZoneFrame::setResult(const std::string& name, int result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[name] = result;
}

void FakeZoneFrame::setNextResults(const std::string& name, const std::vector<int>& results) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces whatever was left of an earlier list; an empty list just brings back the lasting
    // result.
    m_nextResults[name].assign(results.begin(), results.end());
}

void FakeZoneFrame::setLocalUser(const std::optional<Parlo::UserInfo>& user) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_localUser = user;
}

void FakeZoneFrame::setRemoteUsers(const std::map<unsigned int, Parlo::UserInfo>& users, int result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_remoteUsers = users;
    m_remoteResult = result;
}

void FakeZoneFrame::setGroups(const std::map<unsigned int, std::string>& groups) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups = groups;
}

void FakeZoneFrame::setRoomId(unsigned int roomId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomId = roomId;
}

// Gives a copy, so the caller can walk it while the library thread goes on recording.
std::vector<FakeZoneFrame::Call> FakeZoneFrame::calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<FakeZoneFrame::Call> FakeZoneFrame::callsNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Call> out;
    for (const Call& c : m_calls) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

// Forgets only the log; scripted results, users, devices and receivers stay as they are.
void FakeZoneFrame::clearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

bool FakeZoneFrame::initialised() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialised;
}

Parlo::IWBZoneEvent* FakeZoneFrame::event() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_event;
}

Parlo::IEndpointDevEventCB* FakeZoneFrame::deviceEvent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dev;
}

Parlo::ICurrentDevEventCB* FakeZoneFrame::currentDeviceEvent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cur;
}

FakeZoneFrame::LogFunction FakeZoneFrame::logFunction() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void FakeZoneFrame::post(std::function<void(Parlo::IWBZoneEvent*)> callback) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back([this, callback = std::move(callback)] {
            // The receiver is looked up when the callback's turn comes, not when it is posted. A
            // callback posted before init() is delivered if init() has succeeded by then, and is
            // dropped silently otherwise. event() takes m_mutex, which is free while a task runs.
            Parlo::IWBZoneEvent* receiver = event();
            if (receiver) callback(receiver);
        });
    }
    m_wake.notify_all();
}

void FakeZoneFrame::postDevice(std::function<void(Parlo::IEndpointDevEventCB*)> callback) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back([this, callback = std::move(callback)] {
            Parlo::IEndpointDevEventCB* receiver = deviceEvent();
            if (receiver) callback(receiver);
        });
    }
    m_wake.notify_all();
}

// Also waits for callbacks that other callbacks post meanwhile. Calling it from a callback would
// never return, since m_running stays true until that callback ends.
void FakeZoneFrame::waitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: a task is taken off the queue before it runs, so m_running
    // covers the time in between.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
}

// Runs tasks one at a time in posting order. The lock is held except while waiting and while a
// task runs.
void FakeZoneFrame::runLibraryThread() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Reached with an empty queue only when m_stopping is set, so tasks pending at shutdown
        // are run first.
        if (m_queue.empty()) return;  // stopping with nothing left
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        // Set before the lock is released, so waitIdle() cannot see an empty queue while the last
        // task has yet to run.
        m_running = true;
        // The task must run unlocked: it fetches its receiver through a getter that locks m_mutex,
        // and the receiver may call facade operations or post more work.
        lock.unlock();
        task();
        lock.lock();
        m_running = false;
        // The task object is destroyed at the end of this pass, with the lock still held. Anything
        // a callback captured by value is thus gone by the time waitIdle() returns, but the
        // destructor of such an object must not call into this instance.
        if (m_queue.empty()) m_idle.notify_all();
    }
}

void FakeZoneFrame::setDevices(int kind, const std::vector<std::string>& names, int current,
                               const std::vector<int>& unreadable) {
    // An unknown kind is ignored, as m_devices has just three entries. The private helpers below
    // index it unchecked and rely on being passed the DeviceKind constants.
    if (kind < 0 || kind > 2) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices[kind] = DeviceTable{true, names, current, unreadable};
}

int FakeZoneFrame::currentDevice(int kind) const {
    if (kind < 0 || kind > 2) return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices[kind].current;
}

int FakeZoneFrame::deliverLocalFrame(const Parlo::VideoFrame& frame) {
    // Held while the filters run, so once remove_local_video_filter() has returned, that filter
    // gets no more frames. A filter must not add or remove filters, or ask for their count, from
    // inside on_local_video: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_filterMutex);
    for (Parlo::ILocalVideoFilter* f : m_localFilters) f->on_local_video(0, frame);
    return static_cast<int>(m_localFilters.size());
}

size_t FakeZoneFrame::localFilterCount() const {
    std::lock_guard<std::mutex> lock(m_filterMutex);
    return m_localFilters.size();
}

int FakeZoneFrame::deviceCount(int kind, const char* call) {
    // Recorded even when the table gives the answer, so tests see the query either way.
    const int scripted = record(call);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A lasting result from setResult(), even 0, wins over the table.
    if (!m_devices[kind].set || m_results.count(call)) return scripted;
    return static_cast<int>(m_devices[kind].names.size());
}

int FakeZoneFrame::deviceName(int kind, const char* call, int index, char* name) {
    // Cleared first, so each failure below leaves an empty string rather than the caller's old
    // bytes.
    if (name) name[0] = '\0';
    const int scripted = record(call, {index});
    std::lock_guard<std::mutex> lock(m_mutex);
    const DeviceTable& table = m_devices[kind];
    if (!table.set || m_results.count(call)) return scripted;
    // Resolved after recording, so the log shows -1 as asked. If the table has no current device,
    // the index stays -1 and the range check below answers 1. The unreadable list is compared with
    // the resolved index.
    if (index == -1) index = table.current;
    if (index < 0 || index >= static_cast<int>(table.names.size())) return 1;
    for (int u : table.unreadable)
        if (u == index) return 1;
    if (!name) return 1;
    const std::string& text = table.names[static_cast<size_t>(index)];
    // The caller's buffer must hold 128 bytes. A name of 5 bytes is copied and gets its terminator
    // at name[5]; one of 127 gets it at name[127]; one of 200 fills all 128 bytes and gets none.
    std::memcpy(name, text.data(), std::min<size_t>(text.size(), 128));
    if (text.size() < 128) name[text.size()] = '\0';
    return 0;
}

int FakeZoneFrame::switchDevice(int kind, const char* call, const char* name, unsigned int len) {
    // Exactly len bytes are taken, so the name needs no terminator, and a zero byte within len
    // becomes part of what is compared.
    const std::string given = name ? std::string(name, len) : std::string();
    const int scripted = record(call, {len}, given);
    std::lock_guard<std::mutex> lock(m_mutex);
    DeviceTable& table = m_devices[kind];
    if (!table.set || m_results.count(call)) return scripted;
    // An empty name would be a prefix of every microphone and speaker name and so pick the first
    // one.
    if (given.empty()) return -1;
    for (size_t i = 0; i < table.names.size(); ++i) {
        const std::string& candidate = table.names[i];
        bool match = false;
        if (kind == Cameras) {
            match = candidate == given;
        } else if (candidate.size() >= given.size()) {
            match = std::equal(given.begin(), given.end(), candidate.begin(), [](char a, char b) {
                // The casts matter for names with bytes above 127: tolower() is undefined for
                // negative values other than EOF.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            });
        }
        if (!match) continue;
        // The first match in table order wins, so of two devices with the same name the later one
        // cannot be chosen by name.
        table.current = static_cast<int>(i);
        return 0;
    }
    return -1;
}

// Logs the call, then picks the answer: the front of the setNextResults() list while it lasts,
// then the setResult() value, then 0. With setResult(name, 5) and next results {0, -1}, four calls
// answer 0, -1, 5, 5. Names are matched exactly, so a misspelt one scripts nothing.
int FakeZoneFrame::record(const std::string& name, std::vector<int64_t> args, std::string data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Arguments are 64 bits wide so that an unsigned 32-bit id such as 4294967295 is logged as
    // itself and not as -1.
    m_calls.push_back(Call{name, std::move(args), std::move(data)});
    const auto next = m_nextResults.find(name);
    if (next != m_nextResults.end() && !next->second.empty()) {
        const int result = next->second.front();
        next->second.pop_front();
        return result;
    }
    const auto it = m_results.find(name);
    return it == m_results.end() ? 0 : it->second;
}

// A null pointer or a length of zero or less gives an empty string. Callers log the length
// separately and as passed, so a test can still tell such calls apart.
std::string FakeZoneFrame::bytes(const unsigned char* data, int len) {
    if (!data || len <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
}

int FakeZoneFrame::init(Parlo::IWBZoneEvent* event, LogFunction log, Parlo::IEndpointDevEventCB* dev,
                        Parlo::ZoneFrameEnv env, Parlo::ICurrentDevEventCB* cur, std::string track_url) {
    // Recorded before the checks, so refused attempts show in the log too, and each uses up one
    // queued result.
    const int scripted = record("init", {static_cast<int64_t>(env)}, track_url);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialised) return -1;
    // A scripted refusal leaves the receivers and m_initialised untouched, so a later init() can
    // still succeed.
    if (scripted != 0) return scripted;
    m_event = event;
    m_log = log;
    m_dev = dev;
    m_cur = cur;
    m_initialised = true;
    return 0;
}

void FakeZoneFrame::destroy() {
    record("destroy");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the flag changes. The receivers stay set, so callbacks posted earlier still reach them,
    // and init() may be called again. The instance itself lives until destroy_zone_frame().
    m_initialised = false;
}

void FakeZoneFrame::set_uid(unsigned int uid) { record("set_uid", {uid}); }
void FakeZoneFrame::set_user_phone_number(const std::string& phone) { record("set_user_phone_number", {}, phone); }
void FakeZoneFrame::set_pen_log_dir(const std::string& dir) { record("set_pen_log_dir", {}, dir); }
int FakeZoneFrame::get_audio_in_dev_count() { return deviceCount(Microphones, "get_audio_in_dev_count"); }
int FakeZoneFrame::get_audio_in_dev_name(int index, char* name) {
    return deviceName(Microphones, "get_audio_in_dev_name", index, name);
}
int FakeZoneFrame::get_audio_out_dev_count() { return deviceCount(Speakers, "get_audio_out_dev_count"); }
int FakeZoneFrame::get_audio_out_dev_name(int index, char* name) {
    return deviceName(Speakers, "get_audio_out_dev_name", index, name);
}
int FakeZoneFrame::get_video_dev_count() { return deviceCount(Cameras, "get_video_dev_count"); }
int FakeZoneFrame::get_video_dev_name(int index, char* name) {
    return deviceName(Cameras, "get_video_dev_name", index, name);
}
// The three queries for the device in use are logged but answer an empty string, whatever the
// device tables or scripted results say; currentDevice() is the way to read a table's choice.
std::string FakeZoneFrame::get_curr_use_mic() {
    record("get_curr_use_mic");
    return {};
}
std::string FakeZoneFrame::get_curr_use_speaker() {
    record("get_curr_use_speaker");
    return {};
}
std::string FakeZoneFrame::get_curr_use_camera() {
    record("get_curr_use_camera");
    return {};
}
int FakeZoneFrame::set_audio_in_device(const char* name, unsigned int len) {
    return switchDevice(Microphones, "set_audio_in_device", name, len);
}
int FakeZoneFrame::set_audio_ou_device(const char* name, unsigned int len) {
    return switchDevice(Speakers, "set_audio_ou_device", name, len);
}
int FakeZoneFrame::set_video_device(const char* name, unsigned int len) {
    return switchDevice(Cameras, "set_video_device", name, len);
}
int FakeZoneFrame::get_in_audio_level() { return record("get_in_audio_level"); }
int FakeZoneFrame::get_out_audio_level() { return record("get_out_audio_level"); }
// Shares its name with the form without arguments, so a scripted result applies to both; in the
// log only the uid argument tells them apart.
int FakeZoneFrame::get_out_audio_level(unsigned int uid) { return record("get_out_audio_level", {uid}); }
int FakeZoneFrame::get_mic_volume() { return record("get_mic_volume"); }
int FakeZoneFrame::get_speaker_volume() { return record("get_speaker_volume"); }
int FakeZoneFrame::set_mic_volume(unsigned int volume) { return record("set_mic_volume", {volume}); }
int FakeZoneFrame::set_speaker_volume(unsigned int volume) { return record("set_speaker_volume", {volume}); }
void FakeZoneFrame::set_in_audio_enable(int on) { record("set_in_audio_enable", {on}); }
void FakeZoneFrame::set_out_audio_enable(int on) { record("set_out_audio_enable", {on}); }
void FakeZoneFrame::set_audio_codec(int payload_type) { record("set_audio_codec", {payload_type}); }
void FakeZoneFrame::set_denoise_level(int level) { record("set_denoise_level", {level}); }
// Changes no state: get_room_id() keeps answering the value from setRoomId(), and get_status() the
// scripted one.
int FakeZoneFrame::enter_room(const Parlo::ConnectRoomInfo& info) {
    return record("enter_room", {info.uid, info.room_id}, info.conn_param);
}
Parlo::IReplayer* FakeZoneFrame::enter_room_replay(const Parlo::ConnectRoomInfo& info) {
    record("enter_room_replay", {info.uid, info.room_id, info.connect_flag}, info.replay_path);
    // Copied under the lock, so that it can run unlocked even if setReplayStarter() replaces it
    // meanwhile.
    std::function<Parlo::IReplayer*(const Parlo::ConnectRoomInfo&)> starter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_replayStarter) return m_replayer;
        starter = m_replayStarter;
    }
    // Outside the lock: the starter may take as long as the replayer needs to start.
    return starter(info);
}
void FakeZoneFrame::setReplayer(Parlo::IReplayer* replayer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replayer = replayer;
}
void FakeZoneFrame::setReplayStarter(std::function<Parlo::IReplayer*(const Parlo::ConnectRoomInfo&)> starter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replayStarter = std::move(starter);
}
void FakeZoneFrame::leave_room() { record("leave_room"); }
std::string FakeZoneFrame::get_course_id() {
    record("get_course_id");
    return {};
}
unsigned int FakeZoneFrame::get_room_id() {
    record("get_room_id");
    // The answer comes from setRoomId(); a result scripted for this name has no effect.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roomId;
}
int FakeZoneFrame::get_status() { return record("get_status"); }
int FakeZoneFrame::get_replay_status() { return record("get_replay_status"); }
// A scripted -1 comes out as 4294967295 here, as it does in the other unsigned queries that return
// a recorded result.
unsigned int FakeZoneFrame::get_room_mode() { return static_cast<unsigned int>(record("get_room_mode")); }
unsigned int FakeZoneFrame::get_room_state() { return static_cast<unsigned int>(record("get_room_state")); }

// The member queries are asked many times per operation: they are answered, not recorded.
int FakeZoneFrame::get_local_user_info(Parlo::UserInfo& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // On failure the caller's record is left as it was.
    if (!m_localUser) return -1;
    info = *m_localUser;
    return 0;
}
int FakeZoneFrame::get_remote_user_info(unsigned int uid, Parlo::UserInfo& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result given to setRemoteUsers() comes first: with -1, even a uid that is in the map
    // answers -1. The other two remote member queries follow the same rule and leave their output
    // untouched when they fail.
    if (m_remoteResult != 0) return m_remoteResult;
    const auto it = m_remoteUsers.find(uid);
    if (it == m_remoteUsers.end()) return -1;
    info = it->second;
    return 0;
}
int FakeZoneFrame::get_remote_user_info(std::map<unsigned int, Parlo::UserInfo>& users) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_remoteResult != 0) return m_remoteResult;
    users = m_remoteUsers;
    return 0;
}
int FakeZoneFrame::get_remote_user_list(std::list<unsigned int>& uids) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_remoteResult != 0) return m_remoteResult;
    uids.clear();
    // The uids come out in ascending order, as they are the keys of a std::map.
    for (const auto& entry : m_remoteUsers) uids.push_back(entry.first);
    return 0;
}
int FakeZoneFrame::get_group_list(std::map<unsigned int, std::string>& groups) {
    std::lock_guard<std::mutex> lock(m_mutex);
    groups = m_groups;
    // Answers 1 also when there are no groups; scripted results are not consulted.
    return 1;
}
int FakeZoneFrame::up_mic() { return record("up_mic"); }
int FakeZoneFrame::down_mic() { return record("down_mic"); }
int FakeZoneFrame::start_audio_recorder() { return record("start_audio_recorder"); }
int FakeZoneFrame::stop_audio_recorder() { return record("stop_audio_recorder"); }
int FakeZoneFrame::start_audio_player(unsigned int uid) { return record("start_audio_player", {uid}); }
int FakeZoneFrame::stop_audio_player(unsigned int uid) { return record("stop_audio_player", {uid}); }
void FakeZoneFrame::stop_audio_players() { record("stop_audio_players"); }
void FakeZoneFrame::pre_open_video_device() { record("pre_open_video_device"); }
int FakeZoneFrame::start_local_video(unsigned char pic) { return record("start_local_video", {pic}); }
int FakeZoneFrame::stop_local_video(unsigned char pic) { return record("stop_local_video", {pic}); }
void FakeZoneFrame::stop_local_videos() { record("stop_local_videos"); }
int FakeZoneFrame::set_usergroup_state(unsigned int scope, unsigned int timestamp) {
    return record("set_usergroup_state", {scope, timestamp});
}
int FakeZoneFrame::start_video_view() { return record("start_video_view"); }
void FakeZoneFrame::stop_video_view() { record("stop_video_view"); }
int FakeZoneFrame::start_camera_recorder(const Parlo::Rect& rect) {
    return record("start_camera_recorder", {rect.x, rect.y, rect.width, rect.height});
}
void FakeZoneFrame::stop_camera_recorder() { record("stop_camera_recorder"); }
int FakeZoneFrame::change_camera_recorder_res(const Parlo::Rect& rect) {
    return record("change_camera_recorder_res", {rect.x, rect.y, rect.width, rect.height});
}
int FakeZoneFrame::start_screen_recorder(const Parlo::Rect& rect) {
    return record("start_screen_recorder", {rect.x, rect.y, rect.width, rect.height});
}
void FakeZoneFrame::stop_screen_recorder() { record("stop_screen_recorder"); }
void FakeZoneFrame::stop_video_recorders() { record("stop_video_recorders"); }
int FakeZoneFrame::start_video_player(unsigned int uid, unsigned char pic) {
    return record("start_video_player", {uid, pic});
}
void FakeZoneFrame::stop_video_player(unsigned int uid, unsigned char pic) { record("stop_video_player", {uid, pic}); }
void FakeZoneFrame::stop_video_players() { record("stop_video_players"); }
int FakeZoneFrame::start_detect_mic(bool loopback) { return record("start_detect_mic", {loopback ? 1 : 0}); }
int FakeZoneFrame::stop_detect_mic() { return record("stop_detect_mic"); }
int FakeZoneFrame::start_detect_speaker(const char* file) {
    return record("start_detect_speaker", {}, file ? std::string(file) : std::string());
}
int FakeZoneFrame::stop_detect_speaker() { return record("stop_detect_speaker"); }
int FakeZoneFrame::add_local_video_filter(Parlo::ILocalVideoFilter* filter) {
    // Recorded before m_filterMutex is taken. Since no method asks for m_filterMutex while holding
    // m_mutex, a filter running under m_filterMutex can call recording operations without a
    // deadlock.
    const int scripted = record("add_local_video_filter");
    std::lock_guard<std::mutex> lock(m_filterMutex);
    for (Parlo::ILocalVideoFilter* f : m_localFilters)
        if (f == filter) return -1;
    // A null filter is answered but not stored, so deliverLocalFrame() can call each entry without
    // a check.
    if (filter) m_localFilters.push_back(filter);
    return scripted;
}
int FakeZoneFrame::remove_local_video_filter(Parlo::ILocalVideoFilter* filter) {
    const int scripted = record("remove_local_video_filter");
    std::lock_guard<std::mutex> lock(m_filterMutex);
    for (auto it = m_localFilters.begin(); it != m_localFilters.end(); ++it) {
        if (*it != filter) continue;
        m_localFilters.erase(it);
        // Returns straight after the erase, which invalidates the iterator; the loop must not
        // advance it. Adding refuses duplicates, so there is no second entry to look for.
        return scripted;
    }
    return -1;
}
int FakeZoneFrame::add_remote_video_filter(Parlo::IRemoteVideoFilter*) { return record("add_remote_video_filter"); }
int FakeZoneFrame::remove_remote_video_filter(Parlo::IRemoteVideoFilter*) {
    return record("remove_remote_video_filter");
}
void FakeZoneFrame::set_face_beauty_enabled(bool on) {
    record("set_face_beauty_enabled", {on ? 1 : 0});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faceBeauty = on;
}
bool FakeZoneFrame::is_face_beauty_enabled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faceBeauty;
}
void FakeZoneFrame::set_face_beauty_degree(float degree) {
    // Logged in thousandths because arguments are integers: 0.5 is recorded as 500, and anything
    // finer is cut off. The getter gives back the float unchanged.
    record("set_face_beauty_degree", {static_cast<int64_t>(degree * 1000)});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beautyDegree = degree;
}
float FakeZoneFrame::get_face_beauty_degree() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_beautyDegree;
}
void FakeZoneFrame::set_face_mirror_enabled(bool on) {
    record("set_face_mirror_enabled", {on ? 1 : 0});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faceMirror = on;
}
bool FakeZoneFrame::is_face_mirror_enabled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faceMirror;
}
int FakeZoneFrame::send_ctrl_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len) {
    return record("send_ctrl_message", {to_uid, pri, len}, bytes(data, len));
}
int FakeZoneFrame::send_chat_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len,
                                     unsigned int group_id) {
    return record("send_chat_message", {to_uid, pri, len, group_id}, bytes(data, len));
}
int FakeZoneFrame::send_blob_data(unsigned int to_uid, unsigned short token, const unsigned char* data, int len) {
    return record("send_blob_data", {to_uid, token, len}, bytes(data, len));
}
int FakeZoneFrame::set_ctrl(int operate, unsigned int uid, unsigned int value) {
    return record("set_ctrl", {operate, uid, value});
}
int FakeZoneFrame::publish_data(unsigned char kind, const unsigned char* data, int len) {
    return record("publish_data", {kind, len}, bytes(data, len));
}
int FakeZoneFrame::send_graph_data(Parlo::PenFlag flag, unsigned char* data, int len) {
    return record("send_graph_data", {flag, len}, bytes(data, len));
}
// The statistics are left untouched; only the call and its result are simulated.
int FakeZoneFrame::get_jitter_info(unsigned int uid, Parlo::NetworkStatistics&) {
    return record("get_jitter_info", {uid});
}
int FakeZoneFrame::kv_set(unsigned int key, const unsigned char* data, int len) {
    return record("kv_set", {key, len}, bytes(data, len));
}
int FakeZoneFrame::kv_delete(unsigned int key) { return record("kv_delete", {key}); }
// Only the request is logged. A test that needs the ids delivered has to post that callback
// itself.
int FakeZoneFrame::request_atomic_id(unsigned char type, unsigned int count) {
    return record("request_atomic_id", {type, count});
}
unsigned int FakeZoneFrame::get_max_stage_count() {
    return static_cast<unsigned int>(record("get_max_stage_count"));
}

}  // namespace SkyvaneTest

// The library's two factories, as the session bridge calls them.
namespace Parlo {

// Repeated calls give the same instance until it is destroyed: two calls in a row leave
// createCalls() at 2 and createCount() at 1. The lock is held throughout, so simultaneous callers
// cannot make two.
IZoneFrame* create_zone_frame() {
    std::lock_guard<std::mutex> lock(SkyvaneTest::g_factoryMutex);
    ++SkyvaneTest::g_createCalls;
    // Checked before the existing instance, so a scripted failure gives null even while one is
    // alive. The call has been counted by then.
    if (SkyvaneTest::g_createFails) return nullptr;
    if (!SkyvaneTest::g_current) {
        SkyvaneTest::g_current = new SkyvaneTest::FakeZoneFrame();
        ++SkyvaneTest::g_created;
    }
    return SkyvaneTest::g_current;
}

// Does nothing and counts nothing when there is no instance, so a second call in a row is
// harmless.
void destroy_zone_frame() {
    SkyvaneTest::FakeZoneFrame* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(SkyvaneTest::g_factoryMutex);
        old = SkyvaneTest::g_current;
        SkyvaneTest::g_current = nullptr;
        if (old) {
            ++SkyvaneTest::g_destroyed;
            // Copied before the delete, so calls made by callbacks that the destructor still runs
            // are not included.
            SkyvaneTest::g_destroyedCalls = old->calls();
        }
    }
    // Outside the lock, as in resetFactory(): the destructor joins the library thread, whose
    // remaining callbacks may need g_factoryMutex.
    delete old;
}

}  // namespace Parlo
