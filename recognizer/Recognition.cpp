/*
 * Lets the stroke geometry decide first and asks the model about strokes it leaves undecided,
 * giving it the geometry's raster.
 */
#include "Recognition.h"

#include "ShapeMathLimits.h"

Recognition::Recognition() : m_shape(std::make_unique<Shape>()), m_classify(std::make_unique<ShapeClassifyTFlite>()) {}

Recognition::~Recognition() = default;

bool Recognition::init(const std::string& model_dir) { return m_classify && m_classify->LoadModel(model_dir) == 1; }

int Recognition::recognition(const CShape::Params& params, CShape::Result& result) {
    result = CShape::Result();
    if (!m_shape || !m_classify) {
        return 1;
    }
    int code = m_shape->classify(params);
    if (code == CShape::UNDECIDED) {
        code = m_classify->Detect(m_shape->raster());
        if (code == CShape::CIRCLE) {
            // The model's circle answer covers ellipses too; the geometry's ratio tells them
            // apart, and a ratio equal to the limit gives an ellipse.
            code = m_shape->get_ratio() > CShape::Limits::kCircleRatio ? CShape::CIRCLE : CShape::ELLIPSE;
            m_shape->get_response(static_cast<CShape::DTYPE>(code), result);
            return 1;
        }
    }
    if (code == CShape::TURNED_RECT) {
        // Applies to a turned rectangle from either source; get_rect's return value replaces the
        // code.
        code = m_shape->get_rect();
    }
    m_shape->get_response(static_cast<CShape::DTYPE>(code), result);
    return 1;
}

void Recognition::destory() {
    m_shape.reset();
    m_classify.reset();
}
