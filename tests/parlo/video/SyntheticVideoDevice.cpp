#include "SyntheticVideoDevice.h"

#include <chrono>

#include "VideoTestFrames.h"
#include "object/camera/TestPatternSource.h"
#include "su_platform.h"

namespace video_test {

SyntheticVideoDevice::SyntheticVideoDevice(int width, int height, int rate, unsigned char pic,
                                           std::function<void(uint32_t, uint64_t)> on_picture)
    : width_(width), height_(height), rate_(rate), pic_(pic), on_picture_(std::move(on_picture)) {}

SyntheticVideoDevice::~SyntheticVideoDevice() { Close(); }

bool SyntheticVideoDevice::GetDevInfo(int, std::string& name, std::string& unique_id) {
    name = "synthetic";
    unique_id = "synthetic";
    return true;
}

bool SyntheticVideoDevice::Open() {
    if (running_) return false;
    running_ = true;
    open_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SyntheticVideoDevice::Close() {
    running_ = false;
    // The loop checks the flag after its sleep, so this can wait about one interval.
    if (thread_.joinable()) thread_.join();
    open_ = false;
}

void SyntheticVideoDevice::Run() {
    ParloCapture::TestPatternSource source;
    if (!source.Open(width_, height_, rate_)) return;
    using clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(1000000 / rate_);
    auto next = clock::now();
    for (uint32_t n = 0; running_; ++n) {
        const uint8_t* planes[3];
        int strides[3];
        if (!source.Next(planes, strides)) break;
        const Parlo::VideoFrame f =
            video_test::frameOf(planes, strides, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
        Picture p = Picture::copyOf(f);
        // The stamp wraps while the callback gets the full number: picture 65537 is stamped 1.
        writeNumber(p, n & 0xFFFF);
        if (on_picture_) on_picture_(n, su_monotonic_time());
        DeliverToFilters(pic_, p.view());
        delivered_ = n + 1;
        // Steps from the planned time, not from now, so a late picture shortens the next sleep and
        // the rate doesn't drift; at rate 12 the step is 83333 µs.
        next += interval;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace video_test
