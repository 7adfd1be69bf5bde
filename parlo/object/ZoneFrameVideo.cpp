// The video half of the session facade: choosing the camera, its preview, the camera and screen recorders
// that capture, encode and send pictures, publishing and releasing pictures on the video channel, the
// players of other members' pictures, the fan-out of local and remote pictures to the main program's
// filters, and the camera's beauty and mirror switches.
#include <algorithm>
#include <cstring>
#include <string>

#include "CTrack.h"
#include "ZoneFrame.h"
#include "api_vch.h"
#include "object/CVideoDeviceCamera.h"
#include "object/CVideoDeviceScreenMac.h"
#include "object/VideoPlayer.h"
#include "object/VideoRecorder.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

// The camera is previewed and recorded at 12 pictures a second, encoded at most 640 x 480 (H.265 only on
// machines of more than 15 processors, so H.264 here); the screen recorder sends 8 a second of the shared
// region, captured at 32.
constexpr int32_t kCameraFrameRate = 12;
constexpr int32_t kCameraMaxWidth = 640;
constexpr int32_t kCameraMaxHeight = 480;
constexpr int kH265ProcessorCount = 15;
constexpr int kLargeCameraProcessorCount = 4;
constexpr int32_t kScreenFrameRate = 8;
constexpr int32_t kScreenCaptureRate = 32;
// The caller's name buffer of get_video_dev_name.
constexpr size_t kDevNameBytes = 128;

uint64_t playerKey(unsigned int uid, unsigned char pic) { return (static_cast<uint64_t>(uid) << 32) | pic; }

VideoCodecConfig cameraCodecConfig(const Rect& rect) {
    const uint32_t codec = WBZoneFrame::kProcessorCount > kH265ProcessorCount ? kCodecH265 : kCodecH264;
    return VideoCodecConfig{codec, kCameraFrameRate, std::min(rect.width, kCameraMaxWidth),
                            std::min(rect.height, kCameraMaxHeight)};
}

VideoCaptureConfig cameraCaptureConfig() {
    const bool large = WBZoneFrame::kProcessorCount >= kLargeCameraProcessorCount;
    return VideoCaptureConfig{kCameraFrameRate, 0, 0, large ? 640 : 320, large ? 480 : 240, kPixelI420};
}

VideoCaptureConfig previewCaptureConfig() { return VideoCaptureConfig{kCameraFrameRate, 0, 0, 640, 480, kPixelI420}; }

}  // namespace

// ---- the objects init makes and destroy closes

void WBZoneFrame::createVideoObjects() {
    if (!screen_device_) screen_device_ = std::make_shared<CVideoDeviceScreenMac>();
    if (!camera_device_) camera_device_ = std::make_shared<CVideoDeviceCamera>();
    // Each recorder knows its stream, so the screen's first rate announcement names picture 1.
    if (!camera_recorder_) camera_recorder_ = std::make_shared<VideoRecorder>(0);
    if (!screen_recorder_) screen_recorder_ = std::make_shared<VideoRecorder>(1);
}

void WBZoneFrame::selectFirstCamera() {
    if (!camera_device_ || camera_device_->GetDevNumber() < 1) return;
    std::string name, unique_id;
    if (!camera_device_->GetDevInfo(0, name, unique_id)) return;
    camera_device_->SetDevUniqueId(unique_id);
    std::lock_guard<std::mutex> lock(camera_name_mutex_);
    curr_camera_ = name;
}

void WBZoneFrame::closeVideoDevices() {
    if (camera_device_) {
        camera_device_->Close();
        camera_device_->RemoveFilter(this);
        // Its open holds the camera, so the facade's end (the program's) does not wait for a driver that
        // does not answer.
        if (camera_device_->GetState() == CVideoDeviceCamera::kLeftToOpen)
            Warning("closeVideoDevices: the camera is still opening; it is freed when its open returns");
    }
    if (screen_device_) {
        screen_device_->Close();
        screen_device_->RemoveFilter(this);
    }
}

VideoRecorder* WBZoneFrame::recorderOf(uint8_t pic) const {
    if (pic == 0) return camera_recorder_.get();
    if (pic == 1) return screen_recorder_.get();
    return nullptr;
}

