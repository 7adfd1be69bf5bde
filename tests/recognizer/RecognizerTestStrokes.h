#pragma once

// Strokes drawn by the tests: polylines sampled every 2 units, as the program samples a stroke.

#include <vector>

#include "Recognizer/IRecognizer.h"
#include "ShapeMath.h"

namespace RecognizerTest {

struct Vertex {
    double x;
    double y;
};

// The bounding box of some points.
struct Box {
    double x0, x1, y0, y1;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};
Box BoxOf(const std::vector<Vertex>& points);

// Points every 2 units along the polyline through the vertices, relative to the points' bounding box.
Lyn::Plugin::RecognizerInput Polyline(const std::vector<Vertex>& vertices);
// A closed ellipse of the given half axes, sampled every 2 units from its rightmost point.
Lyn::Plugin::RecognizerInput Ellipse(double rx, double ry);
// The stroke as the geometry takes it (coordinates truncated).
CShape::Params ToParams(const Lyn::Plugin::RecognizerInput& input);

}  // namespace RecognizerTest
