/*
 * Makes synthetic pen strokes for a given label by building an ideal outline and then imitating
 * the hand and the sampling that would record it. Generate asks MakeOutline for a path, which
 * comes from Polygon, Curve or OpenInk in arbitrary units, and passes it to Draw, which scales it,
 * disturbs it and resamples it at an even spacing. When the length falls outside the allowed
 * range, Draw refuses and Generate starts again with a new outline. An outline carries its points
 * and a parallel list of corner flags, which must stay equally long because Draw slows the pen at
 * flagged points. All randomness comes from m_state through Uniform, so adding, removing or
 * reordering a draw changes the strokes that follow.
 */
#include "ShapeStrokeGenerator.h"

#include <algorithm>
#include <cmath>

namespace ShapeTrainer {

namespace {

using Vec = ShapeStrokeGenerator::Vec;

constexpr double kPi = 3.14159265358979323846;

// How the strokes vary. Sizes are the larger side of the shape's box, in board units (a page is 1920 wide).
constexpr double kMinShapeSize = 70.0;
// Draw picks sizes evenly on a log scale between the two limits, so about half the shapes are
// smaller than 237, the root of 70 * 800.
constexpr double kMaxShapeSize = 800.0;
constexpr double kVertexJitter = 0.03;       // of the shape size, standard deviation
// Two neighbouring corners together use at most 16 % of the edge between them, so their roundings
// cannot meet.
constexpr double kMaxCornerRounding = 0.08;  // of the shorter neighbouring edge
// With three terms for each axis, the wobble shifts a point by at most 3.6 % of the shape size
// along x or y.
constexpr double kMaxWobble = 0.012;         // amplitude of each slow wobble, of the shape size
constexpr int kWobbleTerms = 3;
constexpr double kMinStrokeSeconds = 0.6;  // a shape takes about this long to draw, whatever its size
constexpr double kMaxStrokeSeconds = 2.5;
constexpr double kCornerSlowdown = 0.3;  // speed at a corner, of the top speed
constexpr double kCornerRamp = 0.12;     // of the shape size: distance over which the hand slows
constexpr double kMinSampleRate = 60.0;  // pen or mouse samples per second
constexpr double kMaxSampleRate = 200.0;
// Tremor is in board units and does not grow with the shape, so small shapes come out relatively
// shakier than large ones.
constexpr double kMinTremor = 0.2;  // hand tremor on each raw sample, units
constexpr double kMaxTremor = 1.0;
constexpr double kTailChance = 0.15;  // a small flick where the pen lifts
constexpr double kMaxTail = 0.04;     // of the shape size
// For a shape of size 500 this gives a point about every 2 units.
constexpr double kDenseStep = 0.004;  // spacing of the ideal outline, of the shape size

Vec add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec mul(Vec a, double s) { return {a.x * s, a.y * s}; }
double len(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }
Vec lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// Turns about the origin, not the shape's centre. The shift this causes does not matter for
// outlines, as Draw moves their box to the origin anyway.
Vec rotate(Vec a, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
// Takes degrees and returns radians.
double deg(double d) { return d * kPi / 180.0; }

// True when every inner angle of the polygon lies between lo and hi degrees.
bool cornersBetween(const std::vector<Vec>& v, double lo, double hi) {
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec a = sub(v[(i + n - 1) % n], v[i]);
        const Vec b = sub(v[(i + 1) % n], v[i]);
        // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN; the clamp
        // prevents that. Neighbouring corners are expected to differ, as their distances are
        // divisors here.
        const double angle = std::acos(std::max(-1.0, std::min(1.0, (a.x * b.x + a.y * b.y) / (len(a) * len(b)))));
        if (angle < deg(lo) || angle > deg(hi)) {
            return false;
        }
    }
    return true;
}

// Arc-length positions of a polyline's points.
std::vector<double> arcLengths(const std::vector<Vec>& pts) {
    // The result has one entry for each point, starts at 0 and never decreases; its last entry is
    // the total length. Callers read that last entry, so they need at least one point.
    std::vector<double> s(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i) {
        s[i] = s[i - 1] + len(sub(pts[i], pts[i - 1]));
    }
    return s;
}

// The point at arc length d of a polyline (clamped to its ends).
Vec pointAt(const std::vector<Vec>& pts, const std::vector<double>& s, double d) {
    // The two early returns also guard the search below: with d strictly between 0 and the total,
    // the index it finds lies between 1 and the last point.
    if (d <= 0.0) {
        return pts.front();
    }
    if (d >= s.back()) {
        return pts.back();
    }
    // Finds the first point beyond d, which also steps over points that coincide. With s = {0, 3,
    // 7} and d = 4 it gives i = 2 and t = 0.25, a quarter of the way along the second segment.
    const size_t i = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), d) - s.begin());
    const double segment = s[i] - s[i - 1];
    const double t = segment > 0.0 ? (d - s[i - 1]) / segment : 0.0;
    return lerp(pts[i - 1], pts[i], t);
}

}  // namespace

// Returns string literals, so the caller must not free them. A label outside the list gives
// "unknown".
const char* LabelName(int label) {
    switch (label) {
        case kTriangle:
            return "triangle";
        case kUprightRectangle:
            return "upright rectangle";
        case kQuadrilateral:
            return "quadrilateral";
        case kRound:
            return "circle or ellipse";
        case kStar:
            return "star";
        case kHeart:
            return "heart";
        case kFigureEight:
            return "figure eight";
        case kZigZag:
            return "zig-zag";
        case kHatching:
            return "hatching";
        case kScribble:
            return "scribble";
        case kSpiral:
            return "spiral";
        case kLoops:
            return "loops";
        case kHandwriting:
            return "handwriting";
        default:
            return "unknown";
    }
}

ShapeStrokeGenerator::ShapeStrokeGenerator(std::uint64_t seed) {
    // splitmix64 spreads the seed over the xoshiro256** state.
    std::uint64_t z = seed;
    for (std::uint64_t& word : m_state) {
        // z takes a new value for each word and the mixing is one-to-one, so the words all differ,
        // even for seed 0. That matters because xoshiro would stay at zero for good if its whole
        // state were zero.
        z += 0x9E3779B97F4A7C15ull;
        std::uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        word = x ^ (x >> 31);
    }
}

// Advances the generator by one step and maps the result onto a to b. The output and t are both
// taken from m_state[1] before the lines below change it, and the order of those updates is part
// of the algorithm.
double ShapeStrokeGenerator::Uniform(double a, double b) {
    const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The unit
    // value can be 0 but stays below 1.
    const double unit = static_cast<double>(result >> 11) * (1.0 / 9007199254740992.0);
    return a + (b - a) * unit;
}

