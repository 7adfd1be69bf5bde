#include "RecognizerTestScribbles.h"

#include <algorithm>
#include <cmath>

namespace RecognizerTest {

namespace {

constexpr double kPi = 3.14159265358979;
// Strokes the program hands to the recognizer are 50 to 5000 units long; these stay well inside.
constexpr double kMinLength = 80.0;
constexpr double kMaxLength = 4500.0;
// Corner-cutting rounds that turn a scribble's random spots into a smooth line.
constexpr int kSmoothingRounds = 5;

Vertex rotated(Vertex p, double angle) {
    return {p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle)};
}

double pathLength(const std::vector<Vertex>& points) {
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return total;
}

// A smooth curve near the control points: corners cut off again and again (Chaikin), ends kept.
std::vector<Vertex> cutCorners(std::vector<Vertex> points) {
    for (int round = 0; round < kSmoothingRounds; ++round) {
        std::vector<Vertex> next{points.front()};
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vertex a = points[i];
            const Vertex b = points[i + 1];
            next.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        next.push_back(points.back());
        points.swap(next);
    }
    return points;
}

}  // namespace

const char* ScribbleDrawer::FamilyName(int family) {
    static const char* const kNames[kFamilyCount] = {"zig-zag", "hatching", "scribble",
                                                     "spiral",  "loops",    "handwriting"};
    return family >= 0 && family < kFamilyCount ? kNames[family] : "?";
}

std::vector<Vertex> ScribbleDrawer::Outline(int family) {
    std::vector<Vertex> v;
    switch (family) {
        case kZigZag: {
            // An open zig-zag of 8 to 10 legs, narrow or wide, in any direction.
            const int legs = Count(8, 10);
            const double advance = Between(0.05, 0.5);
            for (int k = 0; k <= legs; ++k) {
                v.push_back({k * advance + Between(-0.02, 0.02), (k % 2 == 0 ? 0.0 : 1.0) + Between(-0.08, 0.08)});
            }
            break;
        }
        case kHatching: {
            // Shading: parallel lines drawn back and forth without lifting the pen.
            const int lines = Count(4, 12);
            const double gap = Between(0.03, 0.15);
            const double tilt = Between(-0.3, 0.3);
            for (int k = 0; k < lines; ++k) {
                const double y = k * gap;
                const double x0 = Between(-0.05, 0.05);
                const double x1 = 1.0 + Between(-0.08, 0.05);
                if (k % 2 == 0) {
                    v.push_back({x0, y});
                    v.push_back({x1, y + tilt});
                } else {
                    v.push_back({x1, y + tilt});
                    v.push_back({x0, y});
                }
            }
            break;
        }
        case kScribble: {
            // Aimless ink: a smooth line wandering between random spots.
            std::vector<Vertex> spots;
            const int count = Count(8, 22);
            for (int k = 0; k < count; ++k) {
                spots.push_back({Between(0.0, 1.0), Between(0.0, 1.0)});
            }
            v = cutCorners(spots);
            break;
        }
        case kSpiral: {
            const double turns = Between(1.6, 4.0);
            const double inner = Between(0.0, 0.12);
            const double squash = Between(0.6, 1.0);
            const double end = turns * 2 * kPi;
            const int steps = static_cast<int>(turns * 90);
            for (int k = 0; k <= steps; ++k) {
                const double a = end * k / steps;
                const double r = inner + (1.0 - inner) * a / end;
                v.push_back({r * std::cos(a), squash * r * std::sin(a)});
            }
            if (Count(0, 1) == 1) {
                std::reverse(v.begin(), v.end());
            }
            break;
        }
        case kLoops: {
            // A row of loops, as when practising a cursive "l" or "e".
            const int loops = Count(3, 8);
            const double reach = Between(1.4, 3.0);
            const double height = Between(0.5, 1.6);
            const int steps = loops * 72;
            for (int k = 0; k <= steps; ++k) {
                const double t = 2 * kPi * loops * k / steps;
                v.push_back({t - reach * std::sin(t), -height * reach * std::cos(t)});
            }
            break;
        }
        case kHandwriting:
        default: {
            // Letter-like pieces along a base line: arches, cups, small loops and tall loops.
            const int letters = Count(4, 9);
            double x = 0.0;
            v.push_back({0.0, 0.0});
            for (int k = 0; k < letters; ++k) {
                const double w = Between(0.4, 0.9);
                const int piece = Count(0, 3);
                const int steps = 40;
                for (int s = 1; s <= steps; ++s) {
                    const double u = static_cast<double>(s) / steps;
                    Vertex p{};
                    if (piece == 0) {  // arch, as in "n"
                        p = {x + w * u, -std::sin(kPi * u)};
                    } else if (piece == 1) {  // cup, as in "u"
                        p = {x + w * u, -std::cos(kPi * u) * std::cos(kPi * u)};
                    } else if (piece == 2) {  // small loop, as in "e"
                        const double a = 2 * kPi * u;
                        p = {x + w * u + 0.25 * w * std::sin(a), -0.5 + 0.5 * std::cos(a)};
                    } else {  // tall loop, as in "l"
                        const double a = 2 * kPi * u;
                        p = {x + w * u + 0.3 * w * std::sin(a), -1.2 + 1.2 * std::cos(a)};
                    }
                    v.push_back(p);
                }
                x += w;
            }
            break;
        }
    }
    const double turn = Between(0.0, 2 * kPi);
    for (Vertex& p : v) {
        p = rotated(p, turn);
    }
    return v;
}

std::vector<Vertex> ScribbleDrawer::Shaky(const std::vector<Vertex>& ideal, double size) {
    std::normal_distribution<double> jitter(0.0, Between(0.2, 0.8));
    const double driftX = Between(0.0, 0.015) * size;
    const double driftY = Between(0.0, 0.015) * size;
    const double waves = Between(0.5, 3.0);
    const double phase = Between(0.0, 2 * kPi);
    std::vector<Vertex> out;
    out.reserve(ideal.size());
    for (size_t i = 0; i < ideal.size(); ++i) {
        const double along = static_cast<double>(i) / std::max<size_t>(1, ideal.size() - 1);
        out.push_back({ideal[i].x + driftX * std::sin(2 * kPi * waves * along + phase) + jitter(m_random),
                       ideal[i].y + driftY * std::cos(2 * kPi * waves * along + phase) + jitter(m_random)});
    }
    return out;
}

Lyn::Plugin::RecognizerInput ScribbleDrawer::Draw(int family) {
    std::vector<Vertex> v = Outline(family);
    const Box box = BoxOf(v);
    double size = std::exp(Between(std::log(80.0), std::log(700.0)));
    double scale = size / std::max(box.width(), box.height());
    // Long strokes (dense hatching, many loops) are drawn smaller so they stay within what the program sends.
    const double length = pathLength(v) * scale;
    if (length > kMaxLength) {
        scale *= kMaxLength / length;
    } else if (length < kMinLength) {
        scale *= kMinLength / length;
    }
    size = std::max(box.width(), box.height()) * scale;
    for (Vertex& p : v) {
        p = {(p.x - box.x0) * scale, (p.y - box.y0) * scale};
    }
    return Polyline(Shaky(v, size));
}

}  // namespace RecognizerTest
