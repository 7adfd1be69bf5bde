#pragma once
// The synthetic camera: the test pattern at the started capability's size, paced to its rate.
#include "object/camera/TestPatternSource.h"
#include "object/camera/VideoCaptureModule.h"

namespace ParloCapture {

class TestPatternCaptureModule : public VideoCaptureModule {
public:
    explicit TestPatternCaptureModule(std::string unique_id);
    ~TestPatternCaptureModule() override;

protected:
    bool OpenSource(const VideoCaptureCapability& capability) override;
    void CaptureLoop() override;
    void CloseSource() override;

private:
    TestPatternSource source_;
};

}  // namespace ParloCapture
