#pragma once
// The screen recorder: checks the region and rate, and drives one capture object of the platform.
#include <memory>

#include "screen_recorder/IScreenRecorder.h"

class ScreenRecorderX11;

namespace ScreenRecorder {

class ScreenRecorderImpl : public IScreenRecorder {
public:
    ScreenRecorderImpl();
    ~ScreenRecorderImpl() override;

    void SetDataCb(IScreenDataCallback* cb) override;
    bool StartCapture(const CaptureConfig& config) override;
    void StopCapture() override;

private:
    std::unique_ptr<ScreenRecorderX11> capture_;
};

}  // namespace ScreenRecorder
