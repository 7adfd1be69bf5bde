#include "object/CVideoDeviceCamera.h"

#include <libyuv.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "object/VideoFramePlanes.h"
#include "object/camera/Trace.h"
#include "object/camera/VideoCaptureFactory.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

// Warnings, errors and critical lines of the camera layer reach the session log.
constexpr uint32_t kTraceMask = ParloCapture::kTraceWarning | ParloCapture::kTraceError | ParloCapture::kTraceCritical;
constexpr int kStatePollMs = 5;
// GetDevInfo's buffers, as the camera layer's callers size them.
constexpr uint32_t kDevInfoBytes = 256;
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;
// Parameters of the camera's beauty chain: whitening and smoothing at the chosen degree, sharpening 0.2.
constexpr float kSharpness = 0.2f;

int32_t RoundUp4(int32_t v) { return (v + 3) & ~3; }

void SleepPoll() { std::this_thread::sleep_for(std::chrono::milliseconds(kStatePollMs)); }

bool SameRequest(const VideoCaptureConfig& a, const VideoCaptureConfig& b) {
    return a.frame_rate == b.frame_rate && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.pixel_format == b.pixel_format;
}

}  // namespace

void face_beauty_log_cb(FaceBeauty::LogLevel level, const char* message) {
    call_log_func(static_cast<int>(level), ("FaceBeauty: " + std::string(message ? message : "")).c_str());
}

CVideoDeviceCamera::CVideoDeviceCamera() : beauty_(face_beauty_log_cb) {
    ParloCapture::Trace::CreateTrace();
    ParloCapture::Trace::SetLevelFilter(kTraceMask);
    ParloCapture::Trace::SetTraceCallback(this);
    device_info_ = ParloCapture::VideoCaptureFactory::CreateDeviceInfo();
    // The camera shows the user as in a mirror unless told otherwise.
    mirror_on_ = true;
    VideoCaptureConfig config{};
    config.width = kDefaultWidth;
    config.height = kDefaultHeight;
    CVideoInputDevice::SetCaptureConfig(config);
}

CVideoDeviceCamera::~CVideoDeviceCamera() {
    Close();
    // A camera owned through a shared pointer (the facade's, destroyed at the program's end) is held by an
    // open in progress, so it never gets here before that open returned. Only one owned otherwise (a
    // test's, on its stack) can: the open still runs on its own thread with this object and goes first.
    if (state_.load() != kClosed) {
        Warning("CVideoDeviceCamera: destroyed while an open is in progress, waiting for it");
        while (state_.load() != kClosed) SleepPoll();
    }
    DestroyFaceBeautyModule();
    FreeVideoFramePlanes(working_);
    ParloCapture::Trace::RemoveTraceCallback(this);
    ParloCapture::Trace::ReturnTrace();
}

int CVideoDeviceCamera::GetDevNumber() {
    if (!device_info_) return -1;
    return static_cast<int>(device_info_->NumberOfDevices());
}

bool CVideoDeviceCamera::GetDevInfo(int index, std::string& name, std::string& unique_id) {
    if (!device_info_ || index < 0) return false;
    char name_buf[kDevInfoBytes];
    char id_buf[kDevInfoBytes];
    if (device_info_->GetDeviceName(static_cast<uint32_t>(index), name_buf, kDevInfoBytes, id_buf, kDevInfoBytes) != 0)
        return false;
    name = name_buf;
    unique_id = id_buf;
    return true;
}

int32_t CVideoDeviceCamera::ConvertFromWebrtcPixelFormat(int32_t raw_type) {
    static const int32_t kCodes[] = {kPixelI420,  kPixelYV12,  kPixelYUY2,   kPixelUYVY,     kPixelIYUV,
                                     kPixelARGB,  kPixelRGB24, kPixelRGB565, kPixelARGB4444, kPixelARGB1555,
                                     kPixelMJPEG, kPixelNV12,  kPixelNV21,   kPixelBGRA};
    if (raw_type < 0 || raw_type >= static_cast<int32_t>(sizeof(kCodes) / sizeof(kCodes[0]))) return kPixelUnknown;
    return kCodes[raw_type];
}

