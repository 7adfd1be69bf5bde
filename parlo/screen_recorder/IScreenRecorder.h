#pragma once
// Screen capture of a region at a rate: the interface the screen device uses, its callback and its
// configuration.
#include <cstdint>
#include <memory>

namespace ScreenRecorder {

// x and y place the region's bottom-left corner, counted from the screen's bottom-left corner (y up).
struct CaptureConfig {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t frame_rate;
};
static_assert(sizeof(CaptureConfig) == 20, "CaptureConfig is five 32-bit fields");

class IScreenDataCallback {
public:
    virtual ~IScreenDataCallback() = default;
    // Three I420 planes with their strides, borrowed for the duration of the call, on the capture thread.
    virtual void OnScreenCaptureData(unsigned char** planes, int* strides, int width, int height) = 0;
};

class IScreenRecorder {
public:
    virtual ~IScreenRecorder() = default;
    // Null detaches the callback.
    virtual void SetDataCb(IScreenDataCallback* cb) = 0;
    // False for a region at a negative place, of no size, at a rate below 1, or one the screen cannot give.
    virtual bool StartCapture(const CaptureConfig& config) = 0;
    virtual void StopCapture() = 0;
};

std::shared_ptr<IScreenRecorder> CreateScreenRecorder();

}  // namespace ScreenRecorder
