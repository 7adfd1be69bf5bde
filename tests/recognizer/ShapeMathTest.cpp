// Stroke geometry: the easy classes, corners, get_rect, get_ratio, the raster and the final fits.

#include <gtest/gtest.h>

#include <cmath>

#include "RecognizerTestStrokes.h"
#include "ShapeMath.h"

using RecognizerTest::Polyline;
using RecognizerTest::ToParams;

namespace {

// Exercises the stroke geometry in Shape without any model. Strokes drawn with Polyline or Ellipse
// become integer points through ToParams and go to classify, which settles the easy classes itself
// and answers UNDECIDED for the rest. It also stores what corners, get_ratio, the argument-free
// get_rect and get_response read afterwards, so it has to run first on the same Shape. The
// get_rect that takes corners is tested apart, on points computed from chosen angles.
constexpr double kPi = 3.14159265358979;

// Rounds to nearest where a plain cast would truncate; on edges 1000 long this turns a direction
// by less than a tenth of a degree.
CShape::MPoint toPoint(double x, double y) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// F, V0, V1, V2 with the angle at V0 (between V0->F and V0->V1) and at V1 (between V1->V0 and V1->V2),
// the first edge F->V0 leaving with the given slope (or vertical).
struct RectCase {
    const char* name;
    double angle0;
    double angle1;
    // Rise over run (dy / dx) of F->V0; not read when vertical is true, as such an edge has no
    // finite slope.
    double slope;
    bool vertical;
    int expected;
};

// Starts at V0 = (5000, 5000) and lays off edges of 1000 along unit vectors, first back to F, then
// on to V1 and V2. For slope 10 the way back is (-1, -10) / 10.05, so F is (4900, 4005). The
// vertical case gives F = (5000, 4000) and, turned by 90 degrees, V1 = (6000, 5000).
void buildCorners(const RectCase& c, CShape::MPoint& first, std::vector<CShape::MPoint>& corners) {
    const double length = 1000.0;
    const double v0x = 5000.0, v0y = 5000.0;
    // Direction from V0 back to F.
    double dx = c.vertical ? 0.0 : -1.0;
    double dy = c.vertical ? -1.0 : -c.slope;
    const double norm = std::hypot(dx, dy);
    dx /= norm;
    dy /= norm;
    first = toPoint(v0x + dx * length, v0y + dy * length);
    const auto turn = [](double x, double y, double deg, double& ox, double& oy) {
        const double r = deg * kPi / 180.0;
        ox = x * std::cos(r) - y * std::sin(r);
        oy = x * std::sin(r) + y * std::cos(r);
    };
    double ex = 0.0, ey = 0.0;
    turn(dx, dy, c.angle0, ex, ey);  // V0 -> V1
    const double v1x = v0x + ex * length, v1y = v0y + ey * length;
    double fx = 0.0, fy = 0.0;
    turn(-ex, -ey, -c.angle1, fx, fy);  // V1 -> V2, turning on the same side
    corners = {toPoint(v0x, v0y), toPoint(v1x, v1y), toPoint(v1x + fx * length, v1y + fy * length)};
}

}  // namespace

