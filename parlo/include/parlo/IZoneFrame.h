#pragma once
// The session facade the main program drives: one process-wide object, obtained from create_zone_frame
// and returned with destroy_zone_frame. Results are 0 for success and -1 for failure unless a comment says
// otherwise; "in the room" means get_status() is 2. The main program calls the operations from one
// thread (its GUI thread); callbacks arrive on the library's threads (IWBZoneEvent).
#include <list>
#include <map>
#include <string>

#include "parlo/ConnectRoomInfo.h"
#include "parlo/ICurrentDevEventCB.h"
#include "parlo/IEndpointDevEventCB.h"
#include "parlo/ILocalVideoFilter.h"
#include "parlo/IRemoteVideoFilter.h"
#include "parlo/IReplayer.h"
#include "parlo/IWBZoneEvent.h"
#include "parlo/NetworkStatistics.h"
#include "parlo/ParloExport.h"
#include "parlo/Rect.h"
#include "parlo/UserInfo.h"
#include "parlo/VideoFrame.h"
#include "parlo/ZoneFrameDefines.h"

namespace Parlo {

class IZoneFrame {
public:
    virtual ~IZoneFrame() = default;

    // -1 when already initialised. The log function receives the level and the finished text of a line.
    virtual int init(IWBZoneEvent* event, void (*log)(SdkLogLevel level, const char* text), IEndpointDevEventCB* dev,
                     ZoneFrameEnv env, ICurrentDevEventCB* cur, std::string track_url) = 0;
    // Leaves the room and stops the clients, capture and tracking; nothing before init.
    virtual void destroy() = 0;
    virtual void set_uid(unsigned int uid) = 0;
    virtual void set_user_phone_number(const std::string& phone) = 0;
    // The folder of the signal logs; called before init.
    virtual void set_pen_log_dir(const std::string& dir) = 0;

    // Audio and video devices; names are written into the caller's 128-byte buffer.
    virtual int get_audio_in_dev_count() = 0;
    virtual int get_audio_in_dev_name(int index, char* name) = 0;
    virtual int get_audio_out_dev_count() = 0;
    virtual int get_audio_out_dev_name(int index, char* name) = 0;
    // -1 without a camera device.
    virtual int get_video_dev_count() = 0;
    virtual int get_video_dev_name(int index, char* name) = 0;
    virtual std::string get_curr_use_mic() = 0;
    virtual std::string get_curr_use_speaker() = 0;
    virtual std::string get_curr_use_camera() = 0;
    virtual int set_audio_in_device(const char* name, unsigned int len) = 0;
    virtual int set_audio_ou_device(const char* name, unsigned int len) = 0;
    virtual int set_video_device(const char* name, unsigned int len) = 0;

    // Levels 0..100; volumes as the engine gives them (-1 on failure).
    virtual int get_in_audio_level() = 0;
    virtual int get_out_audio_level() = 0;
    virtual int get_out_audio_level(unsigned int uid) = 0;
    virtual int get_mic_volume() = 0;
    virtual int get_speaker_volume() = 0;
    virtual int set_mic_volume(unsigned int volume) = 0;
    virtual int set_speaker_volume(unsigned int volume) = 0;
    virtual void set_in_audio_enable(int on) = 0;
    virtual void set_out_audio_enable(int on) = 0;
    virtual void set_audio_codec(int payload_type) = 0;
    virtual void set_denoise_level(int level) = 0;

    // 0 when the connect was started (the outcome arrives as on_connect_notify); -1 on a wrong status, a
    // replay, bad connect parameters or a refused connect.
    virtual int enter_room(const ConnectRoomInfo& info) = 0;
    // The new replay, owned by the library; null on failure or when a replay exists.
    virtual IReplayer* enter_room_replay(const ConnectRoomInfo& info) = 0;
    // Leaves the room or ends the replay; waits at most 1.5 s for the servers.
    virtual void leave_room() = 0;
    virtual std::string get_course_id() = 0;
    virtual unsigned int get_room_id() = 0;
    // 0 no room, 1 entering, 2 in the room, 3 refused, lost, kicked out or being left.
    virtual int get_status() = 0;
    // The replay's state; 0 without replay.
    virtual int get_replay_status() = 0;
    virtual unsigned int get_room_mode() = 0;
    virtual unsigned int get_room_state() = 0;
    virtual int get_local_user_info(UserInfo& info) = 0;
    virtual int get_remote_user_info(unsigned int uid, UserInfo& info) = 0;
    virtual int get_remote_user_info(std::map<unsigned int, UserInfo>& users) = 0;
    // Remote uids in the order they joined.
    virtual int get_remote_user_list(std::list<unsigned int>& uids) = 0;
    // Always 1.
    virtual int get_group_list(std::map<unsigned int, std::string>& groups) = 0;
    virtual int up_mic() = 0;
    virtual int down_mic() = 0;

