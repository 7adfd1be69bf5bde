#pragma once
// Pictures the face-beauty tests and benchmark make for themselves (CV_8UC3, red, green, blue).
#include <cstdint>
#include <opencv2/core.hpp>

class BeautyTestPictures {
public:
    // A head and shoulders: a skin-tone face with shading and sensor-like noise, dark hair, eyes and a
    // mouth with hard edges, in front of a cool background ramp.
    static cv::Mat portrait(int width, int height, uint32_t seed = 1);
    // Red along x, green along y, blue along the diagonal: every level of every channel.
    static cv::Mat ramps(int width, int height);
    // Noisy colours whose blue never exceeds `max_blue`.
    static cv::Mat low_blue(int width, int height, uint8_t max_blue, uint32_t seed = 1);
};
