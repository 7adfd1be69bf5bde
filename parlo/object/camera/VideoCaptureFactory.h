#pragma once
// Entry points of the camera layer: the listing of the machine's cameras and the module of one camera.
#include <memory>
#include <string>

#include "object/camera/DeviceInfo.h"
#include "object/camera/VideoCaptureModule.h"

namespace ParloCapture {

class VideoCaptureFactory {
public:
    // The V4L2 cameras, or the test-pattern camera alone when there are none (or when the environment
    // variable SKYVANE_CAMERA is "synthetic"); beside real cameras the test-pattern camera stays openable
    // by its unique id without being listed.
    static std::shared_ptr<DeviceInfo> CreateDeviceInfo();
    // The module of the camera with this unique id; null for an empty id. The test-pattern camera's id
    // always gives its module.
    static std::shared_ptr<VideoCaptureModule> Create(int32_t id, const std::string& unique_id);
    // The test-pattern camera's listing entry.
    static CameraEntry TestPatternCamera();
};

}  // namespace ParloCapture
