#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace VideoTest {

// One I420 frame owned by the test, with strides wider than the rows (as decoders deliver them).
struct I420Frame {
    static constexpr int kStridePadding = 16;

    I420Frame(int w, int h) : width(w), height(h) {
        strides[0] = w + kStridePadding;
        strides[1] = strides[2] = (w + 1) / 2 + kStridePadding;
        y.assign(static_cast<size_t>(strides[0]) * h, 0);
        u.assign(static_cast<size_t>(strides[1]) * chromaHeight(), 128);
        v.assign(static_cast<size_t>(strides[2]) * chromaHeight(), 128);
        update();
    }
    I420Frame(const I420Frame& other) : I420Frame(other.width, other.height) {
        y = other.y;
        u = other.u;
        v = other.v;
        update();
    }
    I420Frame& operator=(const I420Frame&) = delete;

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }

    void fill(uint8_t yv, uint8_t uv, uint8_t vv) {
        std::fill(y.begin(), y.end(), yv);
        std::fill(u.begin(), u.end(), uv);
        std::fill(v.begin(), v.end(), vv);
    }
    // Paints one chroma-aligned block: x0, y0 even, so every 2x2 pixel block shares its chroma.
    void fillBlock(int x0, int y0, int w, int h, uint8_t yv, uint8_t uv, uint8_t vv) {
        for (int r = y0; r < std::min(height, y0 + h); ++r)
            for (int c = x0; c < std::min(width, x0 + w); ++c) y[static_cast<size_t>(r) * strides[0] + c] = yv;
        for (int r = y0 / 2; r < std::min(chromaHeight(), (y0 + h + 1) / 2); ++r)
            for (int c = x0 / 2; c < std::min(chromaWidth(), (x0 + w + 1) / 2); ++c) {
                u[static_cast<size_t>(r) * strides[1] + c] = uv;
                v[static_cast<size_t>(r) * strides[2] + c] = vv;
            }
    }
    void update() {
        planes[0] = y.data();
        planes[1] = u.data();
        planes[2] = v.data();
    }

    int width;
    int height;
    std::vector<uint8_t> y, u, v;
    const unsigned char* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

// BT.601 video range, written out in floating point as the reference both display kinds must meet.
inline QColor bt601VideoRange(int yv, int uv, int vv) {
    const double luma = 1.164383 * (yv - 16);
    const double cb = uv - 128;
    const double cr = vv - 128;
    const auto channel = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0))); };
    return QColor(channel(luma + 1.596027 * cr), channel(luma - 0.391762 * cb - 0.812968 * cr),
                  channel(luma + 2.017232 * cb));
}

inline int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline int channelDistance(QRgb a, const QColor& b) { return channelDistance(a, b.rgb()); }

// The largest channel difference over the pixels both images have, skipping a margin of pixels
// around every chroma block edge where sampling methods may blend neighbours.
inline int maxDistance(const QImage& a, const QImage& b, int block = 0, int margin = 0) {
    int worst = 0;
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (block > 0) {
                const int cx = c % block;
                const int cy = r % block;
                if (cx < margin || cx >= block - margin || cy < margin || cy >= block - margin) continue;
            }
            worst = std::max(worst, channelDistance(a.pixel(c, r), b.pixel(c, r)));
        }
    }
    return worst;
}

}  // namespace VideoTest
