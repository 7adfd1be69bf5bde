#pragma once

// Joins the stroke geometry and the model-based classifier into one recognition step.

#include <memory>
#include <string>

#include "ShapeClassifyTFlite.h"
#include "ShapeMath.h"

class Recognition {
public:
    Recognition();
    ~Recognition();
    Recognition(const Recognition&) = delete;
    Recognition& operator=(const Recognition&) = delete;

    // True exactly when the classifier's model loaded.
    bool init(const std::string& model_dir);
    // Always 1; without geometry or classifier (after destory) the result is undecided.
    int recognition(const CShape::Params& params, CShape::Result& result);
    void destory();

private:
    std::unique_ptr<Shape> m_shape;
    std::unique_ptr<ShapeClassifyTFlite> m_classify;
};
