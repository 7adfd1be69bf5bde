#pragma once
// Where a capture module delivers its pictures, on its capture thread.
#include <cstdint>

#include "object/camera/CaptureVideoFrame.h"

namespace ParloCapture {

class VideoCaptureDataCallback {
public:
    virtual ~VideoCaptureDataCallback() = default;
    virtual void OnIncomingCapturedFrame(int32_t id, const VideoFrame& frame) = 0;
    virtual void OnCaptureDelayChanged(int32_t id, int32_t delay) = 0;
};

}  // namespace ParloCapture
