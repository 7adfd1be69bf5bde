#include "RecognizerTestStrokes.h"

#include <algorithm>
#include <cmath>

namespace RecognizerTest {

namespace {

constexpr double kSpacing = 2.0;

Lyn::Plugin::RecognizerInput relativeToBox(std::vector<Vertex> points) {
    double x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (const Vertex& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Lyn::Plugin::RecognizerInput input;
    input.width = x1 - x0;
    input.height = y1 - y0;
    for (const Vertex& p : points) {
        input.points.push_back({p.x - x0, p.y - y0});
    }
    return input;
}

}  // namespace

Lyn::Plugin::RecognizerInput Polyline(const std::vector<Vertex>& vertices) {
    std::vector<Vertex> points;
    double carried = 0.0;  // distance into the current segment where the next sample lies
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const Vertex a = vertices[i];
        const Vertex b = vertices[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double d = carried;
        for (; d < length - 1e-9; d += kSpacing) {
            const double t = d / length;
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        carried = d - length;
    }
    points.push_back(vertices.back());
    return relativeToBox(points);
}

Lyn::Plugin::RecognizerInput Ellipse(double rx, double ry) {
    std::vector<Vertex> points;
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
