#pragma once
// A recording stand-in for libParlo's session facade, with the library's two factories
// (Parlo::create_zone_frame / Parlo::destroy_zone_frame): link skyvane_fake_zoneframe instead of Parlo
// and the session bridge drives this object. It records every facade call with its arguments, answers
// with scripted results, and calls the bridge back from a thread of its own, as the library does.
//
//   SkyvaneTest::FakeZoneFrame::resetFactory();           // no facade yet, nothing scripted
//   Lyn::ZoneFrameWrapper::GetInstance()->Init(dir);      // create_zone_frame makes the fake
//   auto* fake = SkyvaneTest::FakeZoneFrame::current();
//   fake->setLocalUser(teacher);                           // get_local_user_info answers 0 with it
//   fake->setResult("set_ctrl", -1);                       // the next set_ctrl calls are refused
//   fake->setNextResults("set_ctrl", {0, -1});             // the next one taken, the one after refused
//   fake->callsNamed("set_ctrl");                          // what the bridge asked for, in order
//   fake->post([](Parlo::IWBZoneEvent* e) { e->on_error(902); });  // from the fake's own thread
//   fake->waitIdle();                                      // every posted callback has run
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "parlo/IZoneFrame.h"

namespace SkyvaneTest {

class FakeZoneFrame : public Parlo::IZoneFrame {
public:
    // One facade call: the operation's name, its integer arguments in order (a rectangle as x, y, width,
    // height) and its byte or text argument (message payloads, values, folders, URLs).
    struct Call {
        std::string name;
        std::vector<int64_t> args;
        std::string data;
    };

    using LogFunction = void (*)(Parlo::SdkLogLevel level, const char* text);

    FakeZoneFrame();
    ~FakeZoneFrame() override;

    // --- The factories' state.
    // The facade create_zone_frame made and has not destroyed yet, else null.
    static FakeZoneFrame* current();
    // Deletes any facade and clears the counters and the refusal below.
    static void resetFactory();
    // While true, create_zone_frame gives null (a library that yields no facade).
    static void setCreateFails(bool fails);
    static int createCount();
    // Every call of create_zone_frame, also those that gave null.
    static int createCalls();
    static int destroyCount();
    // The calls the last facade that destroy_zone_frame deleted had recorded.
    static std::vector<Call> destroyedCalls();

    // --- Scripting. Results apply to every later call of that name until changed; unscripted
    // operations answer 0 (init answers -1 when already initialised, like the library).
    void setResult(const std::string& name, int result);
    // The next calls of that name answer these, in order, before the result above applies again.
    void setNextResults(const std::string& name, const std::vector<int>& results);
    // The local member get_local_user_info gives (answering 0); none: it answers -1.
    void setLocalUser(const std::optional<Parlo::UserInfo>& user);
    // The members the map form of get_remote_user_info gives, and its answer (-1 leaves the map alone).
    void setRemoteUsers(const std::map<unsigned int, Parlo::UserInfo>& users, int result = 0);
    void setGroups(const std::map<unsigned int, std::string>& groups);
    void setRoomId(unsigned int roomId);
    // The replayer enter_room_replay gives (null: none, the default); the test keeps it alive.
    void setReplayer(Parlo::IReplayer* replayer);
    // When set, enter_room_replay gives what this makes of its connect record instead (a replayer of the
    // library started on the record's file); the test keeps it alive.
    void setReplayStarter(std::function<Parlo::IReplayer*(const Parlo::ConnectRoomInfo&)> starter);
    // Device tables, as the library enumerates them: kind 0 microphones, 1 speakers, 2 cameras. With a
    // table set (and no result scripted for the call), the count is its size, a name query copies the
    // name at the index into the caller's 128 bytes (index -1: the device in use; no terminator for a
    // name of 128 bytes or more), a switch picks the first name that begins with the bytes regardless of
    // case (cameras: the equal name) and answers -1 without one; listed indices in `unreadable` answer 1.
    enum DeviceKind : int { Microphones = 0, Speakers = 1, Cameras = 2 };
    void setDevices(int kind, const std::vector<std::string>& names, int current = 0,
                    const std::vector<int>& unreadable = {});
    // The index of the device in use of a table (-1 when none).
    int currentDevice(int kind) const;
    // Hands a frame to every registered local video filter, under the filter list's lock as the
    // library does; how many filters got it.
    int deliverLocalFrame(const Parlo::VideoFrame& frame);
    size_t localFilterCount() const;

