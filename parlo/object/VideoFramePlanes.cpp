/*
 * Checks, allocates, copies and hands over the three separately allocated planes of an I420
 * picture. A copy validates the source first, then reserves matching planes in the target, then
 * copies each plane whole, so allocation and copy lengths come from the same strides and height.
 * Freeing zeroes the whole record, which the failure paths rely on to leave no half-filled frame.
 * Nothing here locks, so callers that share a frame must serialize access.
 */
#include "VideoFramePlanes.h"

#include <cstring>
#include <new>

namespace Parlo {

namespace {

bool StrideFits(int32_t stride, uint32_t row) {
    // The upper limit is 4 × 8192 = 32768, so a luma plane stays within 32768 × 8192 = 268435456
    // bytes.
    return stride > 0 && static_cast<uint32_t>(stride) >= row && static_cast<uint32_t>(stride) <= 4 * kMaxVideoSide;
}

}  // namespace

bool IsValidI420Layout(uint32_t width, uint32_t height, int32_t stride_y, int32_t stride_u, int32_t stride_v) {
    if (width == 0 || height == 0 || width > kMaxVideoSide || height > kMaxVideoSide) return false;
    // Rounded up so an odd width keeps its last column: 641 needs 321 chroma samples, not 320.
    const uint32_t chroma_row = (width + 1) / 2;
    return StrideFits(stride_y, width) && StrideFits(stride_u, chroma_row) && StrideFits(stride_v, chroma_row);
}

bool IsCompleteVideoFrame(const VideoFrame& frame) {
    return frame.width != 0 && frame.height != 0 && frame.stride_y != 0 && frame.stride_u != 0 && frame.stride_v != 0 &&
           frame.data_y != nullptr && frame.data_u != nullptr && frame.data_v != nullptr;
}

void FreeVideoFramePlanes(VideoFrame& frame) {
    delete[] frame.data_y;
    delete[] frame.data_u;
    delete[] frame.data_v;
    frame = VideoFrame{};
}

bool ReserveVideoFramePlanes(VideoFrame& frame, uint32_t width, uint32_t height, int32_t stride_y, int32_t stride_u,
                             int32_t stride_v) {
    if (frame.data_y != nullptr && frame.data_u != nullptr && frame.data_v != nullptr && frame.width == width &&
        frame.height == height && frame.stride_y == stride_y && frame.stride_u == stride_u &&
        frame.stride_v == stride_v)
        return true;
    FreeVideoFramePlanes(frame);
    if (!IsValidI420Layout(width, height, stride_y, stride_u, stride_v)) return false;
    // With nothrow a failed allocation gives null, so one check below covers all three planes and
    // frees those that did succeed.
    frame.data_y = new (std::nothrow) unsigned char[LumaPlaneSize(stride_y, height)];
    frame.data_u = new (std::nothrow) unsigned char[ChromaPlaneSize(stride_u, height)];
    frame.data_v = new (std::nothrow) unsigned char[ChromaPlaneSize(stride_v, height)];
    if (frame.data_y == nullptr || frame.data_u == nullptr || frame.data_v == nullptr) {
        FreeVideoFramePlanes(frame);
        return false;
    }
    frame.width = width;
    frame.height = height;
    frame.stride_y = stride_y;
    frame.stride_u = stride_u;
    frame.stride_v = stride_v;
    return true;
}

bool CopyVideoFrame(VideoFrame& dst, const VideoFrame& src) {
    if (&dst == &src) return true;
    if (!IsCompleteVideoFrame(src) ||
        !IsValidI420Layout(src.width, src.height, src.stride_y, src.stride_u, src.stride_v))
        return false;
    if (!ReserveVideoFramePlanes(dst, src.width, src.height, src.stride_y, src.stride_u, src.stride_v)) return false;
    std::memcpy(dst.data_y, src.data_y, LumaPlaneSize(src.stride_y, src.height));
    std::memcpy(dst.data_u, src.data_u, ChromaPlaneSize(src.stride_u, src.height));
    std::memcpy(dst.data_v, src.data_v, ChromaPlaneSize(src.stride_v, src.height));
    return true;
}

void MoveVideoFrame(VideoFrame& dst, VideoFrame& src) {
    if (&dst == &src) return;
    FreeVideoFramePlanes(dst);
    // Only the pointers are copied, so src must be zeroed next or both frames would free the same
    // planes.
    dst = src;
    src = VideoFrame{};
}

}  // namespace Parlo
