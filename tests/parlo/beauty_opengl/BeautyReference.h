#pragma once
// A CPU reference of the face-beauty stages, written from their formulas: plain C++ per pixel and
// OpenCV box filters for the blurs. Each stage reads and writes 8-bit pictures, as the GL stages read
// and write 8-bit textures, so the two can be compared level by level. Pictures are CV_8UC3 in the
// channel order the stage sees (red, green, blue), or CV_8UC1 planes.
#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

class BeautyReference {
public:
    // How far a GL stage may stray from this reference, in levels of a channel: one pass only by the
    // rounding of its sampler and its 8-bit store; a stage of several passes or lookups a little more; a
    // chain of stages compounds that.
    static constexpr double kPassTolerance = 1.0;
    static constexpr double kStageTolerance = 2.0;
    static constexpr double kChainTolerance = 4.0;
    // Chroma is the one input read between texel centres (a half-size plane); the sampler filters it at
    // 8-bit precision, and U enters blue with a gain of 2.114, so its rounding can show as one level more.
    static constexpr double kChromaTolerance = 3.0;

    // The largest difference of any channel of any pixel.
    static double max_difference(const cv::Mat& a, const cv::Mat& b);

    // The tone curve, straight from its lift table.
    static std::array<uint8_t, 256> gray_curve();
    // Decodes Base64 PNG text to a CV_8UC3/CV_8UC4 picture in stored channel order; empty on failure.
    static cv::Mat decode_png_base64(const char* text);
    // The colour cube and tone curve the library carries, decoded as above (RGBA).
    static const cv::Mat& library_cube();
    static const cv::Mat& library_gray();

    static cv::Mat swap_red_blue(const cv::Mat& picture);
    // Video-range BT.601 planes to RGB; chroma sampled bilinearly at each pixel's centre, as a linear
    // texture lookup does.
    static cv::Mat yuv_to_rgb(const cv::Mat& y, const cv::Mat& u, const cv::Mat& v);
    // RGB to a three-channel (Y, U, V) picture of the same size.
    static cv::Mat rgb_to_yuv(const cv::Mat& rgb);

    static cv::Mat skin(const cv::Mat& rgb, float alpha);
    // One box pass of 2 x radius + 1 taps along one axis, edges repeated.
    static cv::Mat box_pass(const cv::Mat& picture, int radius, bool vertical);
    static cv::Mat blur(const cv::Mat& picture, int radius);
    static cv::Mat highpass(const cv::Mat& source, const cv::Mat& blurred);
    static cv::Mat adjust(const cv::Mat& source, const cv::Mat& blurred, const cv::Mat& highpass_blurred,
                          float intensity);
    static cv::Mat buffing(const cv::Mat& rgb, float intensity);
    static cv::Mat sharpen(const cv::Mat& rgb, float sharpness);

    // What the camera asks of the pipeline on a B, G, R picture: skin and smoothing at `degree`,
    // sharpening at `sharpness`, each skipped below the stage threshold.
    static cv::Mat camera_chain_bgr(const cv::Mat& bgr, float degree, float sharpness);
};
