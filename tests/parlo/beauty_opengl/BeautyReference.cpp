/*
 * Runs a chain of colour grading, smoothing and sharpening on 8-bit pictures in plain CPU
 * arithmetic. camera_chain_bgr swaps the picture to red-first order, passes it through skin,
 * buffing and sharpen, and swaps it back; buffing itself chains blur, highpass and adjust. The
 * stages write new pictures and round to 8 bits in between, so reordering or merging them changes
 * the result. The only shared state is the pair of lookup images, decoded on first use and kept.
 */
#include "BeautyReference.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <string>

#include "Base/Base64.h"
#include "beauty_opengl/BeautyLookupImages.h"

namespace {

constexpr float kLevelBlack = 5.0f / 255.0f;
constexpr float kLevelRangeInv = 255.0f / 245.0f;
constexpr float kHighpassStrength = 24.0f;
constexpr float kStageThreshold = 0.00001f;

// A float in 0..1 stored into an 8-bit channel.
inline uint8_t store(float value) {
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

inline float level(uint8_t value) { return static_cast<float>(value) / 255.0f; }

// Bilinear lookup of a channel at texel-space position (x, y) with edges repeated, the way a linear
// texture lookup reads: texel centres at whole numbers here.
inline float bilinear(const cv::Mat& picture, int channel, float x, float y) {
    const int channels = picture.channels();
    // floor, not a cast, because positions can be negative: x = -0.5 gives texel -1 with fraction
    // 0.5, and at() clamps both neighbours to texel 0. A cast would leave a negative fraction.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int xi, int yi) {
        xi = std::clamp(xi, 0, picture.cols - 1);
        yi = std::clamp(yi, 0, picture.rows - 1);
        return level(picture.ptr<uint8_t>(yi)[xi * channels + channel]);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

double BeautyReference::max_difference(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF); }

std::array<uint8_t, 256> BeautyReference::gray_curve() {
    struct Lift {
        int first, last, lift;
    };
    // The ranges are inclusive and cover 0 to 255 without gap or overlap; a value left out would
    // stay 0 in the curve. The output never falls even where the lift does: 108 + 6 and 109 + 5
    // both give 114.
    static constexpr Lift kLifts[] = {
        {0, 15, 0},    {16, 37, 1},   {38, 38, 2},   {39, 39, 1},   {40, 61, 2},   {62, 71, 3},   {72, 92, 4},
        {93, 100, 5},  {101, 108, 6}, {109, 110, 5}, {111, 112, 6}, {113, 176, 5}, {177, 177, 4}, {178, 178, 5},
        {179, 203, 4}, {204, 212, 3}, {213, 229, 2}, {230, 246, 1}, {247, 255, 0},
    };
    std::array<uint8_t, 256> curve{};
    for (const Lift& l : kLifts) {
        for (int v = l.first; v <= l.last; ++v) curve[static_cast<size_t>(v)] = static_cast<uint8_t>(v + l.lift);
    }
    return curve;
}

cv::Mat BeautyReference::decode_png_base64(const char* text) {
    const std::string png = Base::Base64::decode(text);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                                  static_cast<int>(png.size()), &width, &height, &channels, 0);
    if (!pixels) return {};
    cv::Mat picture(height, width, CV_8UC(channels), pixels);
    // picture only wraps the stb_image buffer without owning it, so the pixels must be cloned
    // before the free.
    cv::Mat copy = picture.clone();
    stbi_image_free(pixels);
    return copy;
}

const cv::Mat& BeautyReference::library_cube() {
    // Decoded once, on the first call. A failed decode is kept too, as an empty Mat.
    static const cv::Mat cube = decode_png_base64(FaceBeauty::kLookupCubePngBase64);
    return cube;
}

const cv::Mat& BeautyReference::library_gray() {
    static const cv::Mat gray = decode_png_base64(FaceBeauty::kGrayCurvePngBase64);
    return gray;
}

cv::Mat BeautyReference::swap_red_blue(const cv::Mat& picture) {
    cv::Mat out(picture.size(), CV_8UC3);
    for (int y = 0; y < picture.rows; ++y) {
        const uint8_t* in = picture.ptr<uint8_t>(y);
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < picture.cols; ++x) {
            o[3 * x] = in[3 * x + 2];
            o[3 * x + 1] = in[3 * x + 1];
            o[3 * x + 2] = in[3 * x];
        }
    }
    return out;
}

