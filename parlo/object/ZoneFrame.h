#pragma once
// The session facade: the one process-wide object behind Parlo::IZoneFrame. It drives the room client
// through the api_zone_ functions and the video channel through the api_vch_ functions, keeps the room
// status and the member and group tables, compresses chat texts and key-value values, turns the two
// clients' notifications into IWBZoneEvent calls and averages the periodic state reports.
//
// Threads: the operations run on the main program's thread; room notifications and state reports arrive
// on the room session thread with the room client's session mutex held, video-channel notifications on
// the video channel thread. A notification takes at most one of the facade's own mutexes at a time and
// calls IWBZoneEvent with none of them held (the filter lists are walked under their own mutex).
//
// The implementation is split along the facade's parts: lifetime and logs (ZoneFrame.cpp), rooms, members
// and messages (ZoneFrameRoom.cpp), the notifications and the state report (ZoneFrameEvents.cpp), audio
// (ZoneFrameAudio.cpp) and video (ZoneFrameVideo.cpp).
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ConnParamParser.h"
#include "ServerConfig.h"
#include "TrackTypes.h"
#include "object/FilterList.h"
#include "object/ReplayerFrame.h"
#include "parlo/IZoneFrame.h"
#include "voice/AudioDeviceObserver.h"
#include "voice/TraceCallback.h"
#include "voice/VoiceEngineObserver.h"
#include "voice/VoiceTransport.h"

namespace Base {
class SystemMetric;
}

namespace Parlo {
namespace Voice {
class VoiceEngine;
}
}  // namespace Parlo