std::string WBZoneFrame::currentCameraName() const {
    std::lock_guard<std::mutex> lock(camera_name_mutex_);
    return curr_camera_;
}

// ---- publishing

int WBZoneFrame::start_local_video(unsigned char pic) { return publishPicture(pic, false); }

int WBZoneFrame::publishPicture(unsigned char pic, bool again) {
    int rc = 0;
    {
        // Kept, so a video channel that comes back after a loss publishes the picture again. That publish
        // looks at the bit here, under the mutex the release takes: a share ended meanwhile stays ended.
        std::lock_guard<std::mutex> lock(published_mutex_);
        const uint32_t bit = pic <= VCH_PIC_MAX ? 1u << pic : 0;
        if (again && (published_pictures_ & bit) == 0) return 0;
        rc = api_vch_publish(pic, kPublishParam, 0, 0, 0);
        if (rc == 0) published_pictures_ |= bit;
    }
    if (rc == 0)
        Info("start_local_video: succeed, pic_id=%d", int(pic));
    else
        Error("start_local_video: failed, pic_id=%d, ret=%d", int(pic), rc);
    track(kTrackStepLocalVideo, rc == 0 ? 0 : 1);
    return rc;
}

int WBZoneFrame::stop_local_video(unsigned char pic) {
    Info("stop_local_video: pic=%d", int(pic));
    std::lock_guard<std::mutex> lock(published_mutex_);
    if (pic <= VCH_PIC_MAX) published_pictures_ &= ~(1u << pic);
    api_vch_release(pic);
    return 0;
}

