/*
 * Keeps the state that the video sources share. One mutex guards the device id and both
 * configurations, so they can be set and read from different threads, while the switches are
 * atomics. The setters here only store a value; the device picks it up when it next reads it.
 */
#include "object/CVideoInputDevice.h"

namespace Parlo {

bool CVideoInputDevice::SetCaptureConfig(const VideoCaptureConfig& config) {
    std::lock_guard<std::mutex> lock(config_mutex_);
    requested_ = config;
    return true;
}

void CVideoInputDevice::SetFaceBeautyEnabled(bool on) { beauty_on_.store(on); }

void CVideoInputDevice::SetFaceMirrorEnbaled(bool on) { mirror_on_.store(on); }

void CVideoInputDevice::SetDevUniqueId(const std::string& unique_id) {
    std::lock_guard<std::mutex> lock(config_mutex_);
    unique_id_ = unique_id;
}

std::string CVideoInputDevice::GetDevUniqueId() const {
    std::lock_guard<std::mutex> lock(config_mutex_);
    // Returned by value, since a reference would be used after the lock is gone.
    return unique_id_;
}

VideoCaptureConfig CVideoInputDevice::RequestedConfig() const {
    std::lock_guard<std::mutex> lock(config_mutex_);
    return requested_;
}

void CVideoInputDevice::SetRealConfig(const VideoCaptureConfig& config) {
    std::lock_guard<std::mutex> lock(config_mutex_);
    real_ = config;
}

bool CVideoInputDevice::GetRealCaptureConfig(VideoCaptureConfig& config) const {
    // Nothing here resets real_ on a close, so this test keeps an earlier session's values from
    // being given out.
    if (!open_.load()) return false;
    std::lock_guard<std::mutex> lock(config_mutex_);
    config = real_;
    return true;
}

bool CVideoInputDevice::AddFilter(ILocalVideoFilter* filter) { return filters_.Add(filter); }

bool CVideoInputDevice::RemoveFilter(ILocalVideoFilter* filter) { return filters_.Remove(filter); }

void CVideoInputDevice::DeliverToFilters(unsigned char pic, const VideoFrame& frame) {
    // The filters run one after another on the calling thread, so a slow one delays those after it
    // and the source itself.
    filters_.ForEach([&](ILocalVideoFilter* f) { f->on_local_video(pic, frame); });
}

}  // namespace Parlo