    virtual int start_audio_recorder() = 0;
    virtual int stop_audio_recorder() = 0;
    virtual int start_audio_player(unsigned int uid) = 0;
    virtual int stop_audio_player(unsigned int uid) = 0;
    virtual void stop_audio_players() = 0;

    virtual void pre_open_video_device() = 0;
    virtual int start_local_video(unsigned char pic) = 0;
    virtual int stop_local_video(unsigned char pic) = 0;
    virtual void stop_local_videos() = 0;
    virtual int set_usergroup_state(unsigned int scope, unsigned int timestamp) = 0;
    virtual int start_video_view() = 0;
    virtual void stop_video_view() = 0;
    virtual int start_camera_recorder(const Rect& rect) = 0;
    virtual void stop_camera_recorder() = 0;
    virtual int change_camera_recorder_res(const Rect& rect) = 0;
    // rect: a region of the screen with its origin at the screen's bottom-left corner (y up).
    virtual int start_screen_recorder(const Rect& rect) = 0;
    virtual void stop_screen_recorder() = 0;
    virtual void stop_video_recorders() = 0;
    virtual int start_video_player(unsigned int uid, unsigned char pic) = 0;
    virtual void stop_video_player(unsigned int uid, unsigned char pic) = 0;
    virtual void stop_video_players() = 0;

    virtual int start_detect_mic(bool loopback) = 0;
    virtual int stop_detect_mic() = 0;
    virtual int start_detect_speaker(const char* file) = 0;
    virtual int stop_detect_speaker() = 0;

    // The filters are called with their list's lock held: a filter never adds or removes filters of the
    // same list from inside its call.
    virtual int add_local_video_filter(ILocalVideoFilter* filter) = 0;
    virtual int remove_local_video_filter(ILocalVideoFilter* filter) = 0;
    virtual int add_remote_video_filter(IRemoteVideoFilter* filter) = 0;
    virtual int remove_remote_video_filter(IRemoteVideoFilter* filter) = 0;
    virtual void set_face_beauty_enabled(bool on) = 0;
    virtual bool is_face_beauty_enabled() = 0;
    virtual void set_face_beauty_degree(float degree) = 0;
    virtual float get_face_beauty_degree() = 0;
    virtual void set_face_mirror_enabled(bool on) = 0;
    virtual bool is_face_mirror_enabled() = 0;

    // Room messages; each needs the room unless its comment says otherwise. The queued ones (all but blobs
    // and graph data) answer kSendNoRoom while the session holds as many requests as it may.
    virtual int send_ctrl_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len) = 0;
    // -2 when the text cannot be compressed.
    virtual int send_chat_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len,
                                  unsigned int group_id) = 0;
    virtual int send_blob_data(unsigned int to_uid, unsigned short token, const unsigned char* data, int len) = 0;
    // Operations: 1 room state, 2 room mode, 3 set member state bits, 4 clear them, 5 set room bits,
    // 6 clear them.
    virtual int set_ctrl(int operate, unsigned int uid, unsigned int value) = 0;
    virtual int publish_data(unsigned char kind, const unsigned char* data, int len) = 0;
    virtual int send_graph_data(PenFlag flag, unsigned char* data, int len) = 0;
    virtual int get_jitter_info(unsigned int uid, NetworkStatistics& stats) = 0;
    // No status check: the request goes to the room client whatever the status.
    virtual int kv_set(unsigned int key, const unsigned char* data, int len) = 0;
    virtual int kv_delete(unsigned int key) = 0;
    virtual int request_atomic_id(unsigned char type, unsigned int count) = 0;
    // The number of stage seats of the last connect parameters.
    virtual unsigned int get_max_stage_count() = 0;
};

class WBZoneFrame;

// The process-wide facade, made on the first call; later calls return the same object.
PARLO_EXPORT IZoneFrame* create_zone_frame();
// Deletes the facade (the caller calls destroy() first) so that the next create_zone_frame makes a new one.
PARLO_EXPORT void destroy_zone_frame();
// The process-wide facade, null when none exists.
PARLO_EXPORT extern WBZoneFrame* zone_frame;
// The processor count the facade sizes video for: always 4.
PARLO_EXPORT int GetNumberOfProcessors();

}  // namespace Parlo
