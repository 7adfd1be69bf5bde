#pragma once
// I420 pictures for the video pipeline's tests and benchmark: an owned picture, a smooth pattern that
// moves with its index, noise, a picture number written as blocks that survive coding, and PSNR.
#include <cstdint>
#include <vector>

#include "parlo/VideoFrame.h"

namespace video_test {

// An I420 picture with its own planes; view() lends it as a Parlo::VideoFrame.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t stride_y = 0;
    int32_t stride_c = 0;
    std::vector<uint8_t> y, u, v;

    Picture() = default;
    // Strides are the row widths plus `padding` bytes.
    Picture(uint32_t w, uint32_t h, int32_t padding = 0);
    Parlo::VideoFrame view() const;
    static Picture copyOf(const Parlo::VideoFrame& frame);
};

// Lends three planes with their strides as a Parlo::VideoFrame.
Parlo::VideoFrame frameOf(const uint8_t* const planes[3], const int strides[3], uint32_t w, uint32_t h);

// Gradients with a bright square and a dark bar whose places depend on `index`.
Picture pattern(uint32_t w, uint32_t h, uint32_t index, int32_t padding = 0);
// Uniform noise from `seed` (hard to compress).
Picture noise(uint32_t w, uint32_t h, uint32_t seed);

// Writes `number` (16 bits) into the top rows as 16 blocks of 16 x 16 luma, black or white; readNumber
// reads it back from a decoded picture (-1 when the blocks are not clearly black or white).
void writeNumber(Picture& p, uint32_t number);
int readNumber(const Parlo::VideoFrame& frame);

// PSNR over the three planes (dB), of pictures of one size; 99 for identical pictures.
double psnr(const Parlo::VideoFrame& a, const Parlo::VideoFrame& b);

// Scales `src` to w x h with libyuv's bilinear filter (the reference for scaled encodes).
Picture scaled(const Parlo::VideoFrame& src, uint32_t w, uint32_t h);

}  // namespace video_test