    // --- What was asked.
    std::vector<Call> calls() const;
    std::vector<Call> callsNamed(const std::string& name) const;
    void clearCalls();
    bool initialised() const;

    // --- The receivers init was given (null before init).
    Parlo::IWBZoneEvent* event() const;
    Parlo::IEndpointDevEventCB* deviceEvent() const;
    Parlo::ICurrentDevEventCB* currentDeviceEvent() const;
    LogFunction logFunction() const;

    // Runs a callback on the fake's library thread, after every callback posted before it.
    void post(std::function<void(Parlo::IWBZoneEvent*)> callback);
    void postDevice(std::function<void(Parlo::IEndpointDevEventCB*)> callback);
    // Blocks until every posted callback has returned.
    void waitIdle();

    // --- Parlo::IZoneFrame.
    int init(Parlo::IWBZoneEvent* event, LogFunction log, Parlo::IEndpointDevEventCB* dev, Parlo::ZoneFrameEnv env,
             Parlo::ICurrentDevEventCB* cur, std::string track_url) override;
    void destroy() override;
    void set_uid(unsigned int uid) override;
    void set_user_phone_number(const std::string& phone) override;
    void set_pen_log_dir(const std::string& dir) override;
    int get_audio_in_dev_count() override;
    int get_audio_in_dev_name(int index, char* name) override;
    int get_audio_out_dev_count() override;
    int get_audio_out_dev_name(int index, char* name) override;
    int get_video_dev_count() override;
    int get_video_dev_name(int index, char* name) override;
    std::string get_curr_use_mic() override;
    std::string get_curr_use_speaker() override;
    std::string get_curr_use_camera() override;
    int set_audio_in_device(const char* name, unsigned int len) override;
    int set_audio_ou_device(const char* name, unsigned int len) override;
    int set_video_device(const char* name, unsigned int len) override;
    int get_in_audio_level() override;
    int get_out_audio_level() override;
    int get_out_audio_level(unsigned int uid) override;
    int get_mic_volume() override;
    int get_speaker_volume() override;
    int set_mic_volume(unsigned int volume) override;
    int set_speaker_volume(unsigned int volume) override;
    void set_in_audio_enable(int on) override;
    void set_out_audio_enable(int on) override;
    void set_audio_codec(int payload_type) override;
    void set_denoise_level(int level) override;
    int enter_room(const Parlo::ConnectRoomInfo& info) override;
    Parlo::IReplayer* enter_room_replay(const Parlo::ConnectRoomInfo& info) override;
    void leave_room() override;
    std::string get_course_id() override;
    unsigned int get_room_id() override;
    int get_status() override;
    int get_replay_status() override;
    unsigned int get_room_mode() override;
    unsigned int get_room_state() override;
    int get_local_user_info(Parlo::UserInfo& info) override;
    int get_remote_user_info(unsigned int uid, Parlo::UserInfo& info) override;
    int get_remote_user_info(std::map<unsigned int, Parlo::UserInfo>& users) override;
    int get_remote_user_list(std::list<unsigned int>& uids) override;
    int get_group_list(std::map<unsigned int, std::string>& groups) override;
    int up_mic() override;
    int down_mic() override;
    int start_audio_recorder() override;
    int stop_audio_recorder() override;
    int start_audio_player(unsigned int uid) override;
    int stop_audio_player(unsigned int uid) override;
    void stop_audio_players() override;
    void pre_open_video_device() override;
    int start_local_video(unsigned char pic) override;
    int stop_local_video(unsigned char pic) override;
    void stop_local_videos() override;
    int set_usergroup_state(unsigned int scope, unsigned int timestamp) override;
    int start_video_view() override;
    void stop_video_view() override;
    int start_camera_recorder(const Parlo::Rect& rect) override;
    void stop_camera_recorder() override;
    int change_camera_recorder_res(const Parlo::Rect& rect) override;
    int start_screen_recorder(const Parlo::Rect& rect) override;
    void stop_screen_recorder() override;
    void stop_video_recorders() override;
    int start_video_player(unsigned int uid, unsigned char pic) override;
    void stop_video_player(unsigned int uid, unsigned char pic) override;
    void stop_video_players() override;
    int start_detect_mic(bool loopback) override;
    int stop_detect_mic() override;
    int start_detect_speaker(const char* file) override;
    int stop_detect_speaker() override;
    int add_local_video_filter(Parlo::ILocalVideoFilter* filter) override;
    int remove_local_video_filter(Parlo::ILocalVideoFilter* filter) override;
    int add_remote_video_filter(Parlo::IRemoteVideoFilter* filter) override;
    int remove_remote_video_filter(Parlo::IRemoteVideoFilter* filter) override;
    void set_face_beauty_enabled(bool on) override;
    bool is_face_beauty_enabled() override;
    void set_face_beauty_degree(float degree) override;
    float get_face_beauty_degree() override;
    void set_face_mirror_enabled(bool on) override;
    bool is_face_mirror_enabled() override;
    int send_ctrl_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len) override;
    int send_chat_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len,
                          unsigned int group_id) override;
    int send_blob_data(unsigned int to_uid, unsigned short token, const unsigned char* data, int len) override;
    int set_ctrl(int operate, unsigned int uid, unsigned int value) override;
    int publish_data(unsigned char kind, const unsigned char* data, int len) override;
    int send_graph_data(Parlo::PenFlag flag, unsigned char* data, int len) override;
    int get_jitter_info(unsigned int uid, Parlo::NetworkStatistics& stats) override;
    int kv_set(unsigned int key, const unsigned char* data, int len) override;
    int kv_delete(unsigned int key) override;
    int request_atomic_id(unsigned char type, unsigned int count) override;
    unsigned int get_max_stage_count() override;

