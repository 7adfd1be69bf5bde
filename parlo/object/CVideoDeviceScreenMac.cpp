/*
 * Adapts the screen recorder to the video input device. The constructor registers this object as
 * the recorder's data callback, Open starts a capture from the requested configuration, and
 * incoming pictures are wrapped in a VideoFrame for the filters. capturing_ decides whether Open
 * and Close act, while open_ is the state the base class reports.
 */
#include "object/CVideoDeviceScreenMac.h"

namespace Parlo {

CVideoDeviceScreenMac::CVideoDeviceScreenMac() : recorder_(ScreenRecorder::CreateScreenRecorder()) {
    recorder_->SetDataCb(this);
}

CVideoDeviceScreenMac::~CVideoDeviceScreenMac() {
    // Inside the destructor this virtual call resolves to this class's Close, so a running capture
    // stops before the callback is taken away.
    Close();
    recorder_->SetDataCb(nullptr);
    recorder_.reset();
}

int CVideoDeviceScreenMac::GetDevNumber() { return 1; }

bool CVideoDeviceScreenMac::GetDevInfo(int, std::string& name, std::string& unique_id) {
    name = "Screen";
    unique_id = "1";
    return true;
}

bool CVideoDeviceScreenMac::Open() {
    if (capturing_) return false;
    // A snapshot: a configuration stored during a capture takes effect only at the next Open after
    // a Close.
    const VideoCaptureConfig requested = RequestedConfig();
    ScreenRecorder::CaptureConfig config{requested.x, requested.y, requested.width, requested.height,
                                         requested.frame_rate};
    const bool ok = recorder_->StartCapture(config);
    capturing_ = ok;
    open_ = ok;
    return ok;
}

void CVideoDeviceScreenMac::Close() {
    if (!capturing_) return;
    recorder_->StopCapture();
    capturing_ = false;
    open_ = false;
}

void CVideoDeviceScreenMac::OnScreenCaptureData(unsigned char** planes, int* strides, int width, int height) {
    if (planes == nullptr || strides == nullptr || width <= 0 || height <= 0) return;
    VideoFrame frame{};
    frame.data_y = planes[0];
    frame.data_u = planes[1];
    frame.data_v = planes[2];
    frame.width = static_cast<uint32_t>(width);
    frame.height = static_cast<uint32_t>(height);
    frame.stride_y = strides[0];
    frame.stride_u = strides[1];
    frame.stride_v = strides[2];
    DeliverToFilters(1, frame);
}

}  // namespace Parlo
