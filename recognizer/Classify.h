#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "ShapeMath.h"

// The classifier without a model: it loads nothing and leaves every stroke undecided.
class Classify {
public:
    int LoadModel(const std::string& /*dir*/) { return 0; }
    int Detect(const cv::Mat& /*raster*/) { return CShape::UNDECIDED; }
};
