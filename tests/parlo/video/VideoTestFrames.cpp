/*
 * Builds, stamps, scales and compares I420 pictures for the video tests. A source picture is drawn
 * by pattern or noise and may have its number stamped into the luma; after coding, readNumber
 * tells which picture came out and psnr compares it with a reference of the same size. Frames from
 * view and frameOf only borrow the planes, so the owner must outlive them and must not resize its
 * vectors meanwhile; copyOf takes an owned copy when the source will not last. Chroma sizes round
 * up throughout, so odd widths and heights keep their last column and row.
 */
#include "VideoTestFrames.h"

#include <libyuv.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace video_test {

namespace {

// Together these fix the smallest picture that can carry a number: 16 blocks of 16 pixels need 256
// columns and 16 rows.
constexpr int kNumberBits = 16;
constexpr int kBlock = 16;

uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

// The plane sizes are computed from stride_y and stride_c, which works because the strides are
// declared before the vectors and so are initialised first. With w = 5 and no padding the chroma
// stride is 3. Chroma starts at 128, which is neutral grey.
Picture::Picture(uint32_t w, uint32_t h, int32_t padding)
    : width(w),
      height(h),
      stride_y(static_cast<int32_t>(w) + padding),
      stride_c(static_cast<int32_t>((w + 1) / 2) + padding),
      y(static_cast<size_t>(stride_y) * h, 0),
      u(static_cast<size_t>(stride_c) * ((h + 1) / 2), 128),
      v(static_cast<size_t>(stride_c) * ((h + 1) / 2), 128) {}

Parlo::VideoFrame frameOf(const uint8_t* const planes[3], const int strides[3], uint32_t w, uint32_t h) {
    Parlo::VideoFrame f{};
    // The casts only satisfy the frame's non-const pointers; the planes were lent as const, so
    // nobody should write through the result.
    f.data_y = const_cast<uint8_t*>(planes[0]);
    f.data_u = const_cast<uint8_t*>(planes[1]);
    f.data_v = const_cast<uint8_t*>(planes[2]);
    f.width = w;
    f.height = h;
    f.stride_y = strides[0];
    f.stride_u = strides[1];
    f.stride_v = strides[2];
    return f;
}

Parlo::VideoFrame Picture::view() const {
    const uint8_t* const planes[3] = {y.data(), u.data(), v.data()};
    const int strides[3] = {stride_y, stride_c, stride_c};
    return frameOf(planes, strides, width, height);
}

Picture Picture::copyOf(const Parlo::VideoFrame& f) {
    Picture p;
    p.width = f.width;
    p.height = f.height;
    // The copy drops the source's padding: its strides equal the row widths, which is why
    // p.stride_c also serves as the chroma byte count below.
    p.stride_y = static_cast<int32_t>(f.width);
    p.stride_c = static_cast<int32_t>((f.width + 1) / 2);
    const uint32_t ch = (f.height + 1) / 2;
    p.y.resize(static_cast<size_t>(p.stride_y) * f.height);
    p.u.resize(static_cast<size_t>(p.stride_c) * ch);
    p.v.resize(static_cast<size_t>(p.stride_c) * ch);
    for (uint32_t r = 0; r < f.height; ++r)
        std::copy_n(f.data_y + static_cast<size_t>(r) * f.stride_y, f.width, p.y.begin() + r * p.stride_y);
    for (uint32_t r = 0; r < ch; ++r) {
        std::copy_n(f.data_u + static_cast<size_t>(r) * f.stride_u, p.stride_c, p.u.begin() + r * p.stride_c);
        std::copy_n(f.data_v + static_cast<size_t>(r) * f.stride_v, p.stride_c, p.v.begin() + r * p.stride_c);
    }
    return p;
}

Picture pattern(uint32_t w, uint32_t h, uint32_t index, int32_t padding) {
    Picture p(w, h, padding);
    const uint32_t sq = w / 6;
    // Needs w > 0 and h > w / 6, or the remainders divide by zero or wrap. For w = 640 the square
    // is 106 wide, and index 10 puts its left edge at 70 and the bar at 30.
    const uint32_t sx = (index * 7) % (w - sq);
    const uint32_t sy = (index * 5) % (h - sq);
    const uint32_t bar = (index * 3) % w;
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t c = 0; c < w; ++c) {
            int v = 40 + static_cast<int>(150 * c / w) + static_cast<int>(50 * r / h);
            if (c >= sx && c < sx + sq && r >= sy && r < sy + sq) v = 230;
            // Tested after the square, so the bar stays visible where they cross; near the right
            // edge the column loop cuts it short.
            if (c >= bar && c < bar + 12) v = 20;
            p.y[r * p.stride_y + c] = clamp8(v);
        }
    const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    for (uint32_t r = 0; r < ch; ++r)
        for (uint32_t c = 0; c < cw; ++c) {
            p.u[r * p.stride_c + c] = clamp8(90 + static_cast<int>(80 * c / cw));
            p.v[r * p.stride_c + c] = clamp8(170 - static_cast<int>(70 * r / ch));
        }
    return p;
}