cv::Mat BeautyReference::yuv_to_rgb(const cv::Mat& y_plane, const cv::Mat& u_plane, const cv::Mat& v_plane) {
    const int width = y_plane.cols;
    const int height = y_plane.rows;
    cv::Mat out(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        uint8_t* o = out.ptr<uint8_t>(y);
        // Maps the centre of a luma pixel onto the chroma grid. With 480 rows over 240, y = 0
        // lands at -0.25 and y = 1 at 0.25; bilinear repeats the edge for the negative position.
        const float cy = (static_cast<float>(y) + 0.5f) * static_cast<float>(u_plane.rows) / height - 0.5f;
        for (int x = 0; x < width; ++x) {
            const float cx = (static_cast<float>(x) + 0.5f) * static_cast<float>(u_plane.cols) / width - 0.5f;
            const float luma = level(y_plane.at<uint8_t>(y, x)) - 16.0f / 255.0f;
            const float u = bilinear(u_plane, 0, cx, cy) - 0.5f;
            const float v = bilinear(v_plane, 0, cx, cy) - 0.5f;
            o[3 * x] = store(1.164f * luma + 1.792f * v);
            o[3 * x + 1] = store(1.164f * luma - 0.213f * u - 0.534f * v);
            o[3 * x + 2] = store(1.164f * luma + 2.114f * u);
        }
    }
    return out;
}

cv::Mat BeautyReference::rgb_to_yuv(const cv::Mat& rgb) {
    cv::Mat out(rgb.size(), CV_8UC3);
    for (int y = 0; y < rgb.rows; ++y) {
        const uint8_t* in = rgb.ptr<uint8_t>(y);
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const float r = level(in[3 * x]), g = level(in[3 * x + 1]), b = level(in[3 * x + 2]);
            o[3 * x] = store(0.183f * r + 0.614f * g + 0.062f * b + 16.0f / 255.0f);
            o[3 * x + 1] = store(-0.101f * r - 0.339f * g + 0.439f * b + 0.5f);
            o[3 * x + 2] = store(0.439f * r - 0.339f * g - 0.040f * b + 0.5f);
        }
    }
    return out;
}

cv::Mat BeautyReference::skin(const cv::Mat& rgb, float alpha) {
    const cv::Mat& cube = library_cube();
    const cv::Mat& gray = library_gray();
    // Levels and the tone curve depend on the channel value alone: one table, read like the 256 x 1
    // texture (linear between texel centres).
    std::array<std::array<float, 256>, 3> tone{};
    for (int channel = 0; channel < 3; ++channel) {
        for (int v = 0; v < 256; ++v) {
            // Stretches the levels so that 5 becomes 0 and 250 becomes 1; values outside that span
            // are clamped.
            const float c = std::clamp((level(static_cast<uint8_t>(v)) - kLevelBlack) * kLevelRangeInv, 0.0f, 1.0f);
            // Spreads 0..1 over 256 texels, less half a texel to hit their centres: c = 0 reads at
            // -0.5 and c = 1 at 255.5, both held by the edge clamp. The entry stays a float, so
            // the cube lookup starts from an unrounded tone.
            tone[channel][static_cast<size_t>(v)] = bilinear(gray, channel, c * 256.0f - 0.5f, 0.0f);
        }
    }
    cv::Mat out(rgb.size(), CV_8UC3);
    for (int y = 0; y < rgb.rows; ++y) {
        const uint8_t* in = rgb.ptr<uint8_t>(y);
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const float c[3] = {tone[0][in[3 * x]], tone[1][in[3 * x + 1]], tone[2][in[3 * x + 2]]};
            // Blue picks the slice of a 16-level cube laid out as 4 x 4 tiles of 16 x 16 texels.
            // Blue 0.5 gives b = 7.5: slice 7 at tile corner (48, 16) and slice 8 at (0, 32),
            // mixed half and half. For a whole b both slices coincide and f is 0.
            const float b = c[2] * 15.0f;
            const float slices[2] = {std::floor(b), std::ceil(b)};
            float graded[2][3];
            for (int s = 0; s < 2; ++s) {
                const int n = static_cast<int>(slices[s]);
                // Texel-space position inside the slice's tile: the tile corner plus 15 texels per unit.
                const float px = static_cast<float>((n % 4) * 16) + 15.0f * c[0];
                // Spanning 15 texels instead of 16 ends on the tile's last texel with fraction 0,
                // so the neighbouring tile, a different blue, adds nothing.
                const float py = static_cast<float>((n / 4) * 16) + 15.0f * c[1];
                for (int channel = 0; channel < 3; ++channel) graded[s][channel] = bilinear(cube, channel, px, py);
            }
            const float f = b - std::floor(b);
            for (int channel = 0; channel < 3; ++channel) {
                const float cube_colour = graded[0][channel] + (graded[1][channel] - graded[0][channel]) * f;
                // alpha blends from the toned colour, not from the input, so alpha 0 still applies
                // levels and tone curve. To leave a picture untouched, skin must be skipped, as
                // camera_chain_bgr does.
                o[3 * x + channel] = store(c[channel] + (cube_colour - c[channel]) * alpha);
            }
        }
    }
    return out;
}

