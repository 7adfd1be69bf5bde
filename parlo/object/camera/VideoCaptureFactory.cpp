/*
 * Chooses between real cameras and the synthetic one, both for the listing and for the module that
 * captures. The unique id links the two: an id from CreateDeviceInfo is passed to Create, which
 * picks the module class by comparing it with the test pattern's id.
 */
#include "object/camera/VideoCaptureFactory.h"

#include <cstdlib>
#include <cstring>

#include "object/camera/TestPatternCaptureModule.h"
#include "object/camera/V4l2Cameras.h"
#include "object/camera/V4l2CaptureModule.h"

namespace ParloCapture {

namespace {

// What the test-pattern camera offers: the usual webcam sizes at 30 pictures per second.
constexpr struct { int32_t w, h; } kTestPatternSizes[] = {{320, 240}, {640, 480}, {1280, 720}};
constexpr int32_t kTestPatternRate = 30;

// Only the exact value "synthetic" counts; when the variable is unset or holds other text, the
// V4L2 nodes are scanned.
bool SyntheticOnly() {
    const char* value = std::getenv("SKYVANE_CAMERA");
    return value != nullptr && std::strcmp(value, "synthetic") == 0;
}

}  // namespace

CameraEntry VideoCaptureFactory::TestPatternCamera() {
    CameraEntry entry;
    entry.name = kTestPatternName;
    entry.unique_id = kTestPatternUniqueId;
    for (const auto& size : kTestPatternSizes) {
        VideoCaptureCapability cap;
        cap.width = size.w;
        cap.height = size.h;
        cap.maxFPS = kTestPatternRate;
        cap.rawType = kVideoI420;
        entry.capabilities.push_back(cap);
    }
    return entry;
}

std::shared_ptr<DeviceInfo> VideoCaptureFactory::CreateDeviceInfo() {
    std::vector<CameraEntry> cameras;
    if (!SyntheticOnly()) cameras = V4l2Cameras::List();
    if (cameras.empty()) return std::make_shared<DeviceInfo>(std::vector<CameraEntry>{TestPatternCamera()});
    return std::make_shared<DeviceInfo>(std::move(cameras), std::vector<CameraEntry>{TestPatternCamera()});
}

std::shared_ptr<VideoCaptureModule> VideoCaptureFactory::Create(int32_t, const std::string& unique_id) {
    if (unique_id.empty()) return nullptr;
    if (unique_id == kTestPatternUniqueId) return std::make_shared<TestPatternCaptureModule>(unique_id);
    // Any other id is taken as a node path without a check here; a wrong one shows up when
    // StartCapture fails to open it.
    return std::make_shared<V4l2CaptureModule>(unique_id);
}

}  // namespace ParloCapture