private:
    // Records the call and answers its scripted result.
    int record(const std::string& name, std::vector<int64_t> args = {}, std::string data = {});
    static std::string bytes(const unsigned char* data, int len);
    void runLibraryThread();
    struct DeviceTable {
        bool set = false;
        std::vector<std::string> names;
        int current = -1;
        std::vector<int> unreadable;
    };
    int deviceCount(int kind, const char* call);
    int deviceName(int kind, const char* call, int index, char* name);
    int switchDevice(int kind, const char* call, const char* name, unsigned int len);
    DeviceTable m_devices[3];
    mutable std::mutex m_filterMutex;
    std::vector<Parlo::ILocalVideoFilter*> m_localFilters;

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::map<std::string, int> m_results;
    std::map<std::string, std::deque<int>> m_nextResults;
    std::optional<Parlo::UserInfo> m_localUser;
    std::map<unsigned int, Parlo::UserInfo> m_remoteUsers;
    int m_remoteResult = 0;
    std::map<unsigned int, std::string> m_groups;
    unsigned int m_roomId = 0;
    Parlo::IReplayer* m_replayer = nullptr;
    std::function<Parlo::IReplayer*(const Parlo::ConnectRoomInfo&)> m_replayStarter;
    bool m_initialised = false;
    bool m_faceBeauty = false;
    bool m_faceMirror = false;
    float m_beautyDegree = 0;

    Parlo::IWBZoneEvent* m_event = nullptr;
    Parlo::IEndpointDevEventCB* m_dev = nullptr;
    Parlo::ICurrentDevEventCB* m_cur = nullptr;
    LogFunction m_log = nullptr;

    // The library thread and its queue.
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace SkyvaneTest
