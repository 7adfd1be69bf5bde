/*
 * Draws a stroke into a small raster, finds its corners and settles by geometry the classes that
 * need no model, then fits the final points of a decided class. classify runs the chain of raster,
 * corners and straightness, and leaves the stroke's points, ends, length and corners in the
 * object. get_ratio, the get_rect without arguments and get_response read that state, so they make
 * sense only after classify has run for the same stroke. OpenCV exceptions raised inside classify,
 * get_ratio and get_response end there as an undecided answer or a ratio of 0.
 */
#include "ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <opencv2/imgproc.hpp>

#include "ShapeMathLimits.h"

using namespace CShape;
using namespace CShape::Limits;

namespace {

// The first operand is widened to double before the subtraction, so two far-apart coordinates
// cannot overflow an int.
double chordLength(const MPoint& a, const MPoint& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A fitted value becomes an integer coordinate only when it is a sane number; degenerate fits (all
// points on one line, for example) can produce values no int can hold.
bool toCoordinate(double v, bool round, int& out) {
    // This test must come before the casts, because converting a double outside the int range is
    // undefined. On failure out keeps its old value.
    if (!std::isfinite(v) || std::fabs(v) > 2.0 * kMaxCoordinate) {
        return false;
    }
    // Rounding takes -3.7 to -4, truncation takes it to -3.
    out = round ? static_cast<int>(std::lround(v)) : static_cast<int>(v);
    return true;
}

// When x converts and y does not, out.x has already been written, so callers must drop the point
// on false.
bool toPoint(double x, double y, bool round, MPoint& out) {
    return toCoordinate(x, round, out.x) && toCoordinate(y, round, out.y);
}

// Of two values, the one of smaller magnitude (the first on ties).
double smallerMagnitude(double a, double b) { return std::fabs(a) <= std::fabs(b) ? a : b; }
// Ties go to b here and to a in smallerMagnitude, so the pair together returns both values: -5 and
// 5 give -5 as the smaller and 5 as the larger.
double largerMagnitude(double a, double b) { return std::fabs(a) <= std::fabs(b) ? b : a; }

// The two opposite corners c0 and c2 of a rotated rectangle as an upright box: the first point takes per
// coordinate the value of smaller magnitude, the second the other, both truncated toward zero.
bool boxFromCorners(const cv::RotatedRect& rect, std::vector<MPoint>& points) {
    // Corners 0 and 2 lie on one diagonal. With (2.6, 9.4) and (12.8, 3.2) the box is (2, 3) to
    // (12, 9). The first point is the top left one only while no coordinate is negative, since
    // magnitudes are compared, not values.
    cv::Point2f c[4];
    rect.points(c);
    MPoint first;
    MPoint second;
    if (!toPoint(smallerMagnitude(c[0].x, c[2].x), smallerMagnitude(c[0].y, c[2].y), false, first) ||
        !toPoint(largerMagnitude(c[0].x, c[2].x), largerMagnitude(c[0].y, c[2].y), false, second)) {
        return false;
    }
    points.push_back(first);
    points.push_back(second);
    return true;
}

// The smallest enclosing circle. OpenCV's search slows to quadratic time on points that come in order
// round a circle, which is just what a drawn circle is; the circle of a point set is that of its hull,
// and visiting the hull in a scrambled (fixed) order keeps the search linear.
void enclosingCircle(const std::vector<cv::Point>& points, cv::Point2f& centre, float& radius) {
    std::vector<cv::Point> hull;
    cv::convexHull(points, hull);
    // The start value is fixed, so the same stroke gives the same visiting order and the same
    // circle on each run. It must not be 0, because the shifts and xors below would then yield 0
    // for ever.
    std::uint32_t state = 0x9E3779B9u;
    // A shuffle from the back: position i - 1 swaps with one of 0 to i - 1, so no index leaves the
    // hull and a hull of one point is left alone.
    for (size_t i = hull.size(); i > 1; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(hull[i - 1], hull[state % i]);
    }
    cv::minEnclosingCircle(hull, centre, radius);
}

}  // namespace

Shape::Shape() : m_canvasSize(kCanvasSize), m_paddedWidth(0), m_paddedHeight(0), m_chord(0), m_strokeLength(0.0) {}

// OpenCV's integer fits take cv::Point, so the stroke is copied point by point in drawing order.
std::vector<cv::Point> Shape::strokeCvPoints() const {
    std::vector<cv::Point> out;
    out.reserve(m_points.size());
    for (const MPoint& p : m_points) {
        out.push_back(mpoint_to_cvpoint(p));
    }
    return out;
}

// Besides drawing, this loads the per-stroke state (points, ends, length) that the later methods
// read, so it has to run before them.
cv::Mat Shape::get_cvmat(const Params& params) {
    m_paddedWidth = params.width + kStrokePadding;
    m_paddedHeight = params.height + kStrokePadding;
    m_raster = cv::Mat::zeros(m_canvasSize, m_canvasSize, CV_8UC3);

    const int larger = std::max(m_paddedWidth, m_paddedHeight);
    // A failed CV_Assert throws cv::Exception, which classify answers with UNDECIDED. Without this
    // check a size of -20 in both directions would divide by zero below.
    CV_Assert(larger > 0);
    // One scale serves both sides and keeps the proportions: a stroke of 80 x 30 is padded to 100
    // x 50, the scale is 0.9 and the canvas becomes 90 x 45.
    const double scale = kCanvasFit / larger;
    const int canvasWidth = static_cast<int>(m_paddedWidth * scale);
    const int canvasHeight = static_cast<int>(m_paddedHeight * scale);
    CV_Assert(canvasWidth >= 0 && canvasHeight >= 0);
    cv::Mat canvas = cv::Mat::zeros(canvasHeight, canvasWidth, CV_8UC3);

    m_points = params.points;
    m_sparsePoints.clear();
    for (size_t i = 0; i < m_points.size(); i += kSparseStep) {
        m_sparsePoints.push_back(m_points[i]);
    }

    // The margin shifts the stroke off the canvas edge: in the 80 x 30 example the point (0, 0)
    // lands on pixel (9, 9). Points are drawn as separate dots with no joining lines, so the
    // sampling density shows in the raster.
    for (const MPoint& p : m_points) {
        const int x = static_cast<int>((p.x + kStrokeMargin) / static_cast<double>(m_paddedWidth) * canvasWidth);
        const int y = static_cast<int>((p.y + kStrokeMargin) / static_cast<double>(m_paddedHeight) * canvasHeight);
        cv::circle(canvas, cv::Point(x, y), kPointRadius, cv::Scalar(255, 255, 255), cv::FILLED, cv::LINE_AA);
    }

    // The length follows all stroke points, not the sparse ones, so small wiggles count and lower
    // the straightness.
    m_strokeLength = 0.0;
    for (size_t i = 1; i < m_points.size(); ++i) {
        m_strokeLength += get_distance(m_points[i - 1], m_points[i]);
    }
    m_firstPoint = m_points.empty() ? MPoint{} : m_points.front();
    m_lastPoint = m_points.empty() ? MPoint{} : m_points.back();

    const int centre = m_canvasSize / 2;
    // The canvas is centred with integer halves: 90 x 45 sits at (5, 28) and ends before column 95
    // and row 73. Its larger side is at most 90 pixels, so the rectangle stays inside the raster.
    m_canvasRect = cv::Rect(centre - canvasWidth / 2, centre - canvasHeight / 2, canvasWidth, canvasHeight);
    // The target region has the canvas's size and type, so copyTo writes into the raster's own
    // pixels instead of allocating a new matrix.
    canvas.copyTo(m_raster(m_canvasRect));

    cv::resize(m_raster, m_raster, cv::Size(kRasterSize, kRasterSize), 0, 0, cv::INTER_LINEAR);
    // The returned matrix shares its pixels with m_raster; a caller who wants to draw on it should
    // clone it first.
    return m_raster;
}

// Sums the distances of the inner points from the line through both ends. For (0,0), (3,0), (6,0),
// (6,3), (6,6) these are about 2.12, 4.24 and 2.12, together 8.49, which is above kCornerCurvature
// and so counts as bent.
double Shape::get_curvature(const std::vector<MPoint>& points) {
    if (points.size() < 3) {
        return 0.0;
    }
    const MPoint& a = points.front();
    const MPoint& b = points.back();
    const double ab = get_distance(a, b);
    double sum = 0.0;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const MPoint& q = points[i];
        if (ab == 0.0) {
            // Both ends on one spot: there is no line, so the inner points' distance from that spot is
            // the natural measure of the bend.
            sum += get_distance(a, q);
            continue;
        }
        // The cross product is twice the area of the triangle a, b, q, which equals the distance
        // of q from the line times ab; the division by ab is therefore left to the end. 64-bit
        // factors are used because a product of two coordinates can outgrow an int.
        const std::int64_t cross = (static_cast<std::int64_t>(b.x) * a.y - static_cast<std::int64_t>(a.x) * b.y) +
                                   static_cast<std::int64_t>(q.x) * (b.y - a.y) +
                                   static_cast<std::int64_t>(q.y) * (a.x - b.x);
        sum += static_cast<double>(std::llabs(cross));
    }
    return ab == 0.0 ? sum : sum / ab;
}

// Appends to corners without clearing it, so the caller passes an empty list.
void Shape::get_vertice(const Params& params, std::vector<MPoint>& corners) {
    std::vector<MPoint> sparse;
    for (size_t i = 0; i < params.points.size(); i += kSparseStep) {
        sparse.push_back(params.points[i]);
    }
    m_windowStarts.clear();
    std::vector<double> sums;
    const int n = static_cast<int>(sparse.size());
    // Five sparse points are the least that fill a window, which takes 13 stroke points (indexes
    // 0, 3, 6, 9 and 12). Shorter strokes have no corners.
    if (n < kWindowSpan + 1) {
        return;
    }
    std::vector<MPoint> window(kWindowSpan + 1);
    for (int i = 0; i < n - kWindowSpan; ++i) {
        std::copy(sparse.begin() + i, sparse.begin() + i + kWindowSpan + 1, window.begin());
        const double sum = get_curvature(window);
        if (sum > kCornerCurvature) {
            // m_windowStarts and sums grow together, so one index addresses the same window in
            // both.
            m_windowStarts.push_back(i);
            sums.push_back(sum);
        }
    }
    // Each run of consecutive bent windows is one corner, at the middle of its most bent window.
    size_t runBegin = 0;
    // Window starts 4, 5, 6, 9 with sums 8, 12, 9, 10 form the runs 4-6 and 9. The corners are
    // sparse points 5 + 2 = 7 and 9 + 2 = 11. On equal sums the earlier window wins.
    while (runBegin < m_windowStarts.size()) {
        size_t best = runBegin;
        size_t next = runBegin + 1;
        while (next < m_windowStarts.size() && m_windowStarts[next] == m_windowStarts[next - 1] + 1) {
            if (sums[next] > sums[best]) {
                best = next;
            }
            ++next;
        }
        corners.push_back(sparse[m_windowStarts[best] + kWindowMiddle]);
        runBegin = next;
    }
}

double Shape::get_line_curvature() {
    // The chord is cut to whole units, which matters close to a threshold: a chord of 95.6 on a
    // length of 100 gives 0.95, and that is not above kLineStraightness.
    m_chord = static_cast<int>(chordLength(m_firstPoint, m_lastPoint));
    // A chord of 0 means that the stroke ends where it began; its straightness is 0, as for an
    // empty stroke.
    if (m_chord == 0 || m_strokeLength <= 0.0) {
        return 0.0;
    }
    return m_chord / m_strokeLength;
}

int Shape::get_classify(const Params& /*params*/, double straightness) {
    const size_t corners = m_verticesl.size();
    if (corners > static_cast<size_t>(kMaxEasyCorners)) {
        return UNDECIDED;
    }
    if (corners == 0 && straightness > kLineStraightness) {
        return LINE;
    }
    // The straightness limit keeps out one-corner strokes whose ends nearly meet.
    if (corners == 1 && straightness > kAngleMinStraightness) {
        const MPoint& v = m_verticesl.front();
        const double a = get_distance(m_firstPoint, v);
        const double b = get_distance(v, m_lastPoint);
        // Taking the straight second leg off the full length leaves the path drawn up to the
        // corner. Comparing it with the direct distance a tells whether the first leg is straight.
        const double beforeCorner = m_strokeLength - b;
        if (beforeCorner > 0.0 && a / beforeCorner > kFirstLegStraight) {
            // With a first leg of 100, a second leg of 30 gives 0.3 and an arrow, while one of 50
            // gives 0.5 and an open angle. The test above has already shown a to be greater than
            // 0, so the division holds.
            return b / a > kOpenAngleLegRatio ? OPEN_ANGLE : ARROW;
        }
        return UNDECIDED;
    }
    return UNDECIDED;
}

int Shape::classify(const Params& params) {
    // Cleared before anything can throw, so a failed call does not leave the corners of an earlier
    // stroke behind.
    m_verticesl.clear();
    double straightness = 0.0;
    try {
        get_cvmat(params);
        get_vertice(params, m_verticesl);
        straightness = get_line_curvature();
    } catch (const cv::Exception&) {
        return UNDECIDED;
    }
    return get_classify(params, straightness);
}

// Answers 0 for an empty stroke, a failed fit and a stroke without breadth alike, so 0 does not
// tell these apart.
double Shape::get_ratio() {
    if (m_points.empty()) {
        return 0.0;
    }
    try {
        const cv::RotatedRect rect = cv::minAreaRect(strokeCvPoints());
        cv::Point2f c[4];
        rect.points(c);
        MPoint p[4];
        for (int i = 0; i < 4; ++i) {
            if (!toPoint(c[i].x, c[i].y, true, p[i])) {
                return 0.0;
            }
        }
        // Corners 1 and 3 are the two neighbours of corner 0, so these are the two different side
        // lengths. Sides of 40 and 50 give 0.8.
        const double s1 = get_distance(p[0], p[1]);
        const double s2 = get_distance(p[0], p[3]);
        const double larger = std::max(s1, s2);
        return larger == 0.0 ? 0.0 : std::min(s1, s2) / larger;
    } catch (const cv::Exception&) {
        return 0.0;
    }
}

int Shape::get_rect() { return get_rect(m_firstPoint, m_verticesl); }

int Shape::get_rect(const MPoint& first, const std::vector<MPoint>& corners) {
    // The stroke's first point serves as the fourth corner, so exactly three found corners make a
    // four-sided figure.
    if (corners.size() != 3) {
        return UNDECIDED;
    }
    const MPoint& v0 = corners[0];
    const MPoint& v1 = corners[1];
    const MPoint& v2 = corners[2];
    // Directions are atan2(dx, dy), in that argument order; only their differences matter.
    const auto direction = [](const MPoint& from, const MPoint& to) {
        return std::atan2(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
    };
    const auto angleDeg = [](double d1, double d2) {
        // Differences beyond half a turn are wrapped. For the corners (0,0), (0,50), (80,50),
        // (80,0) the angle at the third one comes out as -90 - 180 = -270 degrees, and adding 360
        // gives the true 90.
        double d = d1 - d2;
        if (d > kPi) {
            d -= kTwoPi;
        } else if (d < -kPi) {
            d += kTwoPi;
        }
        return std::fabs(d) * 180.0 / kPi;
    };
    const double at0 = angleDeg(direction(v0, first), direction(v0, v1));
    const double at1 = angleDeg(direction(v1, v0), direction(v1, v2));
    const auto rightish = [](double a) { return a > kRectAngleMinDeg && a < kRectAngleMaxDeg; };
    if (!rightish(at0) || !rightish(at1)) {
        return QUADRILATERAL;
    }
    // This case must be handled before the slope, which would divide by zero.
    if (v0.x == first.x) {
        // A vertical first edge is as steep as an edge can be.
        return UPRIGHT_RECT;
    }
    const double slope = static_cast<double>(v0.y - first.y) / static_cast<double>(v0.x - first.x);
    return std::fabs(slope) > kUprightSlope ? UPRIGHT_RECT : TURNED_RECT;
}

void Shape::get_response(DTYPE code, Result& result) {
    // The answer starts out as undecided and empty, so each early return below already leaves a
    // complete result.
    result.points.clear();
    m_resultPoints.clear();
    result.type = UNDECIDED;
    // Codes from TRIANGLE upward need a closed stroke, so this relies on the numeric order of
    // DTYPE. On a length of 400 a chord of 90 gives 0.225 and is refused, while 80 gives 0.2 and
    // passes. A chord of 0 counts as closed.
    if (code >= TRIANGLE) {
        m_chord = static_cast<int>(chordLength(m_firstPoint, m_lastPoint));
        if (m_chord != 0 && m_strokeLength > 0.0 && m_chord / m_strokeLength > kClosedChordRatio) {
            return;
        }
    }
    bool ok = true;
    try {
        switch (code) {
            case LINE:
                m_resultPoints = {m_firstPoint, m_lastPoint};
                break;
            case ARROW:
                // The corner count is checked again because code comes from the caller and need
                // not match the corners found.
                ok = m_verticesl.size() == 1;
                if (ok) {
                    m_resultPoints = {m_firstPoint, m_verticesl[0]};
                }
                break;
            case OPEN_ANGLE:
                ok = m_verticesl.size() == 1;
                if (ok) {
                    m_resultPoints = {m_firstPoint, m_verticesl[0], m_lastPoint};
                }
                break;
            case TRIANGLE: {
                ok = !m_points.empty();
                if (ok) {
                    std::vector<cv::Point2f> triangle;
                    std::vector<cv::Point2f> points;
                    points.reserve(m_points.size());
                    for (const MPoint& p : m_points) {
                        points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
                    }
                    cv::minEnclosingTriangle(points, triangle);
                    ok = triangle.size() == 3;
                    for (size_t i = 0; ok && i < triangle.size(); ++i) {
                        MPoint v;
                        ok = toPoint(triangle[i].x, triangle[i].y, true, v);
                        // A point may be stored although its conversion failed; ok is then false
                        // and the list never reaches the result.
                        m_resultPoints.push_back(v);
                    }
                }
                break;
            }
            case UPRIGHT_RECT:
                ok = !m_points.empty() && boxFromCorners(cv::minAreaRect(strokeCvPoints()), m_resultPoints);
                break;
            case TURNED_RECT: {
                ok = !m_points.empty();
                if (ok) {
                    cv::Point2f c[4];
                    cv::minAreaRect(strokeCvPoints()).points(c);
                    for (int i = 0; ok && i < 4; ++i) {
                        MPoint v;
                        ok = toPoint(c[i].x, c[i].y, true, v);
                        m_resultPoints.push_back(v);
                    }
                }
                break;
            }
            case QUADRILATERAL:
                ok = m_verticesl.size() == 3;
                if (ok) {
                    m_resultPoints = {m_firstPoint, m_verticesl[0], m_verticesl[1], m_verticesl[2]};
                }
                break;
            case CIRCLE: {
                ok = !m_points.empty();
                if (ok) {
                    cv::Point2f centre;
                    float radius = 0.0f;
                    enclosingCircle(strokeCvPoints(), centre, radius);
                    MPoint a;
                    MPoint b;
                    // The circle is answered as its bounding square: centre (50, 40) with radius
                    // 30 gives (20, 10) and (80, 70).
                    ok = toPoint(static_cast<double>(centre.x) - radius, static_cast<double>(centre.y) - radius, false,
                                 a) &&
                         toPoint(static_cast<double>(centre.x) + radius, static_cast<double>(centre.y) + radius, false,
                                 b);
                    m_resultPoints = {a, b};
                }
                break;
            }
            case ELLIPSE:
                // The ellipse fit needs five points.
                ok = m_points.size() >= static_cast<size_t>(kMinStrokePoints) &&
                     boxFromCorners(cv::fitEllipse(strokeCvPoints()), m_resultPoints);
                break;
            // These codes pass through without a fit, so the result carries the type and no
            // points.
            case EXTRA_9:
            case EXTRA_10:
            case EXTRA_11:
                break;
            case UNDECIDED:
            default:
                ok = false;
                break;
        }
    } catch (const cv::Exception&) {
        ok = false;
    }
    if (!ok) {
        return;
    }
    result.type = code;
    // Copied only after the whole fit has succeeded, so the caller never sees a partial point
    // list.
    result.points = m_resultPoints;
}

double Shape::get_distance(const MPoint& a, const MPoint& b) { return chordLength(a, b); }

MPoint Shape::cvpoint_to_mpoint(const cv::Point& p) { return MPoint{p.x, p.y}; }

cv::Point Shape::mpoint_to_cvpoint(const MPoint& p) { return cv::Point(p.x, p.y); }

// Crosses the endless lines through a, b and c, d, so the answer may lie outside both segments.
// Each line is written as a1 * x + b1 * y = c1 and the pair is solved by determinants.
// (0,0)-(10,10) and (0,10)-(10,0) give det = -200 and the point (5, 5).
MPoint Shape::get_one_point(const MPoint& a, const MPoint& b, const MPoint& c, const MPoint& d) {
    const std::int64_t a1 = static_cast<std::int64_t>(b.y) - a.y;
    const std::int64_t b1 = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t c1 = a1 * a.x + b1 * a.y;
    const std::int64_t a2 = static_cast<std::int64_t>(d.y) - c.y;
    const std::int64_t b2 = static_cast<std::int64_t>(c.x) - d.x;
    const std::int64_t c2 = a2 * c.x + b2 * c.y;
    const std::int64_t det = a1 * b2 - a2 * b1;
    if (det == 0) {
        return MPoint{};  // parallel lines meet nowhere
    }
    // Integer division cuts the fraction off toward zero. A true crossing at (0, 0) looks the same
    // as the answer for parallel lines.
    return MPoint{static_cast<int>((b2 * c1 - b1 * c2) / det), static_cast<int>((a1 * c2 - a2 * c1) / det)};
}