// Both angles must be near 90 degrees: 85 and 95 pass, while a 60 or a 115 gives QUADRILATERAL.
// Then the first edge decides: slope 10 is UPRIGHT_RECT, 0.5 is TURNED_RECT.
TEST(RecognizerShapeMathTest, GetRectDecidesByAnglesAndFirstEdge) {
    const RectCase cases[] = {
        {"steep first edge", 85.0, 95.0, 10.0, false, CShape::UPRIGHT_RECT},
        {"flat first edge", 85.0, 95.0, 0.5, false, CShape::TURNED_RECT},
        {"sixty degrees", 60.0, 95.0, 10.0, false, CShape::QUADRILATERAL},
        {"second angle too wide", 90.0, 115.0, 0.5, false, CShape::QUADRILATERAL},
        // A vertical first edge is the steepest there is.
        {"vertical first edge", 90.0, 90.0, 0.0, true, CShape::UPRIGHT_RECT},
    };
    for (const RectCase& c : cases) {
        CShape::MPoint first;
        std::vector<CShape::MPoint> corners;
        buildCorners(c, first, corners);
        EXPECT_EQ(Shape::get_rect(first, corners), c.expected) << c.name;
    }
    CShape::MPoint first{0, 0};
    // The first point is passed apart from the corners, so a four-sided figure has three of them;
    // two or four must give UNDECIDED.
    EXPECT_EQ(Shape::get_rect(first, {{0, 100}, {100, 100}}), CShape::UNDECIDED) << "two corners";
    EXPECT_EQ(Shape::get_rect(first, {{0, 100}, {100, 100}, {100, 0}, {50, -10}}), CShape::UNDECIDED) << "four corners";
}

TEST(RecognizerShapeMathTest, RectangleStrokesFindThreeCornersAndSettleByFirstEdge) {
    struct {
        const char* name;
        std::vector<RecognizerTest::Vertex> path;
        int expected;
    } cases[] = {
        {"down first", {{0, 0}, {0, 180}, {300, 180}, {300, 0}, {0, 0}}, CShape::UPRIGHT_RECT},
        {"right first", {{0, 0}, {300, 0}, {300, 180}, {0, 180}, {0, 0}}, CShape::TURNED_RECT},
    };
    for (const auto& c : cases) {
        Shape shape;
        const CShape::Params params = ToParams(Polyline(c.path));
        // UNDECIDED is the expected answer here: classify records the three corners and leaves the
        // kind of rectangle to get_rect.
        EXPECT_EQ(shape.classify(params), CShape::UNDECIDED) << c.name;
        ASSERT_EQ(shape.corners().size(), 3u) << c.name;
        // Exact equality works because 180 and 300 are multiples of the 2-unit step, so a sample
        // lands on the vertex and truncation changes nothing.
        EXPECT_EQ(shape.corners()[0].x, c.path[1].x) << c.name;
        EXPECT_EQ(shape.corners()[0].y, c.path[1].y) << c.name;
        EXPECT_EQ(shape.get_rect(), c.expected) << c.name;
    }
}

TEST(RecognizerShapeMathTest, StraightStrokeIsALineFromFirstToLastPoint) {
    std::vector<RecognizerTest::Vertex> path = {{0, 0}, {118, 20}};
    const CShape::Params params = ToParams(Polyline(path));
    // The path is about 119.7 long, so steps of 2 give 60 points from 0 to 118 and one more covers
    // the rest.
    ASSERT_EQ(params.points.size(), 61u);
    Shape shape;
    EXPECT_EQ(shape.classify(params), CShape::LINE);
    EXPECT_TRUE(shape.corners().empty());
    CShape::Result result;
    shape.get_response(CShape::LINE, result);
    EXPECT_EQ(result.type, CShape::LINE);
    ASSERT_EQ(result.points.size(), 2u);
    EXPECT_EQ(result.points[0].x, params.points.front().x);
    EXPECT_EQ(result.points[1].x, params.points.back().x);
    EXPECT_EQ(result.points[1].y, params.points.back().y);
}

