#pragma once
// What the facade's tests and fuzzer set directly: the callback sink, the room status and the local
// member, so notifications can be handed to the facade in any state without a room server.
#include <mutex>

#include "ZoneFrame.h"

namespace Parlo {

struct WBZoneFrameTestAccess {
    static void setEvent(WBZoneFrame& f, IWBZoneEvent* event) { f.event_ = event; }
    static void setDevEvent(WBZoneFrame& f, IEndpointDevEventCB* event) { f.dev_event_ = event; }
    static void setStatus(WBZoneFrame& f, uint32_t status) { f.status_.store(status); }
    static void setVchConnected(WBZoneFrame& f, bool connected) { f.vch_connected_.store(connected); }
    static void setLocalUser(WBZoneFrame& f, const UserInfo& user) {
        std::lock_guard<std::mutex> lock(f.users_mutex_);
        f.local_user_ = user;
    }
    static void setRoomInfo(WBZoneFrame& f, const ConnectRoomInfo& info) {
        std::lock_guard<std::mutex> lock(f.users_mutex_);
        f.room_info_ = info;
    }
    // The video objects init made.
    static VideoRecorder* cameraRecorder(WBZoneFrame& f) { return f.camera_recorder_.get(); }
    static VideoRecorder* screenRecorder(WBZoneFrame& f) { return f.screen_recorder_.get(); }
    static CVideoDeviceCamera* cameraDevice(WBZoneFrame& f) { return f.camera_device_.get(); }
    static bool cameraPreview(WBZoneFrame& f) { return f.camera_preview_; }
    // A facade whose devices could not be made (as on a machine without camera or screen support).
    static void dropVideoDevices(WBZoneFrame& f) {
        f.closeVideoDevices();
        f.camera_device_.reset();
        f.screen_device_.reset();
    }
    static size_t players(WBZoneFrame& f) {
        std::lock_guard<std::mutex> lock(f.video_players_mutex_);
        return f.video_players_.size();
    }
    // The combine setting of the device configuration, taken by the next enter and by the running facade.
    static void setCombine(WBZoneFrame& f, bool on) {
        if (f.config_) f.config_->enable_combine = on;
        f.audio_settings_.enable_combine = on;
    }
    // The voice engine as the facade starts and releases it, and the room thread's uses of it: received
    // audio and the levels of the state report.
    static bool engineRunning(WBZoneFrame& f) { return f.voiceEngineRunning(); }
    static void releaseEngine(WBZoneFrame& f) { f.release_webrtc(); }
    static void roomAudio(WBZoneFrame& f, int channel, const uint8_t* data, uint32_t len) {
        f.on_audio_data(channel, data, len);
    }
    static int stateLevels(WBZoneFrame& f) {
        return f.speechInputLevel() + f.speechOutputLevel() + f.firstPlayerJitterMs();
    }
    // Back to a facade with no room: status 0, no members, no groups, no sums.
    static void reset(WBZoneFrame& f) {
        f.status_.store(WBZoneFrame::kStatusNoRoom);
        f.vch_connected_.store(false);
        f.sums_.reset();
        {
            std::lock_guard<std::mutex> lock(f.users_mutex_);
            f.local_user_ = UserInfo();
            f.remote_users_.clear();
            f.join_order_.clear();
        }
        std::lock_guard<std::mutex> lock(f.groups_mutex_);
        f.groups_.clear();
    }
};

}  // namespace Parlo
