/*
 * Draws synthetic RGB pictures: a face-like scene, smooth ramps, and noise with limited blue.
 * Everything is computed from the arguments, so equal arguments give equal pictures. The two noisy
 * pictures draw from one generator in pixel order, so adding or dropping a draw shifts the noise
 * of the pixels after it.
 */
#include "BeautyTestPictures.h"

#include <algorithm>
#include <cmath>

namespace {

// xorshift32: the same noise on every run and machine.
class Noise {
public:
    // A state of zero would stay zero through the shifts and XORs, so a zero seed is replaced by
    // 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // A value in [-amplitude, amplitude].
    int next(int amplitude) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // An amplitude of 3 takes the remainder by 7, giving 0..6, then shifts it to -3..3.
        return static_cast<int>(state_ % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    }

private:
    uint32_t state_;
};

uint8_t clamp8(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

bool inside_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

cv::Mat BeautyTestPictures::portrait(int width, int height, uint32_t seed) {
    cv::Mat picture(height, width, CV_8UC3);
    Noise noise(seed);
    const double w = width, h = height;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const double fx = x / w, fy = y / h;
            // Background: a cool ramp.
            double r = 70 + 80 * fy + 20 * fx, g = 90 + 70 * fy, b = 120 + 60 * fy - 10 * fx;
            int amplitude = 3;
            const double face_dx = (fx - 0.5) / 0.26, face_dy = (fy - 0.5) / 0.36;
            // Squared distance from the face centre, 0 there and 1 on the rim. It is kept as a
            // number because the skin shade below needs it: 1 at the centre, 0.82 at the rim.
            const double face = face_dx * face_dx + face_dy * face_dy;
            if (fy < 0.3 && inside_ellipse(fx, fy, 0.5, 0.3, 0.3, 0.24)) {
                r = 62, g = 42, b = 30;  // hair
                amplitude = 6;
            }
            // Later shapes paint over earlier ones: the face covers the hair, and its chin,
            // reaching down to 0.86, hides the collar that starts at 0.84.
            if (face <= 1.0) {
                // Skin, darker toward the rim of the face.
                const double shade = 1.0 - 0.18 * face;
                r = 226 * shade, g = 176 * shade, b = 146 * shade;
                amplitude = 10;
                if (inside_ellipse(fx, fy, 0.41, 0.44, 0.05, 0.025) ||
                    inside_ellipse(fx, fy, 0.59, 0.44, 0.05, 0.025)) {
                    r = 245, g = 245, b = 240;  // eye whites
                    amplitude = 2;
                    if (inside_ellipse(fx, fy, 0.41, 0.44, 0.018, 0.022) ||
                        inside_ellipse(fx, fy, 0.59, 0.44, 0.018, 0.022)) {
                        r = 35, g = 28, b = 26;  // pupils
                    }
                }
                if (inside_ellipse(fx, fy, 0.5, 0.66, 0.09, 0.03)) {
                    r = 186, g = 72, b = 82;  // mouth
                    amplitude = 4;
                }
            } else if (fy > 0.84) {
                r = 236, g = 238, b = 242;  // collar: a hard bright edge
                amplitude = 2;
            }
            row[3 * x] = clamp8(r + noise.next(amplitude));
            row[3 * x + 1] = clamp8(g + noise.next(amplitude));
            row[3 * x + 2] = clamp8(b + noise.next(amplitude));
        }
    }
    return picture;
}

cv::Mat BeautyTestPictures::ramps(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            // max(1, ...) avoids a division by zero for a single column, which then gets 0.
            row[3 * x] = clamp8(255.0 * x / std::max(1, width - 1));
            row[3 * x + 1] = clamp8(255.0 * y / std::max(1, height - 1));
            row[3 * x + 2] = clamp8(255.0 * (x + y) / std::max(1, width + height - 2));
        }
    }
    return picture;
}

cv::Mat BeautyTestPictures::low_blue(int width, int height, uint8_t max_blue, uint32_t seed) {
    cv::Mat picture(height, width, CV_8UC3);
    Noise noise(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = clamp8(128 + noise.next(127));
            row[3 * x + 1] = clamp8(128 + noise.next(127));
            // The odd remainder keeps the top at max_blue: 51 gives 1..51 and 50 gives 0..50. With
            // a limit of 51 or less, BeautyReference::adjust computes a weight of 0 and returns
            // the picture unchanged.
            row[3 * x + 2] = static_cast<uint8_t>(noise.next(max_blue / 2) + max_blue / 2 + (max_blue % 2));
        }
    }
    return picture;
}
