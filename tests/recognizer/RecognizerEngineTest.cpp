// The engine's conversions: the stroke into the geometry's integers, the class into a board shape kind.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecognizerEngine.h"

using Lyn::Plugin::RecognizerEngine;
using Lyn::Plugin::RecognizerInput;
using Lyn::Plugin::RecognizerOutput;

namespace {

// Points climb along (2i, i), so strokeOf(30) ends at (58, 29), while the box stays 100 by 100
// whatever the count. A test that writes to points[i] must ask for more than i points.
RecognizerInput strokeOf(int points) {
    RecognizerInput input;
    input.width = 100;
    input.height = 100;
    for (int i = 0; i < points; ++i) {
        input.points.push_back({2.0 * i, 1.0 * i});
    }
    return input;
}

}  // namespace

TEST(RecognizerEngineTest, ParamsTruncateTowardZero) {
    // Five points is the smallest count toParams takes, as the last check of the next test shows.
    RecognizerInput input = strokeOf(5);
    input.width = 10.9;
    input.height = 10.9;
    // Values chosen to tell truncation from its neighbours: flooring would turn -0.5 into -1 and
    // -1.7 into -2, and rounding would turn 2.9 into 3.
    input.points[0] = {2.9, -0.5};
    input.points[1] = {-1.7, 7.99};
    CShape::Params params;
    ASSERT_TRUE(RecognizerEngine::toParams(input, params));
    EXPECT_EQ(params.width, 10);
    EXPECT_EQ(params.height, 10);
    EXPECT_EQ(params.points[0].x, 2);
    EXPECT_EQ(params.points[0].y, 0);
    EXPECT_EQ(params.points[1].x, -1);
    EXPECT_EQ(params.points[1].y, 7);
    ASSERT_EQ(params.points.size(), 5u);
}

TEST(RecognizerEngineTest, UnusableStrokesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char* name;
        RecognizerInput input;
    } cases[] = {
        {"no points", strokeOf(0)},
        {"four points", strokeOf(4)},
        {"NaN point",
         [&] {
             // Thirty points are well above the minimum, so a refusal can come only from the one
             // value changed here. The cases below are built the same way.
             auto s = strokeOf(30);
             s.points[7].y = nan;
             return s;
         }()},
        {"infinite point",
         [&] {
             auto s = strokeOf(30);
             s.points[3].x = -inf;
             return s;
         }()},
        {"huge point",
         [&] {
             auto s = strokeOf(30);
             // Finite, but far outside the range of a 32-bit int, where converting a double is
             // undefined. The value has to be refused before the cast.
             s.points[3].x = 1e12;
             return s;
         }()},
        {"NaN width",
         [&] {
             auto s = strokeOf(30);
             s.width = nan;
             return s;
         }()},
        {"huge height",
         [&] {
             auto s = strokeOf(30);
             // Just above 2147483647, so the box size needs the same range check as the points.
             s.height = 3e9;
             return s;
         }()},
        {"negative width",
         [&] {
             auto s = strokeOf(30);
             s.width = -5;
             return s;
         }()},
    };
    // A refusal shows in two ways: toParams answers false, while execute still answers true and
    // reports kind -1 with no points. Callers therefore have to look at kind, not at the return
    // value.
    for (const auto& c : cases) {
        CShape::Params params;
        EXPECT_FALSE(RecognizerEngine::toParams(c.input, params)) << c.name;
        RecognizerEngine engine;
        RecognizerOutput output;
        EXPECT_TRUE(engine.execute(c.input, output)) << c.name;
        EXPECT_EQ(output.kind, -1) << c.name;
        EXPECT_TRUE(output.points.empty()) << c.name;
    }
    CShape::Params params;
    EXPECT_TRUE(RecognizerEngine::toParams(strokeOf(5), params)) << "five points are enough";
}

