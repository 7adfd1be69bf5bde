#pragma once

// Makes hand-drawn-looking strokes of the closed shapes the recognizer's model tells apart, and of the ink
// that is no shape at all (zig-zags, hatching, scribble, spirals, loops, handwriting), sampled the way the
// program hands strokes to the plug-in (a point every 2 units along the stroke, relative to the stroke's
// bounding box). The same seed gives the same strokes on every machine.

#include <cstdint>
#include <vector>

#include "Recognizer/IRecognizer.h"

namespace ShapeTrainer {

// The model's output indexes.
enum ShapeLabel : int {
    kTriangle = 0,
    kUprightRectangle = 1,
    kQuadrilateral = 2,  // turned rectangles, diamonds, parallelograms, trapezoids, other quadrilaterals
    kRound = 3,          // circles and ellipses
    kStar = 4,
    kHeart = 5,
    kFigureEight = 6,
    // Open ink that would otherwise be taken for a filled box or a closed polyline: the model learns to
    // answer these with a class that decides nothing, so the user's strokes stay as drawn.
    kZigZag = 7,
    kHatching = 8,
    kScribble = 9,
    kSpiral = 10,
    kLoops = 11,
    kHandwriting = 12,
    kLabelCount = 13,
};

// The labels the geometry turns into a board shape: the first four. Every later one is no shape.
constexpr int kShapeLabelCount = 4;
// The first label of the open "no shape" ink.
constexpr int kFirstOpenLabel = kZigZag;

const char* LabelName(int label);

struct GeneratedStroke {
    int label = 0;
    Lyn::Plugin::RecognizerInput input;
};

class ShapeStrokeGenerator {
public:
    explicit ShapeStrokeGenerator(std::uint64_t seed);

    GeneratedStroke Generate(int label);

    // The spacing of the program's samples along a stroke, units.
    static constexpr double kSampleSpacing = 2.0;
    // The program recognises strokes of this length only, units.
    static constexpr double kMinStrokeLength = 50.0;
    static constexpr double kMaxStrokeLength = 5000.0;

    struct Vec {
        double x;
        double y;
    };

private:
    struct Outline {
        std::vector<Vec> points;    // closed loop, the first point is where the pen lands
        std::vector<bool> corners;  // per point: a sharp corner where the hand slows down
        bool polygon = false;
        bool open = false;  // drawn once from the first point to the last, never closed
    };

    Outline MakeOutline(int label);
    Outline Polygon(std::vector<Vec> vertices);
    Outline Curve(const std::vector<Vec>& points, const std::vector<bool>& corners);
    Outline OpenInk(int label);
    // A smooth open curve through the control points.
    static std::vector<Vec> Through(const std::vector<Vec>& controls);
    bool Draw(const Outline& outline, int label, double overshootMin, double overshootMax, GeneratedStroke& out);

    double Uniform(double a, double b);
    double Gauss();
    bool Chance(double p);
    int Pick(int count);

    std::uint64_t m_state[4];
};

}  // namespace ShapeTrainer
