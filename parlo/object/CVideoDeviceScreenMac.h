#pragma once
// The screen as a video input device: the shared region at the asked rate from the screen recorder,
// handed to the filters as picture 1 without a copy, on the capture thread.
#include <atomic>
#include <memory>
#include <string>

#include "object/CVideoInputDevice.h"
#include "screen_recorder/IScreenRecorder.h"

namespace Parlo {

class CVideoDeviceScreenMac : public CVideoInputDevice, public ScreenRecorder::IScreenDataCallback {
public:
    CVideoDeviceScreenMac();
    ~CVideoDeviceScreenMac() override;

    int GetDevNumber() override;
    bool GetDevInfo(int index, std::string& name, std::string& unique_id) override;
    // Starts the screen recorder at the requested region and rate; false while capturing or when the
    // recorder refuses.
    bool Open() override;
    void Close() override;
    void OnScreenCaptureData(unsigned char** planes, int* strides, int width, int height) override;

    bool IsCapturing() const { return capturing_.load(); }

private:
    std::shared_ptr<ScreenRecorder::IScreenRecorder> recorder_;
    std::atomic<bool> capturing_{false};
};

}  // namespace Parlo
