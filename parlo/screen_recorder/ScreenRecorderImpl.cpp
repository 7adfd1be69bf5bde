/*
 * Builds the recorder behind the interface and passes its calls on to the X11 capture object,
 * turning away impossible regions and rates first.
 */
#include "screen_recorder/ScreenRecorderImpl.h"

#include "screen_recorder/ScreenRecorderX11.h"

namespace ScreenRecorder {

std::shared_ptr<IScreenRecorder> CreateScreenRecorder() { return std::make_shared<ScreenRecorderImpl>(); }

ScreenRecorderImpl::ScreenRecorderImpl() : capture_(std::make_unique<ScreenRecorderX11>()) {}

ScreenRecorderImpl::~ScreenRecorderImpl() {
    // Stopping joins the capture thread, so no callback is running when the pointer is cleared.
    capture_->stopCapture();
    capture_->setDataCb(nullptr);
}

void ScreenRecorderImpl::SetDataCb(IScreenDataCallback* cb) { capture_->setDataCb(cb); }

bool ScreenRecorderImpl::StartCapture(const CaptureConfig& config) {
    if (config.x < 0 || config.y < 0 || config.width < 1 || config.height < 1 || config.frame_rate < 1) return false;
    return capture_->startCapture(config);
}

void ScreenRecorderImpl::StopCapture() { capture_->stopCapture(); }

}  // namespace ScreenRecorder