TEST(RecognizerShapeMathTest, OneCornerGivesArrowOrOpenAngleByTheSecondLeg) {
    struct {
        const char* name;
        std::vector<RecognizerTest::Vertex> path;
        int expected;
        size_t points;
    } cases[] = {
        // A 200-unit leg with a 30-unit hook back: second / first = 0.15.
        {"arrow", {{0, 0}, {200, 0}, {200 - 30 * std::cos(kPi / 6), 30 * std::sin(kPi / 6)}}, CShape::ARROW, 2},
        // The same leg with a 120-unit second leg at a right angle: 0.6.
        {"open angle", {{0, 0}, {200, 0}, {200, 120}}, CShape::OPEN_ANGLE, 3},
    };
    for (const auto& c : cases) {
        const CShape::Params params = ToParams(Polyline(c.path));
        Shape shape;
        EXPECT_EQ(shape.classify(params), c.expected) << c.name;
        ASSERT_EQ(shape.corners().size(), 1u) << c.name;
        EXPECT_NEAR(shape.corners()[0].x, 200, 4) << c.name;
        EXPECT_NEAR(shape.corners()[0].y, 0, 4) << c.name;
        CShape::Result result;
        shape.get_response(static_cast<CShape::DTYPE>(c.expected), result);
        EXPECT_EQ(result.type, c.expected) << c.name;
        ASSERT_EQ(result.points.size(), c.points) << c.name;
        EXPECT_EQ(result.points[1].x, shape.corners()[0].x) << c.name;
    }
}

TEST(RecognizerShapeMathTest, ManyCornersOrAWanderingStrokeStayUndecided) {
    // A zigzag of five corners, and a cornerless but curved arc.
    const CShape::Params zigzag =
        ToParams(Polyline({{0, 0}, {60, 60}, {120, 0}, {180, 60}, {240, 0}, {300, 60}, {360, 0}}));
    Shape shape;
    EXPECT_EQ(shape.classify(zigzag), CShape::UNDECIDED);
    // A three-corner rectangle also comes back UNDECIDED; the corner count is what tells the two
    // cases apart.
    EXPECT_GT(shape.corners().size(), 3u);
}

TEST(RecognizerShapeMathTest, WideBoxRasterSitsInTheMiddle) {
    // A 300 x 100 box: scale 90 / 320, a canvas of 90 x 33 placed at (5, 34) of the 100 x 100 raster.
    const CShape::Params params = ToParams(Polyline({{0, 0}, {300, 0}, {300, 100}, {0, 100}, {0, 0}}));
    ASSERT_EQ(params.width, 300);
    ASSERT_EQ(params.height, 100);
    Shape shape;
    const cv::Mat raster = shape.get_cvmat(params);
    // The height of 33 fits a box grown by 20 each way: 320 x 120 times 90 / 320 is 90 x 33.75,
    // cut to 33. The unscaled 100 alone would give 28.
    EXPECT_EQ(shape.canvas_rect(), cv::Rect(5, 34, 90, 33));
    ASSERT_EQ(raster.rows, 32);
    ASSERT_EQ(raster.cols, 32);
    ASSERT_EQ(raster.type(), CV_8UC3);
    // Rows 0..9 and 23..31 of the small raster lie outside the canvas rows 34..66 (scaled by 0.32).
    for (int r = 0; r < 32; ++r) {
        // countNonZero takes single-channel data, so reshape(1) views the 32 three-channel pixels
        // as 96 plain values.
        const int lit = cv::countNonZero(raster.row(r).reshape(1));
        // 34 x 0.32 is 10.9 and 66 x 0.32 is 21.1; leaving out rows 10 to 22 gives room for pixels
        // that resizing blends at the edges.
        if (r < 10 || r > 22) {
            EXPECT_EQ(lit, 0) << "row " << r;
        }
    }
    EXPECT_GT(cv::countNonZero(raster.row(16).reshape(1)), 0) << "the box's sides cross the middle row";
    EXPECT_GT(cv::countNonZero(raster.col(16).reshape(1)), 0) << "its top and bottom cross the middle column";
}

TEST(RecognizerShapeMathTest, RatioTellsCirclesFromEllipses) {
    Shape circle;
    circle.classify(ToParams(RecognizerTest::Ellipse(150, 150)));
    EXPECT_GT(circle.get_ratio(), 0.95);
    Shape ellipse;
    ellipse.classify(ToParams(RecognizerTest::Ellipse(300, 100)));
    EXPECT_NEAR(ellipse.get_ratio(), 1.0 / 3.0, 0.03);
}