cv::Mat BeautyReference::box_pass(const cv::Mat& picture, int radius, bool vertical) {
    cv::Mat out;
    const int taps = 2 * radius + 1;
    cv::blur(picture, out, vertical ? cv::Size(1, taps) : cv::Size(taps, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    return out;
}

cv::Mat BeautyReference::blur(const cv::Mat& picture, int radius) {
    // The first pass is rounded to 8 bits before the second reads it, so a single square box
    // filter could differ by a level.
    return box_pass(box_pass(picture, radius, true), radius, false);
}

cv::Mat BeautyReference::highpass(const cv::Mat& source, const cv::Mat& blurred) {
    cv::Mat out(source.size(), CV_8UC3);
    // One pointer walks all rows, so both inputs must be continuous three-channel Mats of equal
    // size; a region cut from a wider picture has gaps between rows.
    const int values = source.rows * source.cols * 3;
    const uint8_t* s = source.ptr<uint8_t>(0);
    const uint8_t* b = blurred.ptr<uint8_t>(0);
    uint8_t* o = out.ptr<uint8_t>(0);
    for (int i = 0; i < values; ++i) {
        const float d = level(s[i]) - level(b[i]);
        // Squaring drops the sign, so lighter and darker detail count alike. A difference of 10
        // levels is stored as 19, and from 37 levels on the result saturates at 255.
        o[i] = store(2.0f * d * d * kHighpassStrength);
    }
    return out;
}

cv::Mat BeautyReference::adjust(const cv::Mat& source, const cv::Mat& blurred, const cv::Mat& highpass_blurred,
                                float intensity) {
    cv::Mat out(source.size(), CV_8UC3);
    const int pixels = source.rows * source.cols;
    const uint8_t* s = source.ptr<uint8_t>(0);
    const uint8_t* b = blurred.ptr<uint8_t>(0);
    const uint8_t* h = highpass_blurred.ptr<uint8_t>(0);
    uint8_t* o = out.ptr<uint8_t>(0);
    for (int i = 0; i < pixels; ++i) {
        const int p = 3 * i;
        // Channel 2 gates the smoothing: at 51 or below in either picture the weight is 0, at 102
        // or above in both it is 1, with a straight ramp between.
        const float w = std::clamp((std::min(level(s[p + 2]), level(b[p + 2])) - 0.2f) * 5.0f, 0.0f, 1.0f);
        const float m = std::max({level(h[p]), level(h[p + 1]), level(h[p + 2])});
        // The bracket equals 0.2 / (m + 0.2): flat areas (m = 0) take the full blend, m = 0.2
        // takes half, and the strongest detail still takes a sixth.
        const float k = (1.0f - m / (m + 0.2f)) * w * intensity;
        for (int c = 0; c < 3; ++c) o[p + c] = store(level(s[p + c]) + (level(b[p + c]) - level(s[p + c])) * k);
    }
    return out;
}

cv::Mat BeautyReference::buffing(const cv::Mat& rgb, float intensity) {
    const cv::Mat blurred = blur(rgb, 5);
    // Blurring the detail map spreads it around each edge, so adjust also holds back on the pixels
    // next to it.
    const cv::Mat detail = blur(highpass(rgb, blurred), 2);
    return adjust(rgb, blurred, detail, intensity);
}

cv::Mat BeautyReference::sharpen(const cv::Mat& rgb, float sharpness) {
    const float s = std::clamp(sharpness, -4.0f, 4.0f);
    cv::Mat out(rgb.size(), CV_8UC3);
    for (int y = 0; y < rgb.rows; ++y) {
        const uint8_t* above = rgb.ptr<uint8_t>(std::min(y + 1, rgb.rows - 1));
        const uint8_t* row = rgb.ptr<uint8_t>(y);
        const uint8_t* below = rgb.ptr<uint8_t>(std::max(y - 1, 0));
        uint8_t* o = out.ptr<uint8_t>(y);
        for (int x = 0; x < rgb.cols; ++x) {
            const int l = 3 * std::max(x - 1, 0);
            const int r = 3 * std::min(x + 1, rgb.cols - 1);
            for (int c = 0; c < 3; ++c) {
                const float neighbours =
                    level(row[l + c]) + level(row[r + c]) + level(above[3 * x + c]) + level(below[3 * x + c]);
                // The weights sum to 1, so flat areas keep their value. With s = 0.5, a centre of
                // 100 among neighbours of 90 gives 300 - 180 = 120.
                o[3 * x + c] = store(level(row[3 * x + c]) * (1.0f + 4.0f * s) - s * neighbours);
            }
        }
    }
    return out;
}

cv::Mat BeautyReference::camera_chain_bgr(const cv::Mat& bgr, float degree, float sharpness) {
    cv::Mat picture = swap_red_blue(bgr);
    // skin runs first, so the smoothing and its blue gate see graded colours. A negative degree
    // also passes this test.
    if (std::fabs(degree) >= kStageThreshold) {
        picture = skin(picture, degree);
        picture = buffing(picture, degree);
    }
    if (std::fabs(sharpness) >= kStageThreshold) picture = sharpen(picture, sharpness);
    return swap_red_blue(picture);
}
