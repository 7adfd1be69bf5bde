/*
 * Resizes I420 pictures through a cached libswscale context, writing into planes the caller
 * provides. Each call validates the source, rebuilds the context if the source or target size
 * differs from the cached one, then converts the whole picture. Strides are not part of the cache
 * key because they are passed anew with each conversion.
 */
#include "VideoFrameScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "VideoFramePlanes.h"

namespace Parlo {

VideoFrameScaler::~VideoFrameScaler() { Reset(); }

void VideoFrameScaler::Reset() {
    if (context_ != nullptr) sws_freeContext(context_);
    context_ = nullptr;
    src_width_ = src_height_ = 0;
    dst_width_ = dst_height_ = 0;
}

bool VideoFrameScaler::Scale(const VideoFrame& src, uint8_t* const dst_planes[3], const int dst_strides[3],
                             int dst_width, int dst_height) {
    if (!IsCompleteVideoFrame(src) ||
        !IsValidI420Layout(src.width, src.height, src.stride_y, src.stride_u, src.stride_v))
        return false;
    if (dst_width <= 0 || dst_height <= 0) return false;
    if (context_ == nullptr || src.width != src_width_ || src.height != src_height_ || dst_width != dst_width_ ||
        dst_height != dst_height_) {
        // Resetting first leaves a null context and zero sizes if creation fails, so the next call
        // tries again instead of using a stale context.
        Reset();
        context_ =
            sws_getContext(static_cast<int>(src.width), static_cast<int>(src.height), AV_PIX_FMT_YUV420P, dst_width,
                           dst_height, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (context_ == nullptr) return false;
        src_width_ = src.width;
        src_height_ = src.height;
        dst_width_ = dst_width;
        dst_height_ = dst_height;
        ++builds_;
    }
    const uint8_t* const src_planes[3] = {src.data_y, src.data_u, src.data_v};
    const int src_strides[3] = {src.stride_y, src.stride_u, src.stride_v};
    // The slice starts at row 0 and spans the full source height; the result is the number of
    // output rows written.
    const int rows =
        sws_scale(context_, src_planes, src_strides, 0, static_cast<int>(src.height), dst_planes, dst_strides);
    return rows > 0;
}

}  // namespace Parlo