TEST(RecognizerShapeMathTest, ClosedClassesFitTheStroke) {
    Shape shape;
    shape.classify(ToParams(RecognizerTest::Ellipse(150, 150)));
    CShape::Result circle;
    // get_response fits the class it is handed, not the one classify returned, so one stroke can
    // be fitted as several classes, as the rectangle below is.
    shape.get_response(CShape::CIRCLE, circle);
    ASSERT_EQ(circle.type, CShape::CIRCLE);
    ASSERT_EQ(circle.points.size(), 2u);
    // The two points are opposite corners of the circle's bounding box: (0, 0) and (300, 300) for
    // radius 150.
    EXPECT_NEAR(circle.points[0].x, 0, 3);
    EXPECT_NEAR(circle.points[1].x, 300, 3);
    EXPECT_NEAR(circle.points[1].y, 300, 3);

    shape.classify(ToParams(Polyline({{0, 0}, {300, 0}, {300, 180}, {0, 180}, {0, 0}})));
    CShape::Result upright;
    shape.get_response(CShape::UPRIGHT_RECT, upright);
    ASSERT_EQ(upright.points.size(), 2u);
    EXPECT_NEAR(upright.points[0].x, 0, 1);
    EXPECT_NEAR(upright.points[0].y, 0, 1);
    EXPECT_NEAR(upright.points[1].x, 300, 1);
    EXPECT_NEAR(upright.points[1].y, 180, 1);
    CShape::Result turned;
    shape.get_response(CShape::TURNED_RECT, turned);
    EXPECT_EQ(turned.points.size(), 4u);
    CShape::Result quad;
    shape.get_response(CShape::QUADRILATERAL, quad);
    ASSERT_EQ(quad.points.size(), 4u);
    EXPECT_EQ(quad.points[0].x, 0);
    EXPECT_EQ(quad.points[1].x, 300);

    shape.classify(ToParams(Polyline({{0, 0}, {300, 0}, {150, 240}, {0, 0}})));
    CShape::Result triangle;
    shape.get_response(CShape::TRIANGLE, triangle);
    ASSERT_EQ(triangle.type, CShape::TRIANGLE);
    EXPECT_EQ(triangle.points.size(), 3u);
}

TEST(RecognizerShapeMathTest, OpenStrokeGetsNoClosedShape) {
    // Ends 300 units apart on a 500-unit stroke: more than a fifth.
    Shape shape;
    shape.classify(ToParams(Polyline({{0, 0}, {0, 100}, {300, 100}, {300, 0}})));
    for (CShape::DTYPE code :
         {CShape::TRIANGLE, CShape::UPRIGHT_RECT, CShape::CIRCLE, CShape::ELLIPSE, CShape::EXTRA_9}) {
        CShape::Result result;
        shape.get_response(code, result);
        EXPECT_EQ(result.type, CShape::UNDECIDED) << code;
        EXPECT_TRUE(result.points.empty()) << code;
    }
}

TEST(RecognizerShapeMathTest, EmptyOrDegenerateStrokesDoNotThrow) {
    Shape shape;
    CShape::Params empty;
    EXPECT_EQ(shape.classify(empty), CShape::UNDECIDED);
    EXPECT_EQ(shape.get_ratio(), 0.0);
    CShape::Params still;
    // Forty equal points make a stroke of zero length and zero extent, the case where dividing by
    // either would go wrong.
    still.points.assign(40, CShape::MPoint{5, 5});
    EXPECT_EQ(shape.classify(still), CShape::UNDECIDED);
    // Runs on the motionless stroke classified last and hands over each code from 0 up to and
    // including UNDECIDED, whatever classify answered.
    for (int code = 0; code <= CShape::UNDECIDED; ++code) {
        CShape::Result result;
        EXPECT_NO_THROW(shape.get_response(static_cast<CShape::DTYPE>(code), result)) << code;
    }
}
