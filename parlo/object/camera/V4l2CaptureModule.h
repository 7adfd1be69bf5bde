#pragma once
// A V4L2 camera read through libavdevice's "v4l2" input at the started capability's size, rate and raw
// format; each picture is turned into I420 with libyuv (MJPEG through libjpeg-turbo).
#include <cstdint>
#include <vector>

#include "object/camera/VideoCaptureModule.h"

struct AVFormatContext;
struct AVPacket;

namespace ParloCapture {

class V4l2CaptureModule : public VideoCaptureModule {
public:
    explicit V4l2CaptureModule(std::string unique_id);
    ~V4l2CaptureModule() override;

protected:
    bool OpenSource(const VideoCaptureCapability& capability) override;
    void CaptureLoop() override;
    void CloseSource() override;

private:
    AVFormatContext* input_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<uint8_t> i420_;
};

}  // namespace ParloCapture
