#pragma once
// The V4L2 video-capture nodes (/dev/video*) with their names (the driver's card name), unique ids (the
// node's path, which libavdevice opens) and the capabilities they report.
#include <string>
#include <vector>

#include "object/camera/DeviceInfo.h"

namespace ParloCapture {

class V4l2Cameras {
public:
    // Every node of `dev_dir` named video<N> that captures video, in node order.
    static std::vector<CameraEntry> List(const std::string& dev_dir = "/dev");
    // The raw type of a V4L2 pixel format (kVideoUnknown when the layer cannot convert it).
    static RawVideoType RawTypeOf(unsigned int v4l2_fourcc);
    // The libavdevice input_format name of a raw type ("" when none).
    static const char* InputFormatOf(RawVideoType type);
};

}  // namespace ParloCapture