bool CVideoDeviceCamera::Open() {
    // Held for the whole open: one that a close stops waiting for may outlast every owner of the camera.
    const std::shared_ptr<CVideoDeviceCamera> hold = weak_from_this().lock();
    return OpenHeld();
}

bool CVideoDeviceCamera::OpenHeld() {
    if (!device_info_ || GetDevUniqueId().empty()) return false;
    while (true) {
        int32_t s = state_.load();
        if (s == kOpening || s == kOpened || s == kLeftToOpenWanted) return false;
        if (s == kLeftToOpen) {
            // Refusing would leave the camera dark: the open in progress closes it when it returns, and the
            // caller (a recorder started again) never asks again.
            if (!state_.compare_exchange_weak(s, kLeftToOpenWanted)) continue;
            Warning("CVideoDeviceCamera::Open while the camera is left to an open in progress: that open keeps it "
                    "open");
            return true;
        }
        if (s == kClosing) {
            SleepPoll();
            continue;
        }
        if (state_.compare_exchange_weak(s, kOpening)) break;
    }
    while (true) {
        const std::string unique_id = GetDevUniqueId();
        const VideoCaptureConfig requested = RequestedConfig();
        const bool ok = OpenModule(unique_id, requested);
        open_ = ok;
        int32_t s = kOpening;
        if (state_.compare_exchange_strong(s, ok ? kOpened : kClosed)) {
            if (!ok) Error("Open camera failed!");
            return ok;
        }
        // A close stopped waiting for this open and left the camera to it: closed again here, unless an open
        // was asked since; that one gets the camera as it asked for it.
        int32_t next = kClosing;
        do {
            const bool wanted = s == kLeftToOpenWanted && ok;
            const bool as_asked = unique_id == GetDevUniqueId() && SameRequest(requested, RequestedConfig());
            next = !wanted ? kClosing : as_asked ? kOpened : kOpening;
        } while (!state_.compare_exchange_weak(s, next));
        if (next == kOpened) {
            Warning("CVideoDeviceCamera::Open returned after its close gave up waiting: the camera stays open for "
                    "the open asked since");
            return true;
        }
        ReleaseOpened();
        if (next == kOpening) {
            Warning("CVideoDeviceCamera::Open returned after its close gave up waiting: opened again for the camera "
                    "and configuration asked since");
            continue;
        }
        Warning("CVideoDeviceCamera::Open returned after its close gave up waiting (opened=%d): the camera is closed",
                ok ? 1 : 0);
        if (s == kLeftToOpenWanted) Error("Open camera failed!");
        state_ = kClosed;
        return false;
    }
}

void CVideoDeviceCamera::ReleaseModule() {
    if (!capture_module_) return;
    capture_module_->StopCapture();
    capture_module_->DeRegisterCaptureDataCallback();
    capture_module_.reset();
}