Picture noise(uint32_t w, uint32_t h, uint32_t seed) {
    Picture p(w, h);
    // The standard fixes this generator's sequence, so one seed gives the same noise on every
    // platform.
    std::mt19937 rng(seed);
    for (auto& b : p.y) b = static_cast<uint8_t>(rng());
    for (auto& b : p.u) b = static_cast<uint8_t>(rng());
    for (auto& b : p.v) b = static_cast<uint8_t>(rng());
    return p;
}

// The lowest bit goes leftmost: 5 makes blocks 0 and 2 bright. Bits above the sixteenth are
// dropped, so 65537 reads back as 1. The picture must be at least 256 x 16. Call this after
// drawing, since it overwrites the luma.
void writeNumber(Picture& p, uint32_t number) {
    for (int bit = 0; bit < kNumberBits; ++bit) {
        const uint8_t value = (number >> bit) & 1 ? 235 : 16;
        for (int r = 0; r < kBlock; ++r)
            for (int c = 0; c < kBlock; ++c) p.y[static_cast<size_t>(r) * p.stride_y + bit * kBlock + c] = value;
    }
}

int readNumber(const Parlo::VideoFrame& f) {
    if (f.width < kNumberBits * kBlock || f.height < kBlock) return -1;
    int number = 0;
    for (int bit = 0; bit < kNumberBits; ++bit) {
        int sum = 0;
        // Only the middle 8 x 8 of each block is averaged, because coding and scaling smear the
        // edges into their neighbours.
        for (int r = 4; r < 12; ++r)
            for (int c = 4; c < 12; ++c) sum += f.data_y[static_cast<size_t>(r) * f.stride_y + bit * kBlock + c];
        const int mean = sum / 64;
        // A mean of 161 or more is a one and 90 or less a zero; a single block in between rejects
        // the whole number rather than return a wrong one.
        if (mean > 160)
            number |= 1 << bit;
        else if (mean > 90)
            return -1;
    }
    return number;
}

double psnr(const Parlo::VideoFrame& a, const Parlo::VideoFrame& b) {
    // Zero decibels fails any quality threshold, so a size mismatch shows up as a bad picture.
    if (a.width != b.width || a.height != b.height) return 0;
    double sq = 0;
    size_t n = 0;
    // Errors of all planes go into one sum, so luma weighs four times as much as each chroma
    // plane. If every sample is off by 8, the mean square is 64 and the result about 30.1 dB.
    auto plane = [&](const uint8_t* pa, int32_t sa, const uint8_t* pb, int32_t sb, uint32_t w, uint32_t h) {
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c) {
                const int d = pa[static_cast<size_t>(r) * sa + c] - pb[static_cast<size_t>(r) * sb + c];
                sq += d * d;
                ++n;
            }
    };
    plane(a.data_y, a.stride_y, b.data_y, b.stride_y, a.width, a.height);
    plane(a.data_u, a.stride_u, b.data_u, b.stride_u, (a.width + 1) / 2, (a.height + 1) / 2);
    plane(a.data_v, a.stride_v, b.data_v, b.stride_v, (a.width + 1) / 2, (a.height + 1) / 2);
    // Without this, identical pictures would divide by zero.
    if (sq == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sq);
}

Picture scaled(const Parlo::VideoFrame& src, uint32_t w, uint32_t h) {
    Picture p(w, h);
    libyuv::I420Scale(src.data_y, src.stride_y, src.data_u, src.stride_u, src.data_v, src.stride_v,
                      static_cast<int>(src.width), static_cast<int>(src.height), p.y.data(), p.stride_y, p.u.data(),
                      p.stride_c, p.v.data(), p.stride_c, static_cast<int>(w), static_cast<int>(h),
                      libyuv::kFilterBilinear);
    return p;
}

}  // namespace video_test