namespace Parlo {

class CVideoDeviceCamera;
class CVideoDeviceScreenMac;
class VideoPlayer;
class VideoRecorder;

// Tests and the fuzzer reach the facade's state through this (they define it).
struct WBZoneFrameTestAccess;

class WBZoneFrame : public IZoneFrame,
                    public Voice::TraceCallback,
                    public IEndpointDevEventCB,
                    public Voice::VoiceEngineObserver,
                    public ILocalVideoFilter,
                    public IRemoteVideoFilter {
public:
    // leave_room waits for the servers' answers this many times this long at most.
    static constexpr int kLeaveWaitSteps = 30;
    static constexpr int kLeaveWaitStepMs = 50;
    // The room client packs pen data, compressed at this level.
    static constexpr uint32_t kPenPackLevel = 22;
    // Largest decompressed sizes taken from a received frame header: a chat text's length is 16 bits on
    // its way to the main program; key-value values have no such field, 1 MiB is far above any board
    // object's.
    static constexpr size_t kChatDecompressedMax = 65535;
    static constexpr size_t kKvDecompressedMax = size_t(1) << 20;
    // Decompresses one frame whose header names a content size of at most `limit` bytes; false (with the
    // log line) otherwise, and silently for a frame that names no content. The replay decompresses with it too.
    static bool decompress(const uint8_t* data, size_t len, size_t limit, std::vector<uint8_t>& out);
    // Every fifth state report closes an average.
    static constexpr uint32_t kReportsPerRecord = 5;
    // The processor count video sizes are chosen for.
    static constexpr int kProcessorCount = 4;
    // Room mode and state reported while no room is entered.
    static constexpr uint32_t kNoRoomMode = 1;
    static constexpr uint32_t kNoRoomState = 2;
    // The publish parameter of a local picture (the camera's frame rate).
    static constexpr uint16_t kPublishParam = 12;
    // Longest group name the video channel takes, in bytes.
    static constexpr uint32_t kVchGroupNameMax = 32;

    // Room status.
    enum Status : uint32_t { kStatusNoRoom = 0, kStatusEntering = 1, kStatusInRoom = 2, kStatusEnded = 3 };

    WBZoneFrame();
    ~WBZoneFrame() override;
    WBZoneFrame(const WBZoneFrame&) = delete;
    WBZoneFrame& operator=(const WBZoneFrame&) = delete;

    // IZoneFrame, lifetime (ZoneFrame.cpp).
    int init(IWBZoneEvent* event, void (*log)(SdkLogLevel level, const char* text), IEndpointDevEventCB* dev,
             ZoneFrameEnv env, ICurrentDevEventCB* cur, std::string track_url) override;
    void destroy() override;
    void set_uid(unsigned int uid) override;
    void set_user_phone_number(const std::string& phone) override;
    void set_pen_log_dir(const std::string& dir) override;

    // IZoneFrame, audio (ZoneFrameAudio.cpp).
    int get_audio_in_dev_count() override;
    int get_audio_in_dev_name(int index, char* name) override;
    int get_audio_out_dev_count() override;
    int get_audio_out_dev_name(int index, char* name) override;
    std::string get_curr_use_mic() override;
    std::string get_curr_use_speaker() override;
    int set_audio_in_device(const char* name, unsigned int len) override;
    int set_audio_ou_device(const char* name, unsigned int len) override;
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
    int start_audio_recorder() override;
    int stop_audio_recorder() override;
    int start_audio_player(unsigned int uid) override;
    int stop_audio_player(unsigned int uid) override;
    void stop_audio_players() override;
    int start_detect_mic(bool loopback) override;
    int stop_detect_mic() override;
    int start_detect_speaker(const char* file) override;
    int stop_detect_speaker() override;
    int get_jitter_info(unsigned int uid, NetworkStatistics& stats) override;

    // IZoneFrame, video (ZoneFrameVideo.cpp).
    int get_video_dev_count() override;
    int get_video_dev_name(int index, char* name) override;
    std::string get_curr_use_camera() override;
    int set_video_device(const char* name, unsigned int len) override;
    void pre_open_video_device() override;
    int start_local_video(unsigned char pic) override;
    int stop_local_video(unsigned char pic) override;
    void stop_local_videos() override;
    int set_usergroup_state(unsigned int scope, unsigned int timestamp) override;
    int start_video_view() override;
    void stop_video_view() override;
    int start_camera_recorder(const Rect& rect) override;
    void stop_camera_recorder() override;
    int change_camera_recorder_res(const Rect& rect) override;
    int start_screen_recorder(const Rect& rect) override;
    void stop_screen_recorder() override;
    void stop_video_recorders() override;
    int start_video_player(unsigned int uid, unsigned char pic) override;
    void stop_video_player(unsigned int uid, unsigned char pic) override;
    void stop_video_players() override;
    int add_local_video_filter(ILocalVideoFilter* filter) override;
    int remove_local_video_filter(ILocalVideoFilter* filter) override;
    int add_remote_video_filter(IRemoteVideoFilter* filter) override;
    int remove_remote_video_filter(IRemoteVideoFilter* filter) override;
    void set_face_beauty_enabled(bool on) override;
    bool is_face_beauty_enabled() override;
    void set_face_beauty_degree(float degree) override;
    float get_face_beauty_degree() override;
    void set_face_mirror_enabled(bool on) override;
    bool is_face_mirror_enabled() override;

    // IZoneFrame, rooms, members and messages (ZoneFrameRoom.cpp).
    int enter_room(const ConnectRoomInfo& info) override;
    IReplayer* enter_room_replay(const ConnectRoomInfo& info) override;
    void leave_room() override;
    std::string get_course_id() override;
    unsigned int get_room_id() override;
    int get_status() override;
    int get_replay_status() override;
    unsigned int get_room_mode() override;
    unsigned int get_room_state() override;
    int get_local_user_info(UserInfo& info) override;
    int get_remote_user_info(unsigned int uid, UserInfo& info) override;
    int get_remote_user_info(std::map<unsigned int, UserInfo>& users) override;
    int get_remote_user_list(std::list<unsigned int>& uids) override;
    int get_group_list(std::map<unsigned int, std::string>& groups) override;
    int up_mic() override;
    int down_mic() override;
    int send_ctrl_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len) override;
    int send_chat_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len,
                          unsigned int group_id) override;
    int send_blob_data(unsigned int to_uid, unsigned short token, const unsigned char* data, int len) override;
    int set_ctrl(int operate, unsigned int uid, unsigned int value) override;
    int publish_data(unsigned char kind, const unsigned char* data, int len) override;
    int send_graph_data(PenFlag flag, unsigned char* data, int len) override;
    int kv_set(unsigned int key, const unsigned char* data, int len) override;
    int kv_delete(unsigned int key) override;
    int request_atomic_id(unsigned char type, unsigned int count) override;
    unsigned int get_max_stage_count() override;

    // The voice engine's trace lines (ZoneFrame.cpp).
    void Print(Voice::TraceLevel level, const char* message, int length) override;
    // Device events: passed on to the main program (ZoneFrameAudio.cpp).
    void on_dev_state_changed(const char* name, EndpointDevState state) override;
    void on_dev_added(const char* name) override;
    void on_dev_removed(const char* name) override;
    void on_default_device_changed(const char* name, EndpointDevFlow flow, EndpointDevRole role) override;
    void on_open_mic_failed() override;
    void on_open_speaker_failed() override;
    void on_recording_error() override;
    void on_playing_error() override;
    // The voice engine's runtime errors (ZoneFrameAudio.cpp).
    void CallbackOnError(int channel, int err_code) override;
    // Local and remote pictures fanned out to the registered filters (ZoneFrameVideo.cpp).
    void on_local_video(unsigned char pic, const VideoFrame& frame) override;
    void on_remote_video(unsigned int uid, unsigned char pic, const VideoFrame& frame) override;

    // The room client's notifications (ZoneFrameEvents.cpp): room events 100-126 with their records, the
    // periodic state report and received audio packets.
    void on_notify(int code, uint32_t arg, const void* record);
    void on_state_info(const char* json);
    void on_audio_data(int channel, const uint8_t* data, uint32_t len);
    // The voice engine's send function, on its capture thread: every outgoing packet of every channel.
    int on_audio_send(int channel, const void* data, size_t len);
    // The video channel's notifications: events 1000-1007, bandwidth adjustments and statistics.
    void on_vch_notify(uint16_t code, uint8_t pic, uint32_t value);
    void on_vch_adjust(uint8_t pic, uint32_t rate, int value);
    void on_vch_stats(uint32_t sent_rate, uint32_t received_rate);

    // The publish scope the local state bits ask for: 3 big head, else 2 group stage, else 1 stage; 0 when
    // none of them is set (no scope is sent then).
    static uint32_t ScopeFromStateBits(uint32_t state_bits);

