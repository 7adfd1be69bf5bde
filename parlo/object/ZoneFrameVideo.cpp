// The video half of the session facade. Publishing, releasing and the publish scope go to the video
// channel. The camera and screen devices, their recorders and the players belong to the video pipeline;
// until this library has them the facade answers as it does without a camera device: no cameras,
// previews and recorders that cannot start, players that cannot open. The filter lists and their fan-out
// are the facade's own.
#include <algorithm>

#include "CTrack.h"
#include "ZoneFrame.h"
#include "api_vch.h"
#include "parlo/SdkLog.h"

namespace Parlo {

// ---- publishing

int WBZoneFrame::start_local_video(unsigned char pic) {
    int rc = api_vch_publish(pic, kPublishParam, 0, 0, 0);
    if (rc == 0)
        Info("start_local_video: succeed, pic_id=%d", int(pic));
    else
        Error("start_local_video: failed, pic_id=%d, ret=%d", int(pic), rc);
    track(kTrackStepLocalVideo, rc == 0 ? 0 : 1);
    return rc;
}

int WBZoneFrame::stop_local_video(unsigned char pic) {
    Info("stop_local_video: pic=%d", int(pic));
    api_vch_release(pic);
    return 0;
}

void WBZoneFrame::stop_local_videos() {}

int WBZoneFrame::set_usergroup_state(unsigned int scope, unsigned int timestamp) {
    int rc = api_vch_scope(scope);
    if (rc == 0)
        Info("api_vch_scope: succeed, timestamp=%u, scope=%u ", timestamp, scope);
    else
        Error("api_vch_scope: failed, timestamp=%u, scope=%u, ret=%d", timestamp, scope, rc);
    return rc;
}

// ---- cameras

int WBZoneFrame::get_video_dev_count() { return -1; }

int WBZoneFrame::get_video_dev_name(int index, char* name) {
    (void)index;
    (void)name;
    return -1;
}

std::string WBZoneFrame::get_curr_use_camera() { return curr_camera_; }

int WBZoneFrame::set_video_device(const char* name, unsigned int len) {
    // A null name, an empty prefix or no camera device fails.
    (void)name;
    (void)len;
    return -1;
}

void WBZoneFrame::pre_open_video_device() {}

// ---- preview and recorders

int WBZoneFrame::start_video_view() {
    if (camera_recording_ || camera_preview_) return -1;
    Error("start_video_view: video input dev is null");
    return -1;
}

void WBZoneFrame::stop_video_view() {
    camera_preview_ = false;
    Info("stop_video_view: succeed");
}

int WBZoneFrame::start_camera_recorder(const Rect& rect) {
    (void)rect;
    if (camera_preview_) stop_video_view();
    if (camera_recording_) {
        Error("start_camera_recorder: already recording");
        return -1;
    }
    Error("start_camera_recorder: video_device_opened=%d, video_recorder_opened=%d, video_device_num=%d", 0, 0,
          get_video_dev_count());
    return -1;
}

void WBZoneFrame::stop_camera_recorder() {
    if (!camera_recording_) return;
    camera_recording_ = false;
    track(kTrackStepCameraRecorderStop, 0);
    Info("stop_camera_recorder: succeed");
}

int WBZoneFrame::change_camera_recorder_res(const Rect& rect) {
    (void)rect;
    if (!camera_recording_) {
        Error("change_camera_recorder_res: failed, camera is not recording");
        return -1;
    }
    return 0;
}

int WBZoneFrame::start_screen_recorder(const Rect& rect) {
    (void)rect;
    Error("start_screen_recorder: not support screen recorder");
    return -1;
}

void WBZoneFrame::stop_screen_recorder() {
    if (!screen_recording_) return;
    screen_recording_ = false;
    Info("stop_screen_recorder: succeed");
}

void WBZoneFrame::stop_video_recorders() {
    if (camera_recording_) stop_camera_recorder();
    if (screen_recording_) stop_screen_recorder();
}

// ---- players

int WBZoneFrame::start_video_player(unsigned int uid, unsigned char pic) {
    Error("start_video_player: failed, uid=%u, pic=%d", uid, int(pic));
    trackUid(kTrackStepVideoPlayerStart, 1, uid);
    return -1;
}

void WBZoneFrame::stop_video_player(unsigned int uid, unsigned char pic) {
    // No player was opened for (uid, pic).
    (void)uid;
    (void)pic;
}

void WBZoneFrame::stop_video_players() {}

// ---- filters

int WBZoneFrame::add_local_video_filter(ILocalVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(local_filters_mutex_);
    if (std::find(local_filters_.begin(), local_filters_.end(), filter) != local_filters_.end()) return -1;
    local_filters_.push_back(filter);
    return 0;
}

int WBZoneFrame::remove_local_video_filter(ILocalVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(local_filters_mutex_);
    auto it = std::find(local_filters_.begin(), local_filters_.end(), filter);
    if (it == local_filters_.end()) return -1;
    local_filters_.erase(it);
    return 0;
}

int WBZoneFrame::add_remote_video_filter(IRemoteVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(remote_filters_mutex_);
    if (std::find(remote_filters_.begin(), remote_filters_.end(), filter) != remote_filters_.end()) return -1;
    remote_filters_.push_back(filter);
    return 0;
}

int WBZoneFrame::remove_remote_video_filter(IRemoteVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(remote_filters_mutex_);
    auto it = std::find(remote_filters_.begin(), remote_filters_.end(), filter);
    if (it == remote_filters_.end()) return -1;
    remote_filters_.erase(it);
    return 0;
}

void WBZoneFrame::on_local_video(unsigned char pic, const VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(local_filters_mutex_);
    for (ILocalVideoFilter* filter : local_filters_)
        if (filter) filter->on_local_video(pic, frame);
}

void WBZoneFrame::on_remote_video(unsigned int uid, unsigned char pic, const VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(remote_filters_mutex_);
    for (IRemoteVideoFilter* filter : remote_filters_)
        if (filter) filter->on_remote_video(uid, pic, frame);
}

// ---- face beauty and mirror: the camera device's switches

void WBZoneFrame::set_face_beauty_enabled(bool on) { (void)on; }

bool WBZoneFrame::is_face_beauty_enabled() { return true; }

void WBZoneFrame::set_face_beauty_degree(float degree) { (void)degree; }

float WBZoneFrame::get_face_beauty_degree() { return 0.0f; }

void WBZoneFrame::set_face_mirror_enabled(bool on) { (void)on; }

bool WBZoneFrame::is_face_mirror_enabled() { return true; }

}  // namespace Parlo
