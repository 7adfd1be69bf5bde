#pragma once
// Plane ownership of a Parlo::VideoFrame held by a component of the video pipeline (a decoder's output, a
// recorder's pending and working pictures, the camera's working picture). A frame handed to a receiver is
// only borrowed; these helpers are for the frames a component keeps and reuses.
#include <cstddef>
#include <cstdint>

#include "parlo/VideoFrame.h"

namespace Parlo {

// The largest picture side the pipeline accepts anywhere (a decoded, captured or copied picture); a side
// or stride beyond it is refused before any plane is sized from it.
constexpr uint32_t kMaxVideoSide = 8192;

// Bytes of the luma plane and of one chroma plane for a picture of `height` rows with the given strides.
inline size_t LumaPlaneSize(int32_t stride_y, uint32_t height) { return static_cast<size_t>(stride_y) * height; }
inline size_t ChromaPlaneSize(int32_t stride_c, uint32_t height) {
    return static_cast<size_t>(stride_c) * ((static_cast<size_t>(height) + 1) / 2);
}

// True when the size and the strides describe an I420 picture the pipeline can hold: sides 1..kMaxVideoSide,
// each stride at least its row and at most 4 × kMaxVideoSide.
bool IsValidI420Layout(uint32_t width, uint32_t height, int32_t stride_y, int32_t stride_u, int32_t stride_v);

// True when every field a receiver needs is set (size, strides and planes non-zero).
bool IsCompleteVideoFrame(const VideoFrame& frame);

// Keeps the frame's planes when size and strides are unchanged; otherwise frees them, zeroes the record
// and allocates new planes for that layout. False (frame freed and zeroed) for a layout IsValidI420Layout
// refuses.
bool ReserveVideoFramePlanes(VideoFrame& frame, uint32_t width, uint32_t height, int32_t stride_y, int32_t stride_u,
                             int32_t stride_v);

// Frees the planes and zeroes the record.
void FreeVideoFramePlanes(VideoFrame& frame);

// Copies `src` (its whole planes, row padding included) into `dst`, reusing or reallocating dst's planes
// as ReserveVideoFramePlanes does. False, dst untouched, when src is incomplete or its layout is refused.
bool CopyVideoFrame(VideoFrame& dst, const VideoFrame& src);

// Moves the planes of `src` into `dst` (dst's own planes freed first); src is left zeroed.
void MoveVideoFrame(VideoFrame& dst, VideoFrame& src);

}  // namespace Parlo