private:
    friend struct WBZoneFrameTestAccess;

    // Sums of the state reports since the last record.
    struct ReportSums {
        std::atomic<double> audio_out_rate{0};
        std::atomic<double> audio_in_rate{0};
        std::atomic<uint64_t> onum{0}, inum{0}, rtt{0}, loss{0}, pen_recv{0}, pen_send{0};
        std::atomic<int64_t> audio_in_level{0}, audio_out_level{0};
        std::atomic<uint64_t> audio_sent_bytes{0}, audio_received_bytes{0};
        std::atomic<uint32_t> video_send_rate{0}, video_receive_rate{0};
        std::atomic<uint32_t> reports{0};
        void reset();
    };

    // Lifetime helpers (ZoneFrame.cpp).
    void track(TrackStep step, int code, const TrackMarkHeader* header = nullptr);
    void trackUid(TrackStep step, int code, uint32_t uid);

    // Room helpers (ZoneFrameRoom.cpp).
    bool inRoom() const { return status_.load() == kStatusInRoom; }
    void clearRemoteMembers();
    // Queues the video channel's connect with the room's parameters (those of the last enter); after a loss
    // with the number of connect cycles that failed since, which the connect's first message waits for.
    int connectVideoChannel(uint32_t failed_cycles = 0);
    // After the video channel was lost, or a connect that followed a loss failed: connects again while the
    // facade is in (or entering) a room and not leaving it.
    void reconnectVideoChannel();
    // Compresses at the library's highest level into out; false for an empty or failed input.
    static bool compress(const unsigned char* data, int len, std::vector<uint8_t>& out);
    // Once both clients are in, and again when the video channel comes back after a loss: publishes the
    // camera when the local state bits put this member on stage and every other picture it published and
    // has not released (a shared screen), and sets the scope the bits ask for.
    void publishLocalStage(uint32_t state_bits);
    void setScope(uint32_t state_bits);

    // Notification handlers (ZoneFrameEvents.cpp).
    void on_connect_result(const void* record);
    void on_disconnected();
    void on_user_notify(const void* record);
    void on_user_state(const void* record);
    void on_kv_op(const void* record);
    void on_kv_sync(uint32_t arg, const void* record);
    void on_chat_notify(const void* record);
    void closeStateRecord();

    // Video helpers (ZoneFrameVideo.cpp): the devices and recorders made by init, the first camera chosen,
    // the devices closed by destroy; the recorder of a picture index (null for other pictures).
    void createVideoObjects();
    void selectFirstCamera();
    void closeVideoDevices();
    // A new room (enter) or none (leave): nothing this member published is published again.
    void forgetPublishedPictures();
    // start_local_video's publish; `again` (the video channel came back): only while the picture is still
    // published, nothing otherwise (0).
    int publishPicture(unsigned char pic, bool again);
    VideoRecorder* recorderOf(uint8_t pic) const;
    std::string currentCameraName() const;

    // The engine hands its packets to the facade's send function and its device events to the facade's
    // handlers through these (the facade keeps its own public base classes).
    struct VoiceTransportAdapter : Voice::VoiceTransport {
        WBZoneFrame* owner = nullptr;
        int SendPacket(int channel, const void* data, size_t len) override;
    };
    struct DeviceEventAdapter : Voice::AudioDeviceObserver {
        WBZoneFrame* owner = nullptr;
        void OnDeviceAdded(const char* name) override;
        void OnDeviceRemoved(const char* name) override;
        void OnDefaultDeviceChanged(const char* name, Voice::DeviceFlow flow, int role) override;
    };

    // Audio helpers (ZoneFrameAudio.cpp): the voice engine is started and released with the facade.
    static ServerConfig::Config AudioSettingsBeforeEnter();
    int init_webrtc();
    void release_webrtc();
    bool voiceEngineRunning() const {
        std::shared_lock<std::shared_mutex> use(voe_mutex_);
        return voe_ != nullptr;
    }
    int speechInputLevel();
    int speechOutputLevel();
    // The preferred jitter-buffer size of the first audio player; 0 without one.
    int firstPlayerJitterMs();
    // Hands a packet from the room to a channel, each part of a combined packet by itself.
    void deliver_audio(int channel, const uint8_t* data, size_t len);
    // Starts the local send channel (after a device switch too): playout for the built-in echo
    // cancellation, then sending, tried twice.
    int startLocalChannel(int channel);
    int switchDevice(EndpointDevFlow flow, const char* name, unsigned int len);
    void stopPlayersPlayout();
    // Back to normal speed: a replay played faster must not speed up the class after it.
    void resetPlayoutSpeed();
    std::string currentDevice(EndpointDevFlow flow);
    void setCurrentDevice(EndpointDevFlow flow, const std::string& name);

    // State shared with the client threads.
    std::atomic<bool> initialised_{false};
    ZoneFrameEnv env_ = kZoneFrameEnvNone;
    std::atomic<uint32_t> status_{kStatusNoRoom};
    std::atomic<bool> leaving_{false};
    std::atomic<bool> vch_connected_{false};
    // Set from the loss of the video channel until a connect succeeds again. The mutex orders a reconnect
    // (video channel thread) against the leave (the caller's thread): a connect is never queued behind the
    // leave's disconnect.
    std::atomic<bool> vch_reconnecting_{false};
    std::mutex vch_reconnect_mutex_;
    // Connect cycles that failed since the loss: the first failure of an outage is reported (notice and
    // tracking), the later ones only make the next connect wait longer. Video channel thread only.
    uint32_t vch_failed_cycles_ = 0;
    // The pictures this member asked to publish and has not released (bit n: picture n), cleared by each
    // enter and leave. The mutex also keeps a publish and a release of one picture in the order asked.
    std::mutex published_mutex_;
    uint32_t published_pictures_ = 0;
    std::atomic<uint32_t> room_mode_{kNoRoomMode};
    std::atomic<uint32_t> room_state_{kNoRoomState};

    IWBZoneEvent* event_ = nullptr;
    IEndpointDevEventCB* dev_event_ = nullptr;
    ICurrentDevEventCB* cur_event_ = nullptr;

    // The members, the record and connect parameters of the last enter: under the users mutex.
    std::mutex users_mutex_;
    UserInfo local_user_;
    std::map<uint32_t, UserInfo> remote_users_;
    std::list<uint32_t> join_order_;
    ConnectRoomInfo room_info_;
    ConnectParamInfo conn_param_;

    std::mutex groups_mutex_;
    std::map<uint32_t, std::string> groups_;

    std::string phone_number_;
    std::string pen_log_dir_;
    std::shared_ptr<ServerConfig::Config> config_;
    std::shared_ptr<Base::SystemMetric> system_metric_;
    TrackMarkConnect track_header_;

    // Audio part: the send channel's settings are the device configuration's audio members, copied at each
    // enter; before the first enter they hold the values a send channel starts with.
    // The engine's send function reads the channel numbers and switches on its capture thread; the state
    // report reads the players and the device names on the room thread; device events arrive on the
    // backend's thread.
    ServerConfig::Config audio_settings_ = AudioSettingsBeforeEnter();
    // Set and cleared on the GUI thread. The room thread (received audio, the state report's levels) and
    // the engine's capture thread (the microphone test's loopback) use it holding voe_mutex_ shared, so
    // release_webrtc, which clears it holding the mutex alone, never deletes the engine under them.
    Voice::VoiceEngine* voe_ = nullptr;
    mutable std::shared_mutex voe_mutex_;
    // The replay while one runs: created by enter_room_replay, ended by leave_room. The main program's
    // control calls, which the facade routes to it, are serialized by the caller.
    std::unique_ptr<ReplayerFrame> replayer_;
    VoiceTransportAdapter transport_adapter_;
    DeviceEventAdapter device_adapter_;
    std::atomic<int> local_channel_{-1};
    std::mutex players_mutex_;
    std::map<uint32_t, int> audio_players_;
    std::atomic<int> input_enable_{1};
    std::atomic<int> output_enable_{1};
    std::atomic<bool> mic_up_{false};
    std::atomic<int> mic_test_channel_{-1};
    std::atomic<bool> mic_test_running_{false};
    std::atomic<bool> mic_test_loopback_{false};
    int speaker_test_channel_ = -1;
    // -1 until set_denoise_level is called; players started later get it too.
    std::atomic<int> denoise_level_{-1};
    std::mutex devices_mutex_;
    std::string curr_mic_;
    std::string curr_speaker_;
    std::string curr_camera_;  // under camera_name_mutex_
    bool headset_ = false;

    // Video part (ZoneFrameVideo.cpp). Declared in the order they may be destroyed in reverse: the filter
    // lists outlive the devices, recorders and players that call into them, the devices outlive the
    // recorders (a recorder may still be closing its device on a thread of its own), and the players go
    // first.
    FilterList<ILocalVideoFilter> local_filters_;
    FilterList<IRemoteVideoFilter> remote_filters_;
    std::shared_ptr<CVideoDeviceScreenMac> screen_device_;
    std::shared_ptr<CVideoDeviceCamera> camera_device_;
    std::shared_ptr<VideoRecorder> camera_recorder_;
    std::shared_ptr<VideoRecorder> screen_recorder_;
    bool camera_recording_ = false;
    bool camera_preview_ = false;
    bool screen_recording_ = false;
    // Key: uid shifted left by 32, or the picture index.
    std::mutex video_players_mutex_;
    std::unordered_map<uint64_t, std::shared_ptr<VideoPlayer>> video_players_;
    // The camera in use: named by the main program's thread, read by the state report on the room thread.
    mutable std::mutex camera_name_mutex_;

    ReportSums sums_;
};

}  // namespace Parlo
