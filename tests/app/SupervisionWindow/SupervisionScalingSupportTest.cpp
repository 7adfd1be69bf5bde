/*
 * Checks the page grid and window geometry that SupervisionScalingSupport derives from the
 * available screen area. The class keeps its state in statics, so a test first installs a geometry
 * provider, then calls reset and caculatePageSize, and only then reads the results. The tests end
 * by installing an empty provider, so that no later test runs on their screen.
 */
#include <gtest/gtest.h>

#include "SupervisionWindow/SupervisionScalingSupport.h"

using Lyn::SupervisionScalingSupport;

namespace {

TEST(SupervisionScalingSupport, PageAndWindowSizes) {
    struct Case {
        QRect area;
        int cols;
        int rows;
        int page;
        QSize window;
    };
    // For 1440x875 the grid is 8 x 6 = 48 cells. At 2560x1415 the count matters too: 11 columns
    // with 9 rows reach 99, the largest page in this table.
    const Case cases[] = {
        {QRect(0, 0, 1440, 875), 8, 6, 48, QSize(1349, 856)},
        {QRect(0, 0, 1920, 1055), 11, 7, 77, QSize(1841, 980)},
        {QRect(0, 0, 2560, 1415), 11, 9, 99, QSize(1841, 1224)},
        // Wide but short: the 7 rows that fit, 14 columns keep the page under 99, the window fits.
        {QRect(0, 0, 3840, 1000), 14, 7, 98, QSize(2333, 980)},
        // Fewer than 24 cells fit: the page holds exactly those.
        {QRect(0, 0, 600, 400), 3, 2, 6, QSize(529, 360)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        SupervisionScalingSupport::setAvailableGeometryProvider([&] { return c.area; });
        SupervisionScalingSupport::reset();
        EXPECT_EQ(SupervisionScalingSupport::caculatePageSize(), c.page);
        EXPECT_EQ(SupervisionScalingSupport::pageCols(), c.cols);
        EXPECT_EQ(SupervisionScalingSupport::pageRows(), c.rows);
        EXPECT_EQ(SupervisionScalingSupport::pageSize(), c.page);
        EXPECT_EQ(SupervisionScalingSupport::windowSize(), c.window);
        EXPECT_LE(SupervisionScalingSupport::windowSize().width(), c.area.width());
        EXPECT_LE(SupervisionScalingSupport::windowSize().height(), c.area.height());
        EXPECT_EQ(SupervisionScalingSupport::listViewWidth(), c.cols * 164 + 4);
        EXPECT_EQ(SupervisionScalingSupport::listViewHeight(), c.rows * 124 + 4);
    }
    // The provider holds a reference into the local cases array, so it must not stay installed
    // after this function returns.
    SupervisionScalingSupport::setAvailableGeometryProvider({});
}

TEST(SupervisionScalingSupport, TinyScreenStillPagesOneCourse) {
    SupervisionScalingSupport::setAvailableGeometryProvider([] { return QRect(0, 0, 100, 100); });
    SupervisionScalingSupport::reset();
    // The raw result says that no cell fits, while pageSize reports at least 1, so code that
    // divides by it or pages with it still works.
    EXPECT_EQ(SupervisionScalingSupport::caculatePageSize(), 0);
    EXPECT_EQ(SupervisionScalingSupport::pageSize(), 1);
    SupervisionScalingSupport::setAvailableGeometryProvider({});
}

TEST(SupervisionScalingSupport, PlacementInTheAvailableArea) {
    // A panel of 40 pixels at the left and 30 at the top.
    SupervisionScalingSupport::setAvailableGeometryProvider([] { return QRect(40, 30, 1440, 875); });
    SupervisionScalingSupport::reset();
    SupervisionScalingSupport::caculatePageSize();
    // Halves are integer divisions: 1440 / 2 = 720, 1349 / 2 = 674, 875 / 2 = 437 and 856 / 2 =
    // 428, which gives the point (86, 39).
    EXPECT_EQ(SupervisionScalingSupport::centerToScreen(), QPoint(40 + 720 - 674, 30 + 437 - 428));
    // As tall as the screen: the top overhang, still below the panel.
    SupervisionScalingSupport::setAvailableGeometryProvider([] { return QRect(0, 30, 1920, 230); });
    SupervisionScalingSupport::reset();
    SupervisionScalingSupport::caculatePageSize();
    EXPECT_EQ(SupervisionScalingSupport::windowSize().height(), 230);
    EXPECT_EQ(SupervisionScalingSupport::centerToScreen().y(), 30 - 5);
    SupervisionScalingSupport::setAvailableGeometryProvider({});
}

}  // namespace
