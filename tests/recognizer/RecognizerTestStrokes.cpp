/*
 * Turns corner lists into evenly sampled strokes like those the recognizer receives. Polyline does
 * the sampling and moves the result to its bounding box; Ellipse feeds it a fine outline. ToParams
 * casts a finished stroke to the geometry's integers. Vertex lists must not be empty.
 */
#include "RecognizerTestStrokes.h"

#include <algorithm>
#include <cmath>

namespace RecognizerTest {

namespace {

constexpr double kSpacing = 2.0;

Lyn::Plugin::RecognizerInput relativeToBox(const std::vector<Vertex>& points) {
    const Box box = BoxOf(points);
    Lyn::Plugin::RecognizerInput input;
    input.width = box.width();
    input.height = box.height();
    for (const Vertex& p : points) {
        input.points.push_back({p.x - box.x0, p.y - box.y0});
    }
    return input;
}

}  // namespace

Box BoxOf(const std::vector<Vertex>& points) {
    // Starts from the first point, not zero, so a stroke far from the origin keeps its true box.
    Box box{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const Vertex& p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.x1 = std::max(box.x1, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

Lyn::Plugin::RecognizerInput Polyline(const std::vector<Vertex>& vertices) {
    std::vector<Vertex> points;
    double carried = 0.0;  // distance into the current segment where the next sample lies
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const Vertex a = vertices[i];
        const Vertex b = vertices[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double d = carried;
        // The margin stops rounding from sampling a corner twice. A zero-length segment skips the
        // loop, so nothing divides by zero.
        for (; d < length - 1e-9; d += kSpacing) {
            const double t = d / length;
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        // A segment of 5 is sampled at 0, 2 and 4; d stops at 6, so the next segment starts 1 in.
        carried = d - length;
    }
    points.push_back(vertices.back());
    return relativeToBox(points);
}

Lyn::Plugin::RecognizerInput Ellipse(double rx, double ry) {
    std::vector<Vertex> points;
    // At radius 150 each step is about 0.47 long, so the carried distance spans several steps per
    // sample.
    const int steps = 2000;
    std::vector<Vertex> dense;
    for (int k = 0; k <= steps; ++k) {
        const double t = 2.0 * 3.14159265358979 * k / steps;
        dense.push_back({rx * std::cos(t) + rx, ry * std::sin(t) + ry});
    }
    return Polyline(dense);
}

CShape::Params ToParams(const Lyn::Plugin::RecognizerInput& input) {
    CShape::Params params;
    for (const auto& p : input.points) {
        params.points.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
    }
    params.width = static_cast<int>(input.width);
    params.height = static_cast<int>(input.height);
    return params;
}

}  // namespace RecognizerTest
