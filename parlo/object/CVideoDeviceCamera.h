#pragma once
// The camera as a video input device: a camera of the camera layer chosen by unique id, its pictures
// copied into a working I420 picture, mirrored and beautified on request (through 24-bit RGB), and handed
// to the filters as picture 0 on the capture thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "beauty_opengl/BeautyOpenGL.h"
#include "object/CVideoInputDevice.h"
#include "object/camera/DeviceInfo.h"
#include "object/camera/TraceCallback.h"
#include "object/camera/VideoCaptureDataCallback.h"
#include "object/camera/VideoCaptureModule.h"

namespace Parlo {

// Writes a face-beauty line to the session log as "FaceBeauty: <message>" at the same level.
void face_beauty_log_cb(FaceBeauty::LogLevel level, const char* message);

// Owned through a shared pointer (the facade's is), an open keeps the camera alive while it runs: an open
// that a close stopped waiting for may return after the last owner let the camera go, and then frees it.
class CVideoDeviceCamera : public CVideoInputDevice,
                           public ParloCapture::VideoCaptureDataCallback,
                           public ParloCapture::TraceCallback,
                           public std::enable_shared_from_this<CVideoDeviceCamera> {
public:
    // Camera device states. kLeftToOpen: a close stopped waiting for an open in progress; that open closes
    // the camera again when it returns. kLeftToOpenWanted: an open was asked after that close; the open in
    // progress keeps the camera open for it when it returns (opening it again if the camera or the
    // configuration asked for changed meanwhile).
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kOpened = 2,
        kClosing = 3,
        kLeftToOpen = 4,
        kLeftToOpenWanted = 5
    };
    // Cameras that offer more are started at this rate.
    static constexpr int32_t kMaxCaptureFps = 24;
    // Close waits this long for an open in progress (a camera whose driver does not answer); then it
    // leaves the camera to that open, logs, and returns.
    static constexpr std::chrono::milliseconds kCloseBound{3000};

    CVideoDeviceCamera();
    ~CVideoDeviceCamera() override;

    int GetDevNumber() override;
    bool GetDevInfo(int index, std::string& name, std::string& unique_id) override;
    // False while another open is in progress. While one a close has stopped waiting for is in progress,
    // true at once: that open keeps the camera open when it returns (unless a close comes first).
    bool Open() override;
    // Bounded while an open is in progress (kCloseBound): the camera is then closed by that open, also when
    // an open was asked after it (the close takes that one back).
    void Close() override;
    // Stores the configuration and, unless it is open already, opens the beauty module; returns whether
    // the module is open.
    bool SetCaptureConfig(const VideoCaptureConfig& config) override;
    void SetFaceBeautyEnabled(bool on) override;

    void OnIncomingCapturedFrame(int32_t id, const ParloCapture::VideoFrame& frame) override;
    void OnCaptureDelayChanged(int32_t id, int32_t delay) override;
    void Print(ParloCapture::TraceLevel level, const char* message, int length) override;

    bool CreateFaceBeautyModule();
    void DestroyFaceBeautyModule();
    bool IsFaceBeautyModuleOpen() const { return beauty_open_.load(); }
    // Reverses every row of the RGB buffer in place, pixel by pixel.
    void MirrorVideo(int width, int height);
    static int32_t ConvertFromWebrtcPixelFormat(int32_t raw_type);

    int32_t GetState() const { return state_.load(); }
    // Tests: a shorter bound for Close.
    void SetCloseBound(std::chrono::milliseconds bound) { close_bound_.store(bound.count()); }

private:
    // Open without the hold on the camera.
    bool OpenHeld();
    bool OpenModule(const std::string& unique_id, const VideoCaptureConfig& requested);
    void ReleaseModule();
    // The module stopped and released, the working pictures freed (the one holding the open or close).
    void ReleaseOpened();
    bool ReserveWorkingPicture(int width, int height);

    std::shared_ptr<ParloCapture::DeviceInfo> device_info_;
    std::shared_ptr<ParloCapture::VideoCaptureModule> capture_module_;
    std::atomic<int32_t> state_{kClosed};
    std::atomic<int64_t> close_bound_{kCloseBound.count()};  // milliseconds
    VideoFrame working_{};
    std::vector<unsigned char> rgb_;
    FaceBeauty::BeautyOpenGL beauty_;
    std::atomic<bool> beauty_open_{false};
};

}  // namespace Parlo
