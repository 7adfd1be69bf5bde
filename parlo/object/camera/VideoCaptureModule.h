#pragma once
// One opened camera. StartCapture starts a capture thread of the module's own that delivers each picture
// as I420 to the registered callback; StopCapture joins it. Held by shared ownership.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "object/camera/CaptureTypes.h"
#include "object/camera/VideoCaptureDataCallback.h"

namespace ParloCapture {

class VideoCaptureModule {
public:
    explicit VideoCaptureModule(std::string unique_id);
    virtual ~VideoCaptureModule();
    VideoCaptureModule(const VideoCaptureModule&) = delete;
    VideoCaptureModule& operator=(const VideoCaptureModule&) = delete;

    void RegisterCaptureDataCallback(VideoCaptureDataCallback* callback);
    void DeRegisterCaptureDataCallback();
    // 0 when capture runs at `capability` (size and rate); -1 when the camera cannot deliver it.
    int32_t StartCapture(const VideoCaptureCapability& capability);
    int32_t StopCapture();
    bool CaptureStarted() const { return running_.load(); }
    const char* CurrentDeviceName() const { return unique_id_.c_str(); }

protected:
    // Opens the source for `capability` on the caller's thread; false leaves nothing open.
    virtual bool OpenSource(const VideoCaptureCapability& capability) = 0;
    // Runs on the capture thread until `running()` turns false; delivers through Deliver.
    virtual void CaptureLoop() = 0;
    // Closes the source after the capture thread ended.
    virtual void CloseSource() = 0;

    bool running() const { return running_.load(); }
    void Deliver(const VideoFrame& frame);
    const VideoCaptureCapability& capability() const { return capability_; }

private:
    std::string unique_id_;
    VideoCaptureCapability capability_;
    std::mutex callback_mutex_;
    VideoCaptureDataCallback* callback_ = nullptr;
    std::mutex start_mutex_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace ParloCapture
