// Ink that is no shape must stay ink: zig-zags, hatching, scribble, spirals, loops and handwriting drawn
// by the tests' own generator (never seen in training) go through the whole engine with the shipped model,
// and only a few may come back as a shape.

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

#include "RecognizerEngine.h"
#include "RecognizerTestScribbles.h"

namespace {

constexpr std::uint64_t kScribbleSeed = 0x5eed0fa15e;
constexpr int kStrokesPerFamily = 200;
// Share of one family's strokes that may be replaced by a shape. Before the model knew such strokes,
// 20.6 % of them came back as a rectangle or a closed polyline (scribble 34 %, handwriting 33 %, hatching
// 26.5 %); the shipped model answers none of them with a shape.
constexpr double kMaxFamilyRate = 0.05;
// Share of all of them.
constexpr double kMaxOverallRate = 0.02;

}  // namespace

TEST(RecognizerFalseShapeTest, StrokesThatAreNoShapeStayInk) {
    Lyn::Plugin::RecognizerEngine engine;
    ASSERT_TRUE(engine.init(LYN_RECOGNIZER_MODEL_DIR));
    RecognizerTest::ScribbleDrawer drawer(kScribbleSeed);
    using RecognizerTest::ScribbleDrawer;
    int shapes[ScribbleDrawer::kFamilyCount] = {};
    int kinds[ScribbleDrawer::kFamilyCount][6] = {};  // line, arrow, circle, rectangle, closed, open polyline
    const auto column = [](int kind) {
        switch (kind) {
            case 1:
                return 0;
            case 2:
                return 1;
            case 3:
                return 2;
            case 4:
                return 3;
            case 51:
                return 4;
            default:
                return 5;
        }
    };
    int total = 0;
    for (int i = 0; i < kStrokesPerFamily * ScribbleDrawer::kFamilyCount; ++i) {
        const int family = i % ScribbleDrawer::kFamilyCount;
        const Lyn::Plugin::RecognizerInput stroke = drawer.Draw(family);
        ASSERT_GE(stroke.points.size(), 25u) << ScribbleDrawer::FamilyName(family);
        ASSERT_LE(stroke.points.size(), 2500u) << ScribbleDrawer::FamilyName(family);
        Lyn::Plugin::RecognizerOutput out;
        ASSERT_TRUE(engine.execute(stroke, out));
        if (out.kind != -1) {
            ++shapes[family];
            ++total;
            ++kinds[family][column(out.kind)];
        }
    }
    std::cout << "taken as a shape (line, arrow, circle, rectangle, closed, open polyline):" << std::endl;
    for (int family = 0; family < ScribbleDrawer::kFamilyCount; ++family) {
        const double rate = static_cast<double>(shapes[family]) / kStrokesPerFamily;
        std::cout << "  " << std::setw(12) << std::left << ScribbleDrawer::FamilyName(family) << std::right
                  << std::fixed << std::setprecision(3) << rate << "  ";
        for (int k : kinds[family]) std::cout << " " << std::setw(3) << k;
        std::cout << std::endl;
        EXPECT_LE(rate, kMaxFamilyRate) << ScribbleDrawer::FamilyName(family);
    }
    const double overall = static_cast<double>(total) / (kStrokesPerFamily * ScribbleDrawer::kFamilyCount);
    std::cout << "  overall      " << std::fixed << std::setprecision(3) << overall << std::endl;
    EXPECT_LE(overall, kMaxOverallRate);
}