bool CVideoDeviceCamera::OpenModule(const std::string& unique_id, const VideoCaptureConfig& requested) {
    ReleaseModule();
    ParloCapture::VideoCaptureCapability wanted;
    wanted.width = requested.width;
    wanted.height = requested.height;
    wanted.maxFPS = requested.frame_rate;
    wanted.expectedCaptureDelay = 0;
    wanted.rawType = (requested.pixel_format == kPixelRGB24 || requested.pixel_format == kPixelRGB24Alt)
                         ? ParloCapture::kVideoRGB24
                         : ParloCapture::kVideoI420;
    wanted.codecType = ParloCapture::kVideoCodecUnknown;
    wanted.interlaced = false;

    Info("webrtc::VideoCaptureFactory::Create");
    capture_module_ = ParloCapture::VideoCaptureFactory::Create(0, unique_id);
    if (!capture_module_) {
        Error("CVideoDeviceCamera: Create webrtc video capture module failed, dev id: %s", unique_id.c_str());
        return false;
    }
    Info("GetBestMatchedCapability");
    capture_module_->RegisterCaptureDataCallback(this);
    ParloCapture::VideoCaptureCapability best;
    const int32_t ret = device_info_->GetBestMatchedCapability(unique_id.c_str(), wanted, best);
    if (ret == -1) {
        Error("CVideoDeviceCamera: webrtc get best match capability failed, ret: %d", ret);
        ReleaseModule();
        return false;
    }
    Info(
        "CVideoDeviceCamera: Best matched capability: codec: %d, expect_delay: %d, height: %d, width: %dinterlaced: "
        "%d, max_fps: %d, raw_type: %d",
        best.codecType, best.expectedCaptureDelay, best.height, best.width, best.interlaced ? 1 : 0, best.maxFPS,
        best.rawType);
    if (best.maxFPS > kMaxCaptureFps) best.maxFPS = kMaxCaptureFps;
    const int32_t started = capture_module_->StartCapture(best);
    if (started != 0) {
        Error("CVideoDeviceCamera: webrtc start capture failed, ret: %d", started);
        ReleaseModule();
        return false;
    }
    Info("CVideoDeviceCamera: Start capture succeed!");
    VideoCaptureConfig real = requested;
    real.width = best.width;
    real.height = best.height;
    real.frame_rate = best.maxFPS;
    real.pixel_format = ConvertFromWebrtcPixelFormat(best.rawType);
    SetRealConfig(real);
    return true;
}

void CVideoDeviceCamera::Close() {
    const auto bound = std::chrono::milliseconds(close_bound_.load());
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        int32_t s = state_.load();
        if (s == kOpening && std::chrono::steady_clock::now() >= deadline) {
            // A camera whose driver does not answer must not hold up a teardown (the class window's
            // close, the recorder's end, the next camera start): the open closes it when it returns.
            if (!state_.compare_exchange_weak(s, kLeftToOpen)) continue;
            Warning("CVideoDeviceCamera::Close camera still opening after %lld ms: left to the open, which closes "
                    "it when it returns",
                    static_cast<long long>(bound.count()));
            return;
        }
        if (s == kClosing || s == kOpening) {
            SleepPoll();
            continue;
        }
        if (s == kLeftToOpenWanted) {
            // The open asked since is taken back: the open in progress closes the camera as it returns.
            if (!state_.compare_exchange_weak(s, kLeftToOpen)) continue;
            return;
        }
        if (s != kOpened) return;
        if (state_.compare_exchange_weak(s, kClosing)) break;
    }
    ReleaseOpened();
    state_ = kClosed;
}

void CVideoDeviceCamera::ReleaseOpened() {
    ReleaseModule();
    FreeVideoFramePlanes(working_);
    rgb_.clear();
    rgb_.shrink_to_fit();
    open_ = false;
}

bool CVideoDeviceCamera::SetCaptureConfig(const VideoCaptureConfig& config) {
    CVideoInputDevice::SetCaptureConfig(config);
    if (!beauty_open_) CreateFaceBeautyModule();
    return beauty_open_;
}

void CVideoDeviceCamera::SetFaceBeautyEnabled(bool on) {
    if (beauty_on_.load() == on) return;
    beauty_on_ = on;
    if (on)
        CreateFaceBeautyModule();
    else
        DestroyFaceBeautyModule();
}

bool CVideoDeviceCamera::CreateFaceBeautyModule() {
    if (!beauty_on_ || beauty_open_) {
        Info("face beauty module completely disabled");
        return beauty_open_;
    }
    const VideoCaptureConfig requested = RequestedConfig();
    beauty_open_ = beauty_.open(requested.width, requested.height, nullptr, FaceBeauty::BeautyOpenGL::kModeBgr);
    return beauty_open_;
}

void CVideoDeviceCamera::DestroyFaceBeautyModule() {
    // A module that never opened has nothing to close (its own destructor frees what an open left).
    if (beauty_open_.exchange(false)) beauty_.close();
}

