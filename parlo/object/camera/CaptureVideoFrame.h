#pragma once
// One picture as a capture module delivers it: I420 planes borrowed for the duration of the callback.
#include <cstdint>

namespace ParloCapture {

enum PlaneType { kYPlane = 0, kUPlane = 1, kVPlane = 2 };

class VideoFrame {
public:
    VideoFrame() = default;
    VideoFrame(const uint8_t* y, const uint8_t* u, const uint8_t* v, int stride_y, int stride_u, int stride_v,
               int width, int height)
        : planes_{y, u, v}, strides_{stride_y, stride_u, stride_v}, width_(width), height_(height) {}

    const uint8_t* buffer(PlaneType plane) const { return planes_[plane]; }
    int stride(PlaneType plane) const { return strides_[plane]; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool IsZeroSize() const { return width_ <= 0 || height_ <= 0; }

private:
    const uint8_t* planes_[3] = {nullptr, nullptr, nullptr};
    int strides_[3] = {0, 0, 0};
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ParloCapture
