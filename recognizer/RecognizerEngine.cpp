/*
 * Turns a program stroke into integer geometry input, runs the recognition on it and translates
 * the resulting class code into a board shape kind with its points. A stroke that is refused, a
 * recognition that throws and a result that does not fit its kind all end as "no shape" with a
 * true return, so callers must look at the kind and not just at the return value.
 */
#include "RecognizerEngine.h"

#include <cmath>

#include "ShapeMathLimits.h"

namespace Lyn {
namespace Plugin {

namespace {

// Board shape type codes.
constexpr int kKindNone = -1;
constexpr int kKindLine = 1;
constexpr int kKindArrow = 2;
constexpr int kKindCircle = 3;
constexpr int kKindRectangle = 4;
constexpr int kKindClosedPolyline = 51;
constexpr int kKindOpenPolyline = 52;

// What one class code becomes: the board kind, and the conditions its points must meet before the
// kind is reported.
struct KindOfClass {
    int kind;
    std::size_t points;
    bool secondBelowRight;  // the second point must lie strictly right of and below the first
};

// Indexed by class code 0..8; later codes give no shape.
constexpr KindOfClass kKindOfClass[] = {
    {kKindLine, 2, false},            // 0 line
    {kKindArrow, 2, false},           // 1 arrow
    {kKindOpenPolyline, 3, false},    // 2 open angle
    {kKindClosedPolyline, 3, false},  // 3 triangle
    {kKindRectangle, 2, true},        // 4 upright rectangle
    {kKindClosedPolyline, 4, false},  // 5 turned rectangle
    {kKindClosedPolyline, 4, false},  // 6 quadrilateral
    {kKindCircle, 2, true},           // 7 circle
    {kKindCircle, 2, true},           // 8 ellipse
};

// Converting a double beyond int's range is undefined in C++, so toParams sends each value through
// here before casting it.
bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= CShape::Limits::kMaxCoordinate; }

}  // namespace

RecognizerEngine::RecognizerEngine() : m_recognition(std::make_unique<Recognition>()) {}

RecognizerEngine::~RecognizerEngine() = default;

bool RecognizerEngine::init(const std::string& model_dir) { return m_recognition && m_recognition->init(model_dir); }

void RecognizerEngine::uninit() {
    if (m_recognition) {
        // The Recognition object stays but is emptied, so a later init returns false while execute
        // still returns true.
        m_recognition->destory();
    }
}

bool RecognizerEngine::toParams(const RecognizerInput& input, CShape::Params& params) {
    params = CShape::Params();
    if (input.points.size() < static_cast<std::size_t>(CShape::Limits::kMinStrokePoints) || !usable(input.width) ||
        !usable(input.height) || input.width < 0.0 || input.height < 0.0) {
        return false;
    }
    params.points.reserve(input.points.size());
    for (const RecognizerPoint& p : input.points) {
        if (!usable(p.x) || !usable(p.y)) {
            // Drops the points converted so far; a refused stroke leaves the parameters at their
            // defaults.
            params = CShape::Params();
            return false;
        }
        // 12.9 becomes 12 and -0.5 becomes 0.
        params.points.push_back(CShape::MPoint{static_cast<int>(p.x), static_cast<int>(p.y)});
    }
    params.width = static_cast<int>(input.width);
    params.height = static_cast<int>(input.height);
    return true;
}

void RecognizerEngine::toOutput(const CShape::Result& result, RecognizerOutput& output) {
    output.kind = kKindNone;
    const int code = static_cast<int>(result.type);
    // The range check keeps the table lookup below within its nine entries.
    if (code < 0 || code >= static_cast<int>(sizeof(kKindOfClass) / sizeof(kKindOfClass[0]))) {
        return;
    }
    const KindOfClass& rule = kKindOfClass[code];
    if (result.points.size() != rule.points) {
        return;
    }
    // Two corners (10, 10) and (50, 10) span no height and give no shape; (10, 10) and (50, 40)
    // pass. The point count was checked above, so both indexes exist.
    if (rule.secondBelowRight &&
        !(result.points[1].x > result.points[0].x && result.points[1].y > result.points[0].y)) {
        return;
    }
    output.kind = rule.kind;
    for (const CShape::MPoint& p : result.points) {
        output.points.push_back(RecognizerPoint{static_cast<double>(p.x), static_cast<double>(p.y)});
    }
}

bool RecognizerEngine::execute(const RecognizerInput& input, RecognizerOutput& output) {
    if (!m_recognition) {
        return false;
    }
    // Set before the first early return, so each true return carries a defined kind.
    output.kind = kKindNone;
    CShape::Params params;
    if (!toParams(input, params)) {
        return true;
    }
    CShape::Result result;
    try {
        m_recognition->recognition(params, result);
    } catch (...) {
        // Nothing may cross the plug-in border; a failed recognition is simply no shape.
        return true;
    }
    toOutput(result, output);
    return true;
}

}  // namespace Plugin
}  // namespace Lyn