void WBZoneFrame::forgetPublishedPictures() {
    std::lock_guard<std::mutex> lock(published_mutex_);
    published_pictures_ = 0;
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

int WBZoneFrame::get_video_dev_count() { return camera_device_ ? camera_device_->GetDevNumber() : -1; }

int WBZoneFrame::get_video_dev_name(int index, char* name) {
    if (!camera_device_ || !name) return -1;
    std::string dev_name, unique_id;
    if (!camera_device_->GetDevInfo(index, dev_name, unique_id)) return -1;
    const size_t n = std::min(dev_name.size(), kDevNameBytes - 1);
    std::memcpy(name, dev_name.data(), n);
    name[n] = '\0';
    return 0;
}

std::string WBZoneFrame::get_curr_use_camera() { return currentCameraName(); }

int WBZoneFrame::set_video_device(const char* name, unsigned int len) {
    if (!name || len == 0 || !camera_device_) return -1;
    const int count = camera_device_->GetDevNumber();
    if (count <= 0) return -1;
    const std::string wanted(name, strnlen(name, len));
    for (int i = 0; i < count; ++i) {
        std::string dev_name, unique_id;
        if (!camera_device_->GetDevInfo(i, dev_name, unique_id) || dev_name != wanted) continue;
        if (camera_recording_ || camera_preview_) {
            // A camera in use is switched by closing it and opening the new one; the open's result is not
            // examined (the recorder or preview goes on with whatever the device then delivers).
            camera_device_->Close();
            camera_device_->SetDevUniqueId(unique_id);
            camera_device_->Open();
        } else {
            camera_device_->SetDevUniqueId(unique_id);
        }
        std::lock_guard<std::mutex> lock(camera_name_mutex_);
        curr_camera_ = dev_name;
        return 0;
    }
    return -1;
}

void WBZoneFrame::pre_open_video_device() {}

// ---- preview and recorders

int WBZoneFrame::start_video_view() {
    if (camera_recording_ || camera_preview_) return -1;
    if (!camera_device_) {
        Error("start_video_view: video input dev is null");
        return -1;
    }
    // A recorder that just stopped may still be closing the camera on a thread of its own; the preview
    // opens it only after that close, or the close would end the preview as it starts.
    if (camera_recorder_) camera_recorder_->WaitForDeviceClose();
    camera_device_->SetCaptureConfig(previewCaptureConfig());
    camera_device_->AddFilter(this);
    if (camera_device_->Open() || camera_device_->IsOpen()) {
        camera_preview_ = true;
        Info("start_video_view: succeed");
        return 0;
    }
    Error("start_video_view: video input device open failed");
    return -1;
}

void WBZoneFrame::stop_video_view() {
    if (camera_device_) camera_device_->RemoveFilter(this);
    if (camera_preview_) {
        if (camera_device_) camera_device_->Close();
        camera_preview_ = false;
    }
    Info("stop_video_view: succeed");
}

int WBZoneFrame::start_camera_recorder(const Rect& rect) {
    if (camera_preview_) stop_video_view();
    if (camera_recording_) {
        Error("start_camera_recorder: already recording");
        return -1;
    }
    if (!camera_device_ || !camera_recorder_) {
        Error("start_camera_recorder: video_device_opened=%d, video_recorder_opened=%d, video_device_num=%d", 0, 0,
              get_video_dev_count());
        return -1;
    }
    camera_recorder_->SetVideoCodecConfig(cameraCodecConfig(rect));
    camera_device_->SetCaptureConfig(cameraCaptureConfig());
    camera_device_->AddFilter(camera_recorder_.get());
    if (camera_recorder_->Open(this, camera_device_.get())) {
        camera_recording_ = true;
        Info("start_camera_recorder: succeed");
        return 0;
    }
    camera_recorder_->Close(false);
    camera_device_->RemoveFilter(camera_recorder_.get());
    Error("start_camera_recorder: video_device_opened=%d, video_recorder_opened=%d, video_device_num=%d",
          camera_device_->IsOpen() ? 1 : 0, camera_recorder_->IsOpened() ? 1 : 0, camera_device_->GetDevNumber());
    return -1;
}

void WBZoneFrame::stop_camera_recorder() {
    if (!camera_recording_) return;
    camera_recorder_->Close(false);
    camera_device_->RemoveFilter(camera_recorder_.get());
    camera_recording_ = false;
    track(kTrackStepCameraRecorderStop, 0);
    Info("stop_camera_recorder: succeed");
}

int WBZoneFrame::change_camera_recorder_res(const Rect& rect) {
    if (!camera_recording_) {
        Error("change_camera_recorder_res: failed, camera is not recording");
        return -1;
    }
    camera_recorder_->SetVideoCodecConfig(cameraCodecConfig(rect));
    return 0;
}

int WBZoneFrame::start_screen_recorder(const Rect& rect) {
    if (!screen_device_ || !screen_recorder_) {
        Error("start_screen_recorder: not support screen recorder");
        return -1;
    }
    if (screen_recording_) {
        Error("start_screen_recorder: already recording");
        return -1;
    }
    screen_recorder_->SetVideoCodecConfig(VideoCodecConfig{kCodecH264, kScreenFrameRate, rect.width, rect.height});
    screen_device_->SetCaptureConfig(
        VideoCaptureConfig{kScreenCaptureRate, rect.x, rect.y, rect.width, rect.height, kPixelI420});
    screen_device_->AddFilter(screen_recorder_.get());
    // The region is opened here, not later on the recorder's thread, so a region the screen cannot give
    // fails this call instead of a share that never shows a picture.
    const bool device_opened = screen_device_->Open();
    if (device_opened && screen_recorder_->Open(nullptr, screen_device_.get())) {
        screen_recording_ = true;
        Info("start_screen_recorder: succeed");
        return 0;
    }
    screen_recorder_->Close(true);
    screen_device_->Close();
    screen_device_->RemoveFilter(screen_recorder_.get());
    Error("start_screen_recorder: failed, video_device_opened=%d, video_recorder_opened=%d,", device_opened ? 1 : 0,
          screen_recorder_->IsOpened() ? 1 : 0);
    return -1;
}

void WBZoneFrame::stop_screen_recorder() {
    if (!screen_recording_) return;
    screen_recorder_->Close(true);
    screen_device_->RemoveFilter(screen_recorder_.get());
    screen_recording_ = false;
    Info("stop_screen_recorder: succeed");
}

void WBZoneFrame::stop_video_recorders() {
    if (camera_recording_) stop_camera_recorder();
    if (screen_recording_) stop_screen_recorder();
}

// ---- players

int WBZoneFrame::start_video_player(unsigned int uid, unsigned char pic) {
    if (replayer_) return replayer_->open_video(uid, pic);
    const uint64_t key = playerKey(uid, pic);
    std::lock_guard<std::mutex> lock(video_players_mutex_);
    if (video_players_.count(key)) {
        Error("start_video_player: uid already exist, uid=%u pic=%u", uid, unsigned(pic));
        return -1;
    }
    auto player = std::make_shared<VideoPlayer>(uid, pic);
    player->AddFilter(this);
    if (!player->Open()) {
        Error("start_video_player: failed, uid=%u, pic=%d", uid, int(pic));
        trackUid(kTrackStepVideoPlayerStart, 1, uid);
        return -1;
    }
    video_players_[key] = std::move(player);
    Info("start_video_player: succeed, uid=%u, pic=%d", uid, int(pic));
    trackUid(kTrackStepVideoPlayerStart, 0, uid);
    return 0;
}

void WBZoneFrame::stop_video_player(unsigned int uid, unsigned char pic) {
    if (replayer_) {
        replayer_->close_video(uid, pic);
        return;
    }
    std::shared_ptr<VideoPlayer> player;
    {
        std::lock_guard<std::mutex> lock(video_players_mutex_);
        auto it = video_players_.find(playerKey(uid, pic));
        if (it == video_players_.end()) return;
        player = std::move(it->second);
        video_players_.erase(it);
    }
    player->Close();
    player->RemoveFilter(this);
    Info("stop_video_player, uid=%u, pic=%d", uid, int(pic));
    trackUid(kTrackStepVideoPlayerStop, 0, uid);
}

void WBZoneFrame::stop_video_players() {
    if (replayer_) {
        replayer_->close_all_video();
        return;
    }
    std::unordered_map<uint64_t, std::shared_ptr<VideoPlayer>> players;
    {
        std::lock_guard<std::mutex> lock(video_players_mutex_);
        players.swap(video_players_);
    }
    for (auto& entry : players) {
        entry.second->Close();
        entry.second->RemoveFilter(this);
        trackUid(kTrackStepVideoPlayerStop, 0, entry.second->uid());
    }
}

// ---- filters

int WBZoneFrame::add_local_video_filter(ILocalVideoFilter* filter) { return local_filters_.Add(filter) ? 0 : -1; }

int WBZoneFrame::remove_local_video_filter(ILocalVideoFilter* filter) { return local_filters_.Remove(filter) ? 0 : -1; }

int WBZoneFrame::add_remote_video_filter(IRemoteVideoFilter* filter) { return remote_filters_.Add(filter) ? 0 : -1; }

int WBZoneFrame::remove_remote_video_filter(IRemoteVideoFilter* filter) {
    return remote_filters_.Remove(filter) ? 0 : -1;
}

void WBZoneFrame::on_local_video(unsigned char pic, const VideoFrame& frame) {
    local_filters_.ForEach([&](ILocalVideoFilter* filter) { filter->on_local_video(pic, frame); });
}

void WBZoneFrame::on_remote_video(unsigned int uid, unsigned char pic, const VideoFrame& frame) {
    remote_filters_.ForEach([&](IRemoteVideoFilter* filter) { filter->on_remote_video(uid, pic, frame); });
}

// ---- face beauty and mirror: the camera device's switches

void WBZoneFrame::set_face_beauty_enabled(bool on) {
    if (camera_device_) camera_device_->SetFaceBeautyEnabled(on);
}

bool WBZoneFrame::is_face_beauty_enabled() { return camera_device_ ? camera_device_->IsFaceBeautyEnabled() : true; }

void WBZoneFrame::set_face_beauty_degree(float degree) {
    if (camera_device_) camera_device_->SetFaceBeautyDegree(degree);
}

float WBZoneFrame::get_face_beauty_degree() { return camera_device_ ? camera_device_->GetFaceBeautyDegree() : 0.0f; }

void WBZoneFrame::set_face_mirror_enabled(bool on) {
    if (camera_device_) camera_device_->SetFaceMirrorEnbaled(on);
}

bool WBZoneFrame::is_face_mirror_enabled() { return camera_device_ ? camera_device_->IsFaceMirrorEnabled() : true; }

}  // namespace Parlo