// A class counts only when its points fit it. Kind 51 covers triangles and four-cornered shapes
// alike, so the number of points tells them apart. Box-like shapes need a second corner strictly
// right of and below the first: (1, 2) to (50, 40) passes, (5, 2) to (5, 40) has no width and
// gives -1.
TEST(RecognizerEngineTest, ClassesMapToKindsOnlyWithTheirPoints) {
    struct {
        const char* name;
        int code;
        std::vector<CShape::MPoint> points;
        int kind;
    } cases[] = {
        {"line", 0, {{0, 0}, {50, 10}}, 1},
        {"line with three points", 0, {{0, 0}, {5, 5}, {50, 10}}, -1},
        {"arrow", 1, {{0, 0}, {50, 10}}, 2},
        {"open angle", 2, {{0, 0}, {50, 10}, {0, 40}}, 52},
        {"triangle", 3, {{0, 0}, {50, 10}, {0, 40}}, 51},
        {"upright rectangle", 4, {{1, 2}, {50, 40}}, 4},
        {"upright rectangle, equal x", 4, {{5, 2}, {5, 40}}, -1},
        {"upright rectangle, second above", 4, {{1, 40}, {50, 2}}, -1},
        {"turned rectangle", 5, {{0, 5}, {5, 0}, {10, 5}, {5, 10}}, 51},
        {"quadrilateral", 6, {{0, 5}, {5, 0}, {10, 5}, {5, 10}}, 51},
        {"quadrilateral with three points", 6, {{0, 5}, {5, 0}, {10, 5}}, -1},
        {"circle", 7, {{0, 0}, {30, 30}}, 3},
        {"ellipse", 8, {{0, 0}, {60, 30}}, 3},
        {"ellipse, equal y", 8, {{0, 30}, {60, 30}}, -1},
        {"class 9", 9, {}, -1},
        {"class 10", 10, {}, -1},
        {"class 11", 11, {}, -1},
        {"undecided", 12, {}, -1},
    };
    for (const auto& c : cases) {
        CShape::Result result;
        result.type = static_cast<CShape::DTYPE>(c.code);
        result.points = c.points;
        RecognizerOutput output;
        output.points.push_back({-7, -7});  // the engine appends to what the caller has
        RecognizerEngine::toOutput(result, output);
        EXPECT_EQ(output.kind, c.kind) << c.name;
        if (c.kind == -1) {
            // Only the point pushed beforehand may remain, so a rejected class must not leave half
            // of its points behind.
            EXPECT_EQ(output.points.size(), 1u) << c.name;
            continue;
        }
        // Fatal on purpose: the loop below indexes up to c.points.size(), which would run past the
        // end of a shorter list.
        ASSERT_EQ(output.points.size(), c.points.size() + 1) << c.name;
        for (size_t i = 0; i < c.points.size(); ++i) {
            // Index 0 holds the caller's own point, so result point i lands at i + 1, in unchanged
            // order.
            EXPECT_EQ(output.points[i + 1].x, c.points[i].x) << c.name;
            EXPECT_EQ(output.points[i + 1].y, c.points[i].y) << c.name;
        }
    }
}

TEST(RecognizerEngineTest, AfterUninitEveryStrokeIsNoShape) {
    RecognizerEngine engine;
    RecognizerInput line;
    line.width = 118;
    line.height = 0;
    for (int i = 0; i < 60; ++i) {
        line.points.push_back({2.0 * i, 0.0});
    }
    RecognizerOutput before;
    // This engine never had init called, yet the line is found, so straight strokes need no model.
    // It is also the baseline: without it, the -1 after uninit could be blamed on the stroke.
    ASSERT_TRUE(engine.execute(line, before));
    EXPECT_EQ(before.kind, 1);
    engine.uninit();
    RecognizerOutput after;
    EXPECT_TRUE(engine.execute(line, after));
    EXPECT_EQ(after.kind, -1);
    EXPECT_TRUE(after.points.empty());
    EXPECT_FALSE(engine.init("/nonexistent")) << "nothing left to load a model into";
}