// Box-Muller: two uniform draws give one normal value with mean 0 and deviation 1. The sine
// partner is dropped, so nothing is carried over between calls.
double ShapeStrokeGenerator::Gauss() {
    // The floor keeps log away from 0, where it is infinite. It also bounds the result to about
    // 7.4 either way.
    const double u1 = std::max(Uniform(0.0, 1.0), 1e-12);
    const double u2 = Uniform(0.0, 1.0);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

// Uses one draw whatever p is. The draw is below 1, so a p of 1 is always true and a p of 0 never.
bool ShapeStrokeGenerator::Chance(double p) { return Uniform(0.0, 1.0) < p; }

// Gives 0 to count - 1 for a count of at least 1. The min covers the case where scaling rounds the
// draw up to count itself.
int ShapeStrokeGenerator::Pick(int count) {
    return std::min(count - 1, static_cast<int>(Uniform(0.0, static_cast<double>(count))));
}

// Turns a list of corners into one closed lap as a person might draw it. The corners are taken by
// value because they are jittered and reordered here. They may describe crossing lines, as the
// pentagram does, since only their order is used.
ShapeStrokeGenerator::Outline ShapeStrokeGenerator::Polygon(std::vector<Vec> v) {
    const size_t n = v.size();
    // The size the jitter is measured against.
    double minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (const Vec& p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Measured before any corner moves, so the same jitter scale applies to all of them.
    const double size = std::max(maxX - minX, maxY - minY);
    for (Vec& p : v) {
        p = add(p, {Gauss() * kVertexJitter * size, Gauss() * kVertexJitter * size});
    }
    // Most people start a polygon at a corner; some start along an edge.
    const size_t first = static_cast<size_t>(Pick(static_cast<int>(n)));
    std::rotate(v.begin(), v.begin() + static_cast<long>(first), v.end());
    if (Chance(0.5)) {
        // Leaves the first corner in place and flips the rest, which changes the direction but not
        // the start: A B C D becomes A D C B.
        std::reverse(v.begin() + 1, v.end());
    }
    const bool startOnEdge = Chance(0.12);
    // Half the polygons keep sharp corners. The others use one rounding fraction for all their
    // corners, which emitCorner applies to each corner's shorter edge.
    const double rounding = Chance(0.5) ? Uniform(0.0, kMaxCornerRounding) : 0.0;

    Outline out;
    out.polygon = true;
    std::vector<Vec> loop;
    std::vector<bool> corner;
    const auto emitCorner = [&](size_t i) {
        const Vec prev = v[(i + n - 1) % n];
        const Vec here = v[i];
        const Vec next = v[(i + 1) % n];
        // With edges of 100 and 60 and a fraction of 0.08, the rounding starts 4.8 from the corner
        // on both sides. A zero r takes the sharp branch, so the divisions by edge length below
        // are never reached with a zero edge.
        const double r = rounding * std::min(len(sub(here, prev)), len(sub(next, here)));
        if (r <= 0.0) {
            loop.push_back(here);
            corner.push_back(true);
            return;
        }
        const Vec a = add(here, mul(sub(prev, here), r / len(sub(prev, here))));
        const Vec b = add(here, mul(sub(next, here), r / len(sub(next, here))));
        // Seven points of a quadratic Bezier curve from a to b, with the true corner as its
        // control point. The curve passes inside the corner without touching it.
        for (int k = 0; k <= 6; ++k) {
            const double t = k / 6.0;
            const Vec q = add(add(mul(a, (1 - t) * (1 - t)), mul(here, 2 * t * (1 - t))), mul(b, t * t));
            loop.push_back(q);
            // Only the middle point is flagged, so Draw sees one corner here and not seven.
            corner.push_back(k == 3);
        }
    };
    if (startOnEdge) {
        const double t = Uniform(0.2, 0.8);
        const Vec start = lerp(v[0], v[1], t);
        loop.push_back(start);
        corner.push_back(false);
        // Starting between corners 0 and 1, the pen visits 1, 2 and so on, and corner 0 last,
        // before returning to the start. A triangle gives start, 1, 2, 0, start.
        for (size_t k = 1; k <= n; ++k) {
            emitCorner(k % n);
        }
        loop.push_back(start);
        corner.push_back(false);
    } else {
        // The corner where the pen starts and ends is left unrounded, since the two ends of the
        // stroke meet there.
        loop.push_back(v[0]);
        corner.push_back(true);
        for (size_t k = 1; k < n; ++k) {
            emitCorner(k);
        }
        loop.push_back(v[0]);
        corner.push_back(true);
    }
    out.points = loop;
    out.corners = corner;
    return out;
}

// Expects the first point not to be repeated at the end; the result repeats it, so n points become
// n + 1 and the lap is closed.
ShapeStrokeGenerator::Outline ShapeStrokeGenerator::Curve(const std::vector<Vec>& points,
                                                          const std::vector<bool>& corners) {
    // A closed curve given once round; the pen lands anywhere on it and goes either way.
    const size_t n = points.size();
    const size_t first = static_cast<size_t>(Pick(static_cast<int>(n)));
    const bool reverse = Chance(0.5);
    Outline out;
    for (size_t k = 0; k <= n; ++k) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. With n =
        // 360 and first = 10, the reversed walk goes 10, 9, ... 0, 359 and ends on 10 again.
        const size_t i = reverse ? (first + n - (k % n)) % n : (first + k) % n;
        out.points.push_back(points[i]);
        out.corners.push_back(corners[i]);
    }
    return out;
}

// The curve passes through each control point, and the end points stand in for their missing outer
// neighbours. It needs at least one point; six controls give 5 * 24 + 1 = 121 points.
std::vector<Vec> ShapeStrokeGenerator::Through(const std::vector<Vec>& c) {
    // Centripetal-free uniform Catmull-Rom: good enough for a hand's wandering line.
    constexpr int kSteps = 24;
    std::vector<Vec> out;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const Vec p0 = c[i == 0 ? 0 : i - 1];
        const Vec p1 = c[i];
        const Vec p2 = c[i + 1];
        const Vec p3 = c[std::min(c.size() - 1, i + 2)];
        // Stops short of t = 1, because the next segment begins with that same point. The last
        // control point therefore has to be added after the loop.
        for (int k = 0; k < kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps;
            const auto blend = [t](double a, double b, double d, double e) {
                return 0.5 * (2 * b + (d - a) * t + (2 * a - 5 * b + 4 * d - e) * t * t +
                              (3 * b - a - 3 * d + e) * t * t * t);
            };
            out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(c.back());
    return out;
}

// Builds strokes that do not close. Setting open makes Draw follow the path once from end to end,
// without the overlap or gap given to closed shapes.
ShapeStrokeGenerator::Outline ShapeStrokeGenerator::OpenInk(int label) {
    Outline out;
    out.open = true;
    std::vector<Vec>& v = out.points;
    std::vector<bool>& corner = out.corners;
    // These two helpers are how points are added below; each extends both lists, which keeps the
    // flags in step with the points. A sharp point makes the pen slow down, a smooth one does not.
    const auto sharp = [&](Vec p) {
        v.push_back(p);
        corner.push_back(true);
    };
    const auto smooth = [&](Vec p) {
        v.push_back(p);
        corner.push_back(false);
    };
    switch (label) {
        case kZigZag: {
            // Back and forth between two rails, from a few legs to many, tight or spread out.
            const int legs = 4 + Pick(11);
            // Drawn on a log scale so that tight and wide zig-zags both turn up often: half the
            // values lie below about 0.17.
            const double advance = std::exp(Uniform(std::log(0.04), std::log(0.7)));
            const double lean = Uniform(-0.4, 0.4);
            for (int k = 0; k <= legs; ++k) {
                const double high = (k % 2 == 0 ? 0.0 : 1.0) + Gauss() * 0.06;
                // The lean shifts points on the upper rail sideways and leaves the lower ones,
                // which slants the whole pattern.
                sharp({k * advance + lean * high + Gauss() * 0.02, high});
            }
            break;
        }
        case kHatching: {
            // Shading without lifting the pen: parallel lines, turned at each end with a sharp or a round turn.
            const int lines = 3 + Pick(12);
            const double gap = std::exp(Uniform(std::log(0.02), std::log(0.2)));
            const double slant = Uniform(-0.35, 0.35);
            const bool round = Chance(0.4);
            for (int k = 0; k < lines; ++k) {
                const double y = k * gap;
                const double a = Uniform(-0.06, 0.06);
                const double b = 1.0 + Uniform(-0.1, 0.04);
                const Vec left{a, y};
                const Vec right{b, y + slant};
                // Even lines run left to right and odd ones back, so the short link from one
                // line's end to the next line's start forms the turn.
                const Vec from = k % 2 == 0 ? left : right;
                const Vec to = k % 2 == 0 ? right : left;
                if (round && k > 0) {
                    smooth(from);
                } else {
                    sharp(from);
                }
                // A round turn has the same points as a sharp one. It differs only in its flags:
                // the pen does not slow down for it, so the samples are further apart and cut the
                // turn.
                if (round) {
                    smooth(to);
                } else {
                    sharp(to);
                }
            }
            break;
        }
        case kScribble: {
            std::vector<Vec> spots;
            const int count = 6 + Pick(20);
            for (int k = 0; k < count; ++k) {
                spots.push_back({Uniform(0.0, 1.0), Uniform(0.0, 1.0)});
            }
            for (const Vec& p : Through(spots)) {
                smooth(p);
            }
            break;
        }
        case kSpiral: {
            const double turns = Uniform(1.3, 4.5);
            const double inner = Uniform(0.0, 0.2);
            const double squash = Uniform(0.5, 1.0);
            const double end = turns * 2 * kPi;
            const int steps = static_cast<int>(turns * 120);
            std::vector<Vec> pts;
            for (int k = 0; k <= steps; ++k) {
                const double a = end * k / steps;
                // The radius grows from inner to 1 almost evenly with the angle. The exponent is
                // drawn anew for each point, which adds a slight ripple.
                const double r = inner + (1.0 - inner) * std::pow(a / end, Uniform(0.98, 1.02));
                pts.push_back({r * std::cos(a), squash * r * std::sin(a)});
            }
            // Half the spirals are drawn from the outside in.
            if (Chance(0.5)) {
                std::reverse(pts.begin(), pts.end());
            }
            for (const Vec& p : pts) {
                smooth(p);
            }
            break;
        }
        case kLoops: {
            // A row of overlapping loops (prolate cycloid), as in practising "l" or "e".
            const int loops = 2 + Pick(9);
            // A reach above 1 is what makes loops: x changes by 1 - reach * cos(t), which turns
            // negative near each full turn, so the pen runs backwards there.
            const double reach = Uniform(1.2, 3.2);
            const double tall = Uniform(0.4, 1.8);
            const int steps = loops * 90;
            for (int k = 0; k <= steps; ++k) {
                const double t = 2 * kPi * loops * k / steps;
                smooth({t - reach * std::sin(t), -tall * reach * std::cos(t)});
            }
            break;
        }
        case kHandwriting:
        // A label from kFirstOpenLabel up that has no case of its own is drawn as handwriting too.
        default: {
            // Letter-like bits along a base line: strokes up and down, arches, bowls, loops and ascenders.
            const int letters = 3 + Pick(9);
            double x = 0.0;
            // The base line is y = 0 and letters rise towards negative y. Each letter ends at x +
            // w, where the next one begins.
            std::vector<Vec> controls{{0.0, 0.0}};
            for (int k = 0; k < letters; ++k) {
                const double w = Uniform(0.3, 0.9);
                switch (Pick(5)) {
                    case 0:  // arch
                        controls.push_back({x + 0.2 * w, -1.0});
                        controls.push_back({x + 0.8 * w, -1.0});
                        controls.push_back({x + w, 0.0});
                        break;
                    case 1:  // bowl
                        controls.push_back({x + 0.1 * w, -0.9});
                        controls.push_back({x + 0.5 * w, 0.0});
                        controls.push_back({x + w, -1.0});
                        break;
                    case 2:  // small loop
                        controls.push_back({x + 0.9 * w, -0.7});
                        controls.push_back({x + 0.3 * w, -0.8});
                        controls.push_back({x + 0.4 * w, 0.0});
                        controls.push_back({x + w, -0.2});
                        break;
                    case 3:  // ascender loop
                        controls.push_back({x + 0.6 * w, -2.2});
                        controls.push_back({x + 0.2 * w, -2.0});
                        controls.push_back({x + 0.5 * w, 0.0});
                        controls.push_back({x + w, -0.3});
                        break;
                    default:  // up and down
                        controls.push_back({x + 0.4 * w, -1.0 - Uniform(0.0, 0.6)});
                        controls.push_back({x + w, 0.0});
                        break;
                }
                // Covers the last three controls whatever the letter added. After an up and down,
                // which adds two, the previous end point is moved as well; after a loop, which
                // adds four, its first point is left alone. The list holds at least three controls
                // by now, so the index cannot wrap.
                for (size_t c = controls.size() - 3; c < controls.size(); ++c) {
                    controls[c].y += Gauss() * 0.08;
                }
                x += w;
            }
            for (const Vec& p : Through(controls)) {
                smooth(p);
            }
            break;
        }
    }
    // Open ink may run in any direction, so it gets a full random turn.
    const double turn = Uniform(0.0, 2 * kPi);
    for (Vec& p : v) {
        p = rotate(p, turn);
    }
    return out;
}

// Units and position are arbitrary here, as only proportions and angles survive the scaling in
// Draw. A closed label without a case of its own gets the figure eight.
ShapeStrokeGenerator::Outline ShapeStrokeGenerator::MakeOutline(int label) {
    if (label >= kFirstOpenLabel) {
        return OpenInk(label);
    }
    switch (label) {
        case kTriangle: {
            double a = 0.0, b = 0.0, c = 0.0;
            // Redraws until the third angle is at least 25 degrees as well: 60 and 80 leave 40 and
            // pass, 100 and 70 leave 10 and are drawn again.
            do {
                a = Uniform(25.0, 130.0);
                b = Uniform(25.0, 130.0);
                c = 180.0 - a - b;
            } while (c < 25.0);
            // Sine rule with the base as 1: this is the length of the side from the first corner
            // to the third. Angles of 90 and 45 give a side of 1 and the third corner at (0, -1).
            const double side = std::sin(deg(b)) / std::sin(deg(c));
            std::vector<Vec> v = {{0, 0}, {1, 0}, {side * std::cos(deg(a)), -side * std::sin(deg(a))}};
            const double turn = Uniform(0.0, 2 * kPi);
            for (Vec& p : v) {
                p = rotate(p, turn);
            }
            return Polygon(v);
        }
        case kUprightRectangle: {
            // On a log scale, tall and wide rectangles are equally likely, from 1:4 to 4:1.
            const double h = std::exp(Uniform(std::log(0.25), std::log(4.0)));
            std::vector<Vec> v = {{0, 0}, {1, 0}, {1, h}, {0, h}};
            // A tilt of up to 5 degrees still counts as upright. Turned rectangles in the
            // quadrilateral case begin at 18 degrees, which leaves a gap between the two labels.
            const double turn = deg(Uniform(-5.0, 5.0));
            for (Vec& p : v) {
                p = rotate(p, turn);
            }
            return Polygon(v);
        }
        case kQuadrilateral: {
            std::vector<Vec> v;
            // One draw picks the kind: 30 % turned rectangles, 20 % diamonds, 15 % parallelograms,
            // 15 % trapezoids and 20 % free quadrilaterals.
            const double kind = Uniform(0.0, 1.0);
            // Any direction by default; the rectangle and diamond branches replace it with a
            // narrower range.
            double turn = Uniform(0.0, 2 * kPi);
            if (kind < 0.3) {  // turned rectangle
                const double h = std::exp(Uniform(std::log(0.3), std::log(3.3)));
                v = {{0, 0}, {1, 0}, {1, h}, {0, h}};
                // A rectangle turned by 90 degrees is upright again, so the range stays 18 degrees
                // away from both 0 and 90.
                turn = deg(Uniform(18.0, 72.0));
            } else if (kind < 0.5) {  // diamond
                const double d = Uniform(0.45, 1.2);
                v = {{0, -d / 2}, {0.5, 0}, {0, d / 2}, {-0.5, 0}};
                turn = deg(Uniform(-12.0, 12.0));
            } else if (kind < 0.65) {  // parallelogram
                const double s = (Chance(0.5) ? 1 : -1) * Uniform(0.3, 0.7);
                const double h = Uniform(0.35, 1.0);
                v = {{0, 0}, {1, 0}, {1 + s, h}, {s, h}};
            } else if (kind < 0.8) {  // trapezoid
                const double top = Uniform(0.3, 0.68);
                const double shift = Uniform(-0.15, 0.15);
                const double h = Uniform(0.35, 1.0);
                // Centres the top edge over the base and then shifts it. A top of 0.5 shifted by
                // 0.1 runs from 0.35 to 0.85; at the extremes it runs from 0.01 to 0.99, so it
                // never overhangs the base.
                const double left = (1 - top) / 2 + shift;
                v = {{0, 0}, {1, 0}, {left + top, -h}, {left, -h}};
            } else {  // any convex quadrilateral without a corner close to straight
                do {
                    // Needed on a retry, or the new corners would be added to the rejected ones.
                    v.clear();
                    for (int k = 0; k < 4; ++k) {
                        // One corner in each quarter turn, moved by at most 22 degrees, so
                        // neighbours stay at least 46 degrees apart and keep their order round the
                        // centre.
                        const double angle = deg(90.0 * k + Uniform(-22.0, 22.0));
                        const double r = Uniform(0.7, 1.3);
                        v.push_back({r * std::cos(angle), r * std::sin(angle)});
                    }
                } while (!cornersBetween(v, 45.0, 140.0));
            }
            for (Vec& p : v) {
                p = rotate(p, turn);
            }
            return Polygon(v);
        }
        case kRound: {
            // Two in five are nearly circles; the rest are ellipses flattened down to a quarter of
            // their length.
            const double b = Chance(0.4) ? Uniform(0.85, 1.0) : Uniform(0.25, 0.85);
            const double turn = Uniform(0.0, 2 * kPi);
            std::vector<Vec> pts;
            std::vector<bool> corners;
            for (int k = 0; k < 360; ++k) {
                const double t = 2 * kPi * k / 360.0;
                pts.push_back(rotate({std::cos(t), b * std::sin(t)}, turn));
                corners.push_back(false);
            }
            return Curve(pts, corners);
        }
        case kStar: {
            std::vector<Vec> v;
            const double turn = deg(Uniform(-20.0, 20.0));
            if (Chance(0.6)) {  // the pentagram, drawn in one go with crossing lines
                for (int k = 0; k < 5; ++k) {
                    // Stepping by two visits the five tips in the order 0, 2, 4, 1, 3, which gives
                    // the crossing lines.
                    const double angle = -kPi / 2 + 2 * kPi * ((2 * k) % 5) / 5.0;
                    v.push_back(rotate({std::cos(angle), std::sin(angle)}, turn));
                }
            } else {  // the outline star
                const double inner = Uniform(0.35, 0.55);
                for (int k = 0; k < 10; ++k) {
                    const double angle = -kPi / 2 + kPi * k / 5.0;
                    // Even points are the tips and odd ones the inner corners between them.
                    const double r = k % 2 == 0 ? 1.0 : inner;
                    v.push_back(rotate({r * std::cos(angle), r * std::sin(angle)}, turn));
                }
            }
            return Polygon(v);
        }
        case kHeart: {
            const double turn = deg(Uniform(-20.0, 20.0));
            const double stretch = Uniform(0.85, 1.2);
            std::vector<Vec> pts;
            std::vector<bool> corners;
            for (int k = 0; k < 360; ++k) {
                const double t = 2 * kPi * k / 360.0;
                const double x = 16 * std::pow(std::sin(t), 3);
                // The minus turns the curve for a y axis that points down. At t = 0 this gives -5,
                // the notch, and at half way 17, the tip; x spans -16 to 16, hence the division by
                // 16.
                const double y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
                pts.push_back(rotate({x / 16.0, stretch * y / 16.0}, turn));
                corners.push_back(k == 0 || k == 180);  // the notch and the tip
            }
            if (Chance(0.7)) {  // most hearts start at the notch or the tip
                const size_t start = Chance(0.6) ? 0 : 180;
                // Both lists are rotated by the same amount so that the flags stay on the notch
                // and the tip.
                std::rotate(pts.begin(), pts.begin() + static_cast<long>(start), pts.end());
                std::rotate(corners.begin(), corners.begin() + static_cast<long>(start), corners.end());
                Outline out;
                const bool reverse = Chance(0.5);
                for (size_t k = 0; k <= pts.size(); ++k) {
                    // Reversed, the index runs 0, 359, 358 and so on down to 1 and ends on 0
                    // again, so the lap closes in both directions.
                    const size_t i = reverse ? (pts.size() - (k % pts.size())) % pts.size() : k % pts.size();
                    out.points.push_back(pts[i]);
                    out.corners.push_back(corners[i]);
                }
                return out;
            }
            return Curve(pts, corners);
        }
        case kFigureEight:
        default: {
            const double turn = Uniform(0.0, 2 * kPi);
            const double across = Uniform(0.6, 1.4);
            std::vector<Vec> pts;
            std::vector<bool> corners;
            for (int k = 0; k < 360; ++k) {
                const double t = 2 * kPi * k / 360.0;
                // The path crosses itself at the centre, at the start and half way round. The
                // sideways part reaches half of across, so the lobes vary from slim to fat.
                pts.push_back(rotate({std::sin(t), across * std::sin(t) * std::cos(t)}, turn));
                corners.push_back(false);
            }
            return Curve(pts, corners);
        }
    }
}

// Turns an outline into a finished stroke, or returns false when its length does not fit. The
// output is written only after the last check, so a refused attempt leaves it as it was.
bool ShapeStrokeGenerator::Draw(const Outline& outline, int label, double overshootMin, double overshootMax,
                                GeneratedStroke& out) {
    // Ideal outline, scaled to the shape size with its box's larger side.
    std::vector<Vec> loop = outline.points;
    double minX = loop[0].x, maxX = loop[0].x, minY = loop[0].y, maxY = loop[0].y;
    for (const Vec& p : loop) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double size = std::exp(Uniform(std::log(kMinShapeSize), std::log(kMaxShapeSize)));
    // The larger side becomes size and the proportions stay: a 2 x 1 outline at size 300 becomes
    // 300 x 150.
    const double scale = size / std::max(maxX - minX, maxY - minY);
    for (Vec& p : loop) {
        p = mul(sub(p, {minX, minY}), scale);
    }

    // Dense ideal path once round, then the pen goes on past the start or stops short of it.
    std::vector<Vec> dense;
    std::vector<double> cornerAt;  // arc positions of sharp corners
    {
        double travelled = 0.0;
        for (size_t i = 0; i + 1 < loop.size(); ++i) {
            const Vec a = loop[i];
            const Vec b = loop[i + 1];
            const double l = len(sub(b, a));
            // The flag belongs to the point that begins an edge, so the last point's flag is not
            // read. For a closed outline that point is the start again.
            if (outline.corners[i]) {
                cornerAt.push_back(travelled);
            }
            // At least one step, so that even a very short edge adds its starting point.
            const int steps = std::max(1, static_cast<int>(std::ceil(l / (kDenseStep * size))));
            for (int k = 0; k < steps; ++k) {
                dense.push_back(lerp(a, b, static_cast<double>(k) / steps));
            }
            travelled += l;
        }
        dense.push_back(loop.back());
    }
    std::vector<double> s = arcLengths(dense);
    const double perimeter = s.back();
    if (perimeter <= 0.0) {
        return false;
    }
    std::vector<Vec> path;
    if (outline.open) {
        // Open ink is drawn once from end to end.
        path = dense;
    } else {
        // The overshoot is a share of one lap. For a perimeter of 1000, -0.04 ends the stroke at
        // 960, leaving a gap, and 0.1 carries it on to 1100.
        const double total = perimeter * (1.0 + Uniform(overshootMin, overshootMax));
        for (size_t i = 0; i < dense.size(); ++i) {
            if (s[i] > total) {
                break;
            }
            path.push_back(dense[i]);
        }
        // The second lap begins at index 1 because the closing point already sits where the first
        // one does. Nothing is added when the pen stops short.
        for (size_t i = 1; i < dense.size() && perimeter + s[i] <= total; ++i) {
            path.push_back(dense[i]);
        }
    }
    if (Chance(kTailChance) && path.size() >= 2) {
        const double angle = Uniform(0.0, 2 * kPi);
        const double tail = Uniform(0.01, kMaxTail) * size;
        const Vec end = path.back();
        // Starts at 1 because the end point is already in the path. The flick is straight, in any
        // direction, and counts towards the stroke's length.
        for (int k = 1; k <= 8; ++k) {
            path.push_back(add(end, rotate({tail * k / 8.0, 0.0}, angle)));
        }
    }
    // Measured again because the path now differs from the dense outline, and pointAt needs
    // lengths that match its points. The perimeter keeps the length of one full lap.
    s = arcLengths(path);
    const double length = s.back();
    // An early check that saves the sampling work. Its limits are slightly tighter than the real
    // ones, as wobble and tremor still change the length; the drawn line is checked again below.
    if (length < kMinStrokeLength * 1.05 || length > kMaxStrokeLength * 0.98) {
        return false;
    }

    // Slow wobble of the hand along the stroke.
    struct Wave {
        double amplitude, frequency, phase;
    };
    std::vector<Wave> wx, wy;
    for (int k = 0; k < kWobbleTerms; ++k) {
        wx.push_back({Uniform(0.0, kMaxWobble) * size, Uniform(0.5, 4.0), Uniform(0.0, 2 * kPi)});
        wy.push_back({Uniform(0.0, kMaxWobble) * size, Uniform(0.5, 4.0), Uniform(0.0, 2 * kPi)});
    }
    const auto wobble = [&](double d) {
        Vec w{0.0, 0.0};
        for (int k = 0; k < kWobbleTerms; ++k) {
            // The frequency counts waves over the whole stroke, from half a wave to four, so the
            // wobble is slow whatever the stroke's length.
            w.x += wx[k].amplitude * std::sin(2 * kPi * wx[k].frequency * d / length + wx[k].phase);
            w.y += wy[k].amplitude * std::sin(2 * kPi * wy[k].frequency * d / length + wy[k].phase);
        }
        return w;
    };

    // The pen is sampled at a fixed rate while it moves, slower near corners: fast strokes cut corners.
    const double topSpeed = length / Uniform(kMinStrokeSeconds, kMaxStrokeSeconds);
    const double rate = Uniform(kMinSampleRate, kMaxSampleRate);
    const double tremor = Uniform(kMinTremor, kMaxTremor);
    const double ramp = kCornerRamp * size;
    // Speed depends on the distance to the nearest corner: 30 % of the top speed on it, 65 % at
    // half the ramp and full speed from the end of the ramp on.
    const auto speedAt = [&](double d) {
        double nearest = ramp;
        for (double c : cornerAt) {
            nearest = std::min(nearest, std::fabs(d - c));
            // Repeats each corner one lap later. This slows the pen again on the overlap and where
            // a lap closes on the corner it began at.
            nearest = std::min(nearest, std::fabs(d - (c + perimeter)));
        }
        return topSpeed * (kCornerSlowdown + (1.0 - kCornerSlowdown) * nearest / ramp);
    };
    std::vector<Vec> raw;
    // A stroke of 1000 drawn at a top speed of 1000 a second and sampled 100 times a second moves
    // 10 units a step, and 3 at a corner. The speed never falls to zero, so d keeps growing.
    for (double d = 0.0;; d += speedAt(d) / rate) {
        // Clamping the last step puts a sample at the end of the path, before the tremor is added;
        // the check below then leaves the loop.
        const double at = std::min(d, length);
        raw.push_back(add(add(pointAt(path, s, at), wobble(at)), {Gauss() * tremor, Gauss() * tremor}));
        if (d >= length) {
            break;
        }
    }

    // What the program sends: a point every 2 units along the drawn line.
    const std::vector<double> rs = arcLengths(raw);
    const double drawn = rs.back();
    if (drawn < kMinStrokeLength || drawn > kMaxStrokeLength) {
        return false;
    }
    std::vector<Vec> samples;
    // With a spacing of 2 and 100.4 units drawn, the limit is 101 and the last sample lies at 100.
    // The end point itself is not added.
    const double limit = std::ceil(drawn);
    for (double d = 0.0; d < limit; d += kSampleSpacing) {
        samples.push_back(pointAt(raw, rs, d));
    }
    double bx0 = samples[0].x, bx1 = samples[0].x, by0 = samples[0].y, by1 = samples[0].y;
    for (const Vec& p : samples) {
        bx0 = std::min(bx0, p.x);
        bx1 = std::max(bx1, p.x);
        by0 = std::min(by0, p.y);
        by1 = std::max(by1, p.y);
    }
    out.label = label;
    // Taken from the resampled points, not the ideal size, so the box encloses exactly what is
    // handed over.
    out.input.width = bx1 - bx0;
    out.input.height = by1 - by0;
    out.input.points.clear();
    for (const Vec& p : samples) {
        // Points are relative to the box's top left corner, so x runs from 0 to width and y from 0
        // to height.
        out.input.points.push_back({p.x - bx0, p.y - by0});
    }
    return true;
}

// Repeats until a stroke fits, with no limit on attempts. Each attempt uses a new outline and
// size, so labels with long paths end up with smaller shapes on average, and the number of random
// draws differs from stroke to stroke.
GeneratedStroke ShapeStrokeGenerator::Generate(int label) {
    // Circles are often closed with a generous overlap; polygons end close to where they began.
    const double overshootMin = -0.04;
    const double overshootMax = label == kRound ? 0.2 : 0.1;
    GeneratedStroke stroke;
    while (!Draw(MakeOutline(label), label, overshootMin, overshootMax, stroke)) {
    }
    return stroke;
}

}  // namespace ShapeTrainer
