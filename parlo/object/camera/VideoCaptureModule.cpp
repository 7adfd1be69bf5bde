/*
 * Runs the life of a capture: open the source, start the thread, deliver pictures, join, close.
 * start_mutex_ serialises start and stop, while callback_mutex_ guards the callback pointer and is
 * held during delivery.
 */
#include "object/camera/VideoCaptureModule.h"

#include "object/camera/Trace.h"

namespace ParloCapture {

VideoCaptureModule::VideoCaptureModule(std::string unique_id) : unique_id_(std::move(unique_id)) {}

VideoCaptureModule::~VideoCaptureModule() {
    // A subclass stops capture in its own destructor (its loop uses its members); this is the last guard.
    if (thread_.joinable()) {
        running_ = false;
        thread_.join();
    }
}

void VideoCaptureModule::RegisterCaptureDataCallback(VideoCaptureDataCallback* callback) {
    std::lock_guard<std::mutex> lock(callback_mutex_);
    callback_ = callback;
}

// Waits for a delivery in progress, so no call reaches the old callback after this returns. A
// callback must not call it from within a delivery, as the mutex is already held.
void VideoCaptureModule::DeRegisterCaptureDataCallback() {
    std::lock_guard<std::mutex> lock(callback_mutex_);
    callback_ = nullptr;
}

void VideoCaptureModule::Deliver(const VideoFrame& frame) {
    std::lock_guard<std::mutex> lock(callback_mutex_);
    if (callback_ != nullptr) callback_->OnIncomingCapturedFrame(0, frame);
}

int32_t VideoCaptureModule::StartCapture(const VideoCaptureCapability& capability) {
    std::lock_guard<std::mutex> lock(start_mutex_);
    if (running_) return 0;
    if (capability.width <= 0 || capability.height <= 0 || capability.maxFPS <= 0) {
        Trace::Add(kTraceError, "StartCapture: bad capability %dx%d at %d fps", capability.width, capability.height,
                   capability.maxFPS);
        return -1;
    }
    if (!OpenSource(capability)) return -1;
    capability_ = capability;
    // The capability and the flag are set before the thread exists, because CaptureLoop reads both
    // from its first step.
    running_ = true;
    thread_ = std::thread([this] { CaptureLoop(); });
    return 0;
}

int32_t VideoCaptureModule::StopCapture() {
    std::lock_guard<std::mutex> lock(start_mutex_);
    if (!running_ && !thread_.joinable()) return 0;
    running_ = false;
    // Joining comes before CloseSource, as the loop still uses the source. The capture thread must
    // not call this, since it would join itself.
    if (thread_.joinable()) thread_.join();
    CloseSource();
    return 0;
}

}  // namespace ParloCapture
