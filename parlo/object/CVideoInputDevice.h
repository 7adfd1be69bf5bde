#pragma once
// A source of local pictures (the camera or the screen): it hands each picture, with its picture index,
// to every registered ILocalVideoFilter, on the source's own thread and under the filter lock.
#include <atomic>
#include <mutex>
#include <string>

#include "object/FilterList.h"
#include "object/VideoCaptureConfig.h"
#include "parlo/ILocalVideoFilter.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

class CVideoInputDevice {
public:
    CVideoInputDevice() = default;
    virtual ~CVideoInputDevice() = default;
    CVideoInputDevice(const CVideoInputDevice&) = delete;
    CVideoInputDevice& operator=(const CVideoInputDevice&) = delete;

    virtual int GetDevNumber() = 0;
    virtual bool GetDevInfo(int index, std::string& name, std::string& unique_id) = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Stores the requested configuration; true (the camera tells whether its beauty module is open).
    virtual bool SetCaptureConfig(const VideoCaptureConfig& config);
    virtual void SetFaceBeautyEnabled(bool on);
    virtual void SetFaceMirrorEnbaled(bool on);

    void SetDevUniqueId(const std::string& unique_id);
    std::string GetDevUniqueId() const;
    bool IsOpen() const { return open_.load(); }
    // False when the filter is already registered (or null).
    bool AddFilter(ILocalVideoFilter* filter);
    // False when the filter is not registered; the others keep their order.
    bool RemoveFilter(ILocalVideoFilter* filter);
    // The configuration in use while open; false, `config` untouched, while closed.
    bool GetRealCaptureConfig(VideoCaptureConfig& config) const;
    bool IsFaceBeautyEnabled() const { return beauty_on_.load(); }
    bool IsFaceMirrorEnabled() const { return mirror_on_.load(); }
    void SetFaceBeautyDegree(float degree) { beauty_degree_.store(degree); }
    float GetFaceBeautyDegree() const { return beauty_degree_.load(); }

protected:
    // Hands the picture to every filter in order, under the filter lock.
    void DeliverToFilters(unsigned char pic, const VideoFrame& frame);
    VideoCaptureConfig RequestedConfig() const;
    void SetRealConfig(const VideoCaptureConfig& config);

    std::atomic<bool> open_{false};
    std::atomic<bool> beauty_on_{true};
    std::atomic<bool> mirror_on_{false};
    std::atomic<float> beauty_degree_{0.6f};

private:
    mutable std::mutex config_mutex_;
    std::string unique_id_;
    VideoCaptureConfig requested_{};
    VideoCaptureConfig real_{};
    FilterList<ILocalVideoFilter> filters_;
};

}  // namespace Parlo
