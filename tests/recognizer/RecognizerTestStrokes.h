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

// Points every 2 units along the polyline through the vertices, relative to the points' bounding box.
Lyn::Plugin::RecognizerInput Polyline(const std::vector<Vertex>& vertices);
// A closed ellipse of the given half axes, sampled every 2 units from its rightmost point.
Lyn::Plugin::RecognizerInput Ellipse(double rx, double ry);
// The stroke as the geometry takes it (coordinates truncated).
CShape::Params ToParams(const Lyn::Plugin::RecognizerInput& input);

}  // namespace RecognizerTest
