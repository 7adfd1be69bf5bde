#pragma once

// Decides the class of a stroke that the geometry leaves undecided, by running the model "shape.tflite"
// of the model directory on the stroke's raster. Failures are written to standard output and answered
// with 0 (loading) or 12 (detection); nothing is thrown.

#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "Classify.h"

class ShapeClassifyTFlite : public Classify {
public:
    // File name of the model inside the model directory.
    static constexpr const char* kModelFileName = "shape.tflite";
    // A score must be above this for its class to be taken.
    static constexpr float kScoreThreshold = 0.5f;
    // The model's output indexes 0..6 as class codes; later indexes decide nothing.
    static constexpr int kClassOfScore[] = {CShape::TRIANGLE, CShape::UPRIGHT_RECT, CShape::TURNED_RECT, CShape::CIRCLE,
                                            CShape::EXTRA_9,  CShape::EXTRA_10,     CShape::EXTRA_11};
    static constexpr int kMappedScores = 7;

    ShapeClassifyTFlite();
    ~ShapeClassifyTFlite();
    ShapeClassifyTFlite(const ShapeClassifyTFlite&) = delete;
    ShapeClassifyTFlite& operator=(const ShapeClassifyTFlite&) = delete;

    // 1 when the model of dir loaded, else 0.
    int LoadModel(const std::string& dir);
    // A class code of the stroke geometry for the raster.
    int Detect(const cv::Mat& raster);

    // The model input made from a raster: resized to width x height, red-green-blue, each sample divided
    // by 255 in 8-bit arithmetic (so 0 or 1). The trainer prepares its samples with this very function.
    static cv::Mat PrepareInput(const cv::Mat& raster, int width, int height);
    // The class of a score list by the first-above-threshold rule.
    static int ClassOfScores(const float* scores, int count, float threshold);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