void CVideoDeviceCamera::OnCaptureDelayChanged(int32_t, int32_t) {}

void CVideoDeviceCamera::Print(ParloCapture::TraceLevel level, const char* message, int length) {
    const std::string text(message ? message : "", message && length > 0 ? static_cast<size_t>(length) : 0);
    if (level == ParloCapture::kTraceWarning)
        Warning("%s", text.c_str());
    else if (level == ParloCapture::kTraceError || level == ParloCapture::kTraceCritical)
        Error("%s", text.c_str());
}

void CVideoDeviceCamera::MirrorVideo(int width, int height) {
    if (width <= 0 || height <= 0 || rgb_.size() < static_cast<size_t>(width) * height * 3) return;
    for (int r = 0; r < height; ++r) {
        unsigned char* row = rgb_.data() + static_cast<size_t>(r) * width * 3;
        for (int a = 0, b = width - 1; a < b; ++a, --b)
            for (int k = 0; k < 3; ++k) std::swap(row[a * 3 + k], row[b * 3 + k]);
    }
}

bool CVideoDeviceCamera::ReserveWorkingPicture(int width, int height) {
    if (working_.data_y != nullptr && static_cast<int>(working_.width) == width &&
        static_cast<int>(working_.height) == height)
        return true;
    rgb_.clear();
    const int32_t stride_y = RoundUp4(width);
    const int32_t stride_c = RoundUp4((width + 1) / 2);
    if (!ReserveVideoFramePlanes(working_, static_cast<uint32_t>(width), static_cast<uint32_t>(height), stride_y,
                                 stride_c, stride_c))
        return false;
    rgb_.assign(static_cast<size_t>(width) * height * 3, 0);
    return true;
}

void CVideoDeviceCamera::OnIncomingCapturedFrame(int32_t, const ParloCapture::VideoFrame& frame) {
    if (frame.IsZeroSize()) return;
    const int w = frame.width(), h = frame.height();
    const uint8_t* src_y = frame.buffer(ParloCapture::kYPlane);
    const uint8_t* src_u = frame.buffer(ParloCapture::kUPlane);
    const uint8_t* src_v = frame.buffer(ParloCapture::kVPlane);
    if (src_y == nullptr || src_u == nullptr || src_v == nullptr) return;
    if (!ReserveWorkingPicture(w, h)) return;
    libyuv::I420Copy(src_y, frame.stride(ParloCapture::kYPlane), src_u, frame.stride(ParloCapture::kUPlane), src_v,
                     frame.stride(ParloCapture::kVPlane), working_.data_y, working_.stride_y, working_.data_u,
                     working_.stride_u, working_.data_v, working_.stride_v, w, h);

    const bool beautify = beauty_on_.load() && beauty_open_.load();
    const bool mirror = mirror_on_.load();
    if (beautify || mirror) {
        libyuv::I420ToRGB24(working_.data_y, working_.stride_y, working_.data_u, working_.stride_u, working_.data_v,
                            working_.stride_v, rgb_.data(), w * 3, w, h);
        if (mirror) MirrorVideo(w, h);
        bool rendered = false;
        if (beautify) {
            const float degree = beauty_degree_.load();
            FaceBeauty::FilterParam params[3] = {{FaceBeauty::BeautyOpenGL::kStageSkin, degree},
                                                 {FaceBeauty::BeautyOpenGL::kStageBuffing, degree},
                                                 {FaceBeauty::BeautyOpenGL::kStageSharpen, kSharpness}};
            unsigned char* planes[1] = {rgb_.data()};
            rendered = beauty_.render(planes, w, h, nullptr, params, 3);
        }
        if (mirror || rendered)
            libyuv::RGB24ToI420(rgb_.data(), w * 3, working_.data_y, working_.stride_y, working_.data_u,
                                working_.stride_u, working_.data_v, working_.stride_v, w, h);
    }
    DeliverToFilters(0, working_);
}

}  // namespace Parlo
