#pragma once
// Scales an I420 picture into an encoder's input picture with FFmpeg's scaler (fast bilinear). The scaler
// context is made for the first picture and rebuilt whenever the source size changes.
#include <cstdint>

#include "parlo/VideoFrame.h"

struct SwsContext;

namespace Parlo {

class VideoFrameScaler {
public:
    VideoFrameScaler() = default;
    ~VideoFrameScaler();
    VideoFrameScaler(const VideoFrameScaler&) = delete;
    VideoFrameScaler& operator=(const VideoFrameScaler&) = delete;

    // False when the source is incomplete or refused, the context cannot be made, or scaling fails.
    bool Scale(const VideoFrame& src, uint8_t* const dst_planes[3], const int dst_strides[3], int dst_width,
               int dst_height);
    void Reset();

    // How many contexts were made (a test reads it to see a size change rebuild the scaler).
    int BuildCount() const { return builds_; }

private:
    SwsContext* context_ = nullptr;
    uint32_t src_width_ = 0;
    uint32_t src_height_ = 0;
    int dst_width_ = 0;
    int dst_height_ = 0;
    int builds_ = 0;
};

}  // namespace Parlo
