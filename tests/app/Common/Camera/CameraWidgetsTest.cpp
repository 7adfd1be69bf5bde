/*
 * Checks the smaller parts around a camera tile: the segmented level bar by reading rendered
 * pixels, the tile size rules, the grid of cells for tiles on the canvas, and the bar of buttons
 * under a tile. The sizes of the classroom window come through process-wide hooks, which a fake
 * classroom fills in and clears again when it goes out of scope. The button bar's hide delay runs
 * on a clock the test advances by hand, while its slide takes real time, so those tests advance
 * the clock and then wait for the slide.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include "Base/Locale.h"
#include "ManualDelayClock.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Camera/PeerFunctionView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Http/Global/HttpUiHooks.h"
#include "TestWait.h"

namespace {

using Lyn::HttpUiHooks;
using Lyn::PeerFunctionView;
using Lyn::PeerView;
using Lyn::PeerViewArea;
using Pos = Lyn::PeerViewArea::PeerViewAreaPosition;

// A stand-in classroom window answering the size hooks the way the class window does.
class FakeClassroom {
public:
    // The hooks are global, so one fake at a time. The first one captures this and returns the
    // address of the window member, so the object must stay where it was built. Strip and title
    // sizes are (-1, -1) unless a test gives them.
    FakeClassroom(QSize canvas, QPoint canvasPos = QPoint(0, 0), QSize strip = QSize(-1, -1),
                  QSize title = QSize(-1, -1)) {
        HttpUiHooks::classroomGetCurrentClassroom = [this] { return &window; };
        HttpUiHooks::classroomGetCanvasViewSize = [canvas](QWidget*) { return canvas; };
        HttpUiHooks::classroomGetCanvasViewPos = [canvasPos](QWidget*) { return canvasPos; };
        HttpUiHooks::classroomGetCameraViewSize = [strip](QWidget*) { return strip; };
        HttpUiHooks::classroomGetTitleBarSize = [title](QWidget*) { return title; };
    }
    // Clears the hooks before the window they point to is destroyed.
    ~FakeClassroom() { HttpUiHooks::reset(); }
    QWidget window;
};

void loadStrings() {
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
}

// Asks only for the children, not for the window background, so a pixel the widget did not paint
// keeps alpha 0. The tests use that to tell a gap from a dark segment.
QImage renderTransparent(QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// --- rounded level bar

TEST(CustomRoundedProgressBarTest, DrawsRoundedSegmentOfTheFullRectangle) {
    Lyn::CustomRoundedProgressBar bar;
    EXPECT_DOUBLE_EQ(bar.radius(), 3.0);
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        // A QRect made from two points includes both: columns 0 to 9 and rows 0 to 3, so 10 by 4.
        bar.DrawBar(painter, QRect(QPoint(0, 0), QPoint(9, 3)), Qt::red);
    }
    // 10 by 4 with the corners cut round: the middle is filled to its last column and row, the corner
    // pixel only partly (antialiased), nothing beyond.
    EXPECT_EQ(image.pixelColor(5, 2), QColor(Qt::red));
    EXPECT_GT(image.pixelColor(9, 2).alpha(), 0);
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(image.pixelColor(12, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 6).alpha(), 0);
}

// A segment of 3 and a gap of 3 repeat every 6 rows; from row 47 up that gives starts at 47, 41,
// 35, 29, 23, 17, 11 and 5, which is eight. Value 50 of 100 lights the lower four.
TEST(CustomRoundedProgressBarTest, TileLevelBarAtHalfLightsFourOfEightFromTheBottom) {
    Lyn::CustomRoundedProgressBar bar;
    bar.SetRange(0, 100);
    bar.setFixedSize(16, 50);
    bar.SetDirection(Lyn::CustomProgressBar::BottomToTop);
    bar.SetBarLength(3);
    bar.SetBarInterVal(3);
    bar.SetDisplayBackBar(false);
    bar.SetBarColor(QColor(0, 255, 0));
    bar.SetValue(50);
    EXPECT_EQ(bar.segmentCount(), 8);
    EXPECT_EQ(bar.litCount(), 4);
    const QImage image = renderTransparent(bar);
    // Segments from the bottom: rows 47-49, 41-43, 35-37, 29-31 lit; 23-25 and up dark.
    for (int y : {48, 42, 36, 30}) EXPECT_EQ(image.pixelColor(8, y), QColor(0, 255, 0)) << y;
    // Rows 24, 18, 12 and 6 are the middles of unlit segments, transparent because the back bar is
    // switched off. Rows 45 and 39 are gaps between lit ones.
    for (int y : {24, 18, 12, 6, 45, 39}) EXPECT_EQ(image.pixelColor(8, y).alpha(), 0) << y;
}

// Half of six segments is three, so those at 1, 11 and 21 are lit and the one at 31 is the first
// in the back colour. Column 8 falls in the gap between 5 and 10.
TEST(CustomRoundedProgressBarTest, LitAndBackSegmentsDifferOnlyInColour) {
    Lyn::CustomRoundedProgressBar bar;
    bar.resize(60, 8);
    bar.SetBarLength(4);
    bar.SetBarColor(QColor(255, 0, 0));
    bar.SetBarBackColor(QColor(0, 0, 255));
    bar.SetValue(50);
    const QImage image = renderTransparent(bar);
    // Left to right from offset 1 with interval 6: segments at 1, 11, 21, 31, 41, 51.
    EXPECT_EQ(image.pixelColor(3, 4), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(23, 4), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(33, 4), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(53, 4), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(8, 4).alpha(), 0);
}

// --- size rules

TEST(PeerViewSizesTest, CanvasSizesFollowTheCanvasWidth) {
    // The last three sizes are what the two conversions return: 258 by 193 taken to the standard
    // canvas, the same size taken from it, and a size without width taken from it.
    struct Case {
        int canvas;
        QSize big, toStandard, fromStandard, fromDegenerate;
    };
    // The expected sizes scale the width by the canvas width over 1487, drop the fraction and take
    // three quarters as the height. For 1200: 320 * 1200 / 1487 = 258 and 258 * 3 / 4 = 193; the
    // other way 258 * 1487 / 1200 = 319, with height 239. A size without width cannot be scaled
    // and gives the big size.
    const Case cases[] = {
        {1487, {320, 240}, {258, 193}, {258, 193}, {320, 240}},
        {1200, {258, 193}, {319, 239}, {208, 156}, {258, 193}},
        // A canvas not laid out yet counts as no class.
        {0, {320, 240}, {258, 193}, {258, 193}, {320, 240}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so its destructor clears the hooks between cases and after the
        // last one.
        FakeClassroom room(QSize(c.canvas, 700));
        EXPECT_EQ(PeerView::realPeerViewBigSizeForCanvas(), c.big) << c.canvas;
        EXPECT_EQ(PeerView::transToStandardSize(QSize(258, 193)), c.toStandard) << c.canvas;
        EXPECT_EQ(PeerView::adjustPeerViewSizeForCanvas(QSize(258, 193)), c.fromStandard) << c.canvas;
        EXPECT_EQ(PeerView::adjustPeerViewSizeForCanvas(QSize(0, 10)), c.fromDegenerate) << c.canvas;
    }
    // No classroom is left at this point, so these are the fallback sizes.
    EXPECT_EQ(PeerView::realPeerViewBigSizeForCanvas(), QSize(320, 240));
    EXPECT_EQ(PeerView::realPeerViewNormalSize(nullptr), QSize(180, 135));
    EXPECT_EQ(PeerView::peerViewMaxSize(nullptr), QSize(180, 135));
}

// --- canvas cells

class PeerViewAreaTest : public ::testing::Test {
protected:
    void TearDown() override { HttpUiHooks::reset(); }
    // Takes n cells and notes a failure for each one missing, but goes on, so the result may hold
    // fewer than n.
    static std::vector<Pos> drain(PeerViewArea& area, int n) {
        std::vector<Pos> out;
        for (int i = 0; i < n; ++i) {
            const std::optional<Pos> cell = area.nextPosition();
            EXPECT_TRUE(cell.has_value()) << i;
            if (cell) out.push_back(*cell);
        }
        return out;
    }
};

// Cells are 320 by 240: 1487 / 320 gives 4 columns and 800 / 240 gives 3 rows, 12 cells in all.
// Positions are written row first, and a column is filled downwards before the next begins.
TEST_F(PeerViewAreaTest, StandardCanvasHandsOutColumnMajor) {
    PeerViewArea area;
    area.reset(QSize(1487, 800));
    EXPECT_EQ(area.rowCount(), 3);
    EXPECT_EQ(area.columnCount(), 4);
    const auto cells = drain(area, 5);
    const std::vector<Pos> want{Pos(0, 0), Pos(1, 0), Pos(2, 0), Pos(0, 1), Pos(1, 1)};
    EXPECT_EQ(cells, want);
    // The other seven: 5 + 7 = 12 empties the grid.
    drain(area, 7);
    // Full: no cell, and nothing changes.
    EXPECT_EQ(area.nextPosition(), std::nullopt);
    EXPECT_TRUE(area.freePositions().empty());
    EXPECT_TRUE(area.isTaken(Pos(0, 0)));
}

// Giving a cell back twice must not make it available twice, or two tiles would be put on one
// spot. The grid has rows 0 to 2 and columns 0 to 3, so (7, 9), (3, 0) and (-1, 2) are all outside
// it.
TEST_F(PeerViewAreaTest, ReturnedCellsStayOnceAndOutsideOnesAreDropped) {
    PeerViewArea area;
    area.reset(QSize(1487, 800));
    const Pos first = area.nextPosition().value();
    area.addPosition(first);
    area.addPosition(first);
    EXPECT_EQ(area.freePositions().size(), 12u);
    area.addPosition(Pos(7, 9));
    area.addPosition(Pos(3, 0));
    area.addPosition(Pos(-1, 2));
    EXPECT_EQ(area.freePositions().size(), 12u);
    EXPECT_EQ(area.freePositions().count(Pos(3, 9)), 0u);
}

TEST_F(PeerViewAreaTest, LowCanvasHasNoCells) {
    PeerViewArea area;
    // 200 is less than one cell's height of 240, so there are no rows. Asking twice shows that an
    // empty grid keeps answering the same.
    area.reset(QSize(1487, 200));
    EXPECT_EQ(area.rowCount(), 0);
    EXPECT_EQ(area.nextPosition(), std::nullopt);
    EXPECT_EQ(area.nextPosition(), std::nullopt);
    EXPECT_FALSE(area.isTaken(Pos(0, 0)));
}

// A cell belongs to its tile until the tile gives it back, even while the grid is too small to
// contain it. Forgetting it on a resize would hand the same cell to a second tile once the canvas
// grows again.
TEST_F(PeerViewAreaTest, ResetKeepsCellsHeldByCanvasTiles) {
    PeerViewArea area;
    area.reset(QSize(1487, 800));
    drain(area, 4);  // (0,0) (1,0) (2,0) (0,1)
    area.reset(QSize(1487, 500));  // 2 rows now: (2,0) no longer fits
    EXPECT_TRUE(area.isTaken(Pos(0, 0)));
    EXPECT_TRUE(area.isTaken(Pos(0, 1)));
    EXPECT_EQ(area.freePositions().count(Pos(2, 0)), 0u);
    // Two rows of four make 8 cells; three of the four held ones still fit, (0,0), (1,0) and
    // (0,1), which leaves 5. The next free one down the second column is (1,1).
    EXPECT_EQ(area.freePositions().size(), 8u - 3u);
    EXPECT_EQ(area.nextPosition(), Pos(1, 1));
    // Grown again before the tile in the dropped cell gave it back: it is still that tile's.
    area.reset(QSize(1487, 800));
    EXPECT_TRUE(area.isTaken(Pos(2, 0)));
    EXPECT_EQ(area.freePositions().count(Pos(2, 0)), 0u);
    // The first column is fully held and so are (0,1) and (1,1), so (2,1) is next.
    EXPECT_EQ(area.nextPosition(), Pos(2, 1));
    // Given back on a grid without it, it is not made up; on one with it, it is free.
    area.reset(QSize(1487, 500));
    area.addPosition(Pos(2, 0));
    EXPECT_EQ(area.freePositions().count(Pos(2, 0)), 0u);
    area.reset(QSize(1487, 800));
    // Giving it back on the small grid ended the hold without adding a free cell; growing the grid
    // then offers it like any other.
    EXPECT_FALSE(area.isTaken(Pos(2, 0)));
    EXPECT_EQ(area.freePositions().count(Pos(2, 0)), 1u);
}

TEST_F(PeerViewAreaTest, PointsInWindowCoordinates) {
    PeerViewArea area;
    {
        FakeClassroom room(QSize(1487, 800), QPoint(0, 0), QSize(1487, 135), QSize(1487, 46));
        area.reset(QSize(1487, 800));
        // Column 2 gives x = 2 * 320 + 1 = 641. Row 1 gives y = 240 + 182 = 422, where 182 is the
        // title of 46, the strip of 135 and 1 more.
        EXPECT_EQ(area.pointForPosition(Pos(1, 2)), QPoint(641, 422));
        EXPECT_EQ(area.mapToCanvasView(QPoint(10, 10)), QPoint(11, 192));
        // Clamped into the grid, both axes.
        EXPECT_EQ(area.pointForPosition(Pos(7, 9)), QPoint(3 * 320 + 1, 2 * 240 + 182));
        int row = 5, column = -3;
        // Both arguments are changed in place: row 5 becomes the last row, 2, and column -3
        // becomes 0.
        area.setValidPositionForSize(row, column);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(column, 0);
    }
    // The fake classroom is gone and its hooks are cleared, yet the point must stay what it was.
    EXPECT_EQ(area.pointForPosition(Pos(1, 2)), QPoint(641, 422));
}

// --- function bar

class PeerFunctionViewTest : public ::testing::Test {
protected:
    // Strings are loaded before any bar is built, since the tests compare button tooltips with
    // them.
    void SetUp() override {
        loadStrings();
        window.resize(800, 600);
        tile = new QFrame(&window);
        tile->setGeometry(100, 100, 180, 135);
        window.show();
    }
    QWidget window;
    // A child of the window and freed with it, so a test that deletes it earlier also clears this
    // pointer.
    QFrame* tile = nullptr;
};

TEST_F(PeerFunctionViewTest, ButtonSetsBySizeAndIdentity) {
    using F = PeerFunctionView;
    // Width follows the number of buttons, 28 for each and 8 more: 4 * 28 + 8 = 120, 5 give 148
    // and 6 give 176.
    struct Case {
        int identity;
        QList<F::FunctionButtonId> ids;
        int width;
    };
    const Case cases[] = {
        {9, {F::StageButton, F::MicrophoneButton, F::CloseAllMicrophonesButton, F::OpenAllMicrophonesButton}, 120},
        {12, {F::StageButton, F::MicrophoneButton, F::ReportEchoButton, F::AuthorizeAllButton, F::AuthorizePenButton}, 148},
        {6,
         {F::StageButton, F::MicrophoneButton, F::ReportEchoButton, F::AuthorizeAllButton, F::AuthorizePenButton,
          F::GivePraisingButton},
         176},
        {3,
         {F::StageButton, F::MicrophoneButton, F::ReportEchoButton, F::AuthorizeAllButton, F::AuthorizePenButton,
          F::GivePraisingButton},
         176},
    };
    for (const Case& c : cases) {
        PeerFunctionView bar(c.identity, tile, &window);
        EXPECT_EQ(bar.buttonIds(), c.ids) << c.identity;
        EXPECT_EQ(bar.size(), QSize(c.width, 36)) << c.identity;
        EXPECT_EQ(bar.container()->size(), QSize(c.width, 36)) << c.identity;
        EXPECT_EQ(bar.container()->objectName(), QStringLiteral("FunctionContainer"));
        for (auto id : c.ids) EXPECT_EQ(bar.button(id)->size(), QSize(24, 24));
    }
    PeerFunctionView student(6, tile, &window);
    // Hiding a button closes its gap: the bar loses 28 and goes from 176 to 148, then back.
    student.setFunctionButtonVisible(F::GivePraisingButton, false);
    EXPECT_EQ(student.size(), QSize(148, 36));
    student.setFunctionButtonVisible(F::GivePraisingButton, true);
    EXPECT_EQ(student.size(), QSize(176, 36));
    EXPECT_EQ(student.button(F::StageButton)->objectName(), QStringLiteral("FunctionStageButton"));
    EXPECT_TRUE(student.button(F::StageButton)->isCheckable());
    EXPECT_FALSE(student.button(F::ReportEchoButton)->isCheckable());
    EXPECT_EQ(student.button(F::GivePraisingButton)->toolTip(), QStringLiteral("点赞"));
}

TEST_F(PeerFunctionViewTest, StateSettersCheckAndRetitle) {
    using F = PeerFunctionView;
    PeerFunctionView teacher(9, tile, &window);
    teacher.setAuthorizePenButtonState(true);  // no such button: nothing
    teacher.setStageButtonState(true);
    EXPECT_TRUE(teacher.button(F::StageButton)->isChecked());
    // The tooltip names what a click would do, not the present state: a member on stage is offered
    // the way down.
    EXPECT_EQ(teacher.button(F::StageButton)->toolTip(), QStringLiteral("下台"));
    teacher.setStageButtonState(false);
    EXPECT_EQ(teacher.button(F::StageButton)->toolTip(), QStringLiteral("上台"));

    PeerFunctionView student(6, tile, &window);
    student.setMicrophoneButtonState(true);
    student.setAuthorizeAllButtonState(true);
    student.setAuthorizePenButtonState(true);
    EXPECT_EQ(student.button(F::MicrophoneButton)->toolTip(), QStringLiteral("禁麦"));
    EXPECT_EQ(student.button(F::AuthorizeAllButton)->toolTip(), QStringLiteral("取消授权"));
    EXPECT_EQ(student.button(F::AuthorizePenButton)->toolTip(), QStringLiteral("取消授权笔"));
    student.setFunctionButtonEnabled(F::ReportEchoButton, false);
    EXPECT_FALSE(student.button(F::ReportEchoButton)->isEnabled());
}

// The signal carries the state after the click, since a checkable button toggles before it
// reports. Of the buttons clicked here, the stage button is the one after which the bar must be
// gone.
TEST_F(PeerFunctionViewTest, ClicksReportTheNewStateAndStageClosesTheBar) {
    using F = PeerFunctionView;
    PeerFunctionView bar(6, tile, &window);
    QSignalSpy stage(&bar, &PeerFunctionView::stageButtonClicked);
    QSignalSpy mic(&bar, &PeerFunctionView::microphoneButtonClicked);
    QSignalSpy echo(&bar, &PeerFunctionView::reportEchoButtonClicked);
    QSignalSpy praise(&bar, &PeerFunctionView::givePraisingButtonClicked);
    bar.show();
    ASSERT_TRUE(bar.isVisible());
    bar.button(F::MicrophoneButton)->click();
    ASSERT_EQ(mic.count(), 1);
    EXPECT_TRUE(mic.at(0).at(0).toBool());
    // The tooltip follows the member's state only, not the click.
    EXPECT_EQ(bar.button(F::MicrophoneButton)->toolTip(), QStringLiteral("开麦"));
    bar.button(F::ReportEchoButton)->click();
    bar.button(F::GivePraisingButton)->click();
    EXPECT_EQ(echo.count(), 1);
    EXPECT_EQ(praise.count(), 1);
    bar.button(F::StageButton)->click();
    ASSERT_EQ(stage.count(), 1);
    EXPECT_TRUE(stage.at(0).at(0).toBool());
    EXPECT_FALSE(bar.isVisible());

    PeerFunctionView teacher(9, tile, &window);
    QSignalSpy closeAll(&teacher, &PeerFunctionView::closeAllMicrophonesButtonClicked);
    QSignalSpy openAll(&teacher, &PeerFunctionView::openAllMicrophonesButtonClicked);
    teacher.button(F::CloseAllMicrophonesButton)->click();
    teacher.button(F::OpenAllMicrophonesButton)->click();
    EXPECT_EQ(closeAll.count(), 1);
    EXPECT_EQ(openAll.count(), 1);
}

// The bar is 36 high and normally starts 2 below the tile. In the second case the tile ends at
// 590, and 592 + 36 = 628 is past the window's 600, so the bar ends with the tile instead: 590 -
// 36 = 554.
TEST_F(PeerFunctionViewTest, PlacedBelowTheTileOrOverItsBottomEdge) {
    struct Case {
        QRect tile;
        bool vertical;
        int identity;
        QPoint at;
    };
    const Case cases[] = {
        // Centred 2 px below.
        {QRect(100, 100, 180, 135), false, 6, QPoint(100 + 90 - 88, 237)},
        // Below would leave the window: over the tile's bottom edge.
        {QRect(100, 500, 180, 90), false, 6, QPoint(102, 554)},
        // Vertical strip, bar wider than the tile: right edges aligned.
        {QRect(300, 100, 135, 101), true, 6, QPoint(300 + 135 - 176, 203)},
        // Vertical strip, bar narrower than the tile: centred.
        {QRect(300, 100, 180, 135), true, 9, QPoint(300 + 90 - 60, 237)},
        // Horizontal strip, wider bar: still centred.
        {QRect(300, 100, 135, 101), false, 6, QPoint(300 + 67 - 88, 203)},
    };
    for (const Case& c : cases) {
        tile->setGeometry(c.tile);
        PeerFunctionView bar(c.identity, tile, &window);
        // Set before show, because the place is worked out when the bar is shown.
        bar.setVertical(c.vertical);
        bar.show();
        EXPECT_EQ(bar.pos(), c.at) << c.tile.x() << "," << c.tile.y();
        // Right after show the slide has not moved yet: the buttons sit one bar height above the
        // visible area.
        EXPECT_EQ(bar.container()->y(), -36);  // slides down from above
        bar.close();
    }
}

TEST_F(PeerFunctionViewTest, HoverOverTheBarHoldsItAndLeavingHidesIt) {
    // Declared before the bar, so the clock outlives the bar that uses it.
    SkyvaneTest::ManualDelayClock clock;
    PeerFunctionView bar(6, tile, &window);
    bar.setClock(&clock);
    bar.setHideDelay(50);
    bar.setSlideDuration(10);
    bar.show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar.container()->pos() == QPoint(0, 0); }));
    // Pointer leaves the tile, then reaches the bar within the delay: the bar stays.
    bar.hide();
    // hide() does not hide at once; it starts the delay that gives the pointer time to cross the
    // gap between tile and bar.
    EXPECT_TRUE(bar.isHidePending());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    EXPECT_FALSE(bar.isHidePending());
    clock.advance(120);
    EXPECT_FALSE(bar.isHidePending());
    EXPECT_TRUE(bar.isVisible());
    // Leaving the bar: gone after the delay and the slide.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    // The delay ends on the manual clock, but the slide runs in real time and so has to be waited
    // for.
    clock.advance(50);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !bar.isVisible(); }));
    // Back above the visible area, ready for the next slide down.
    EXPECT_EQ(bar.container()->y(), -36);
    // show() during the hide brings it back.
    bar.show();
    bar.hide();
    bar.show();
    clock.advance(120);
    EXPECT_FALSE(bar.isHidePending());
    EXPECT_TRUE(bar.isVisible());
}

// Sets no delay of its own, so it pins the default of 100 ms: still there at 99, going at 100.
// Time spent over the bar does not count towards it.
TEST_F(PeerFunctionViewTest, TheHideDelayOnAClockIsHeldByTheBarToTheMillisecond) {
    SkyvaneTest::ManualDelayClock clock;
    PeerFunctionView bar(6, tile, &window);
    bar.setClock(&clock);
    bar.setSlideDuration(10);
    bar.show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar.container()->pos() == QPoint(0, 0); }));
    // The pointer leaves the tile; 99 ms later the bar is still there and nothing has started to go.
    bar.hide();
    clock.advance(99);
    EXPECT_TRUE(bar.isHidePending());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.container()->pos(), QPoint(0, 0));
    // It reaches the bar in time: however long it stays, the bar is held.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    clock.advance(60000);
    EXPECT_FALSE(bar.isHidePending());
    EXPECT_TRUE(bar.isVisible());
    // Leaving the bar: the 100 ms run from then, and at the 100th the bar slides away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    clock.advance(99);
    EXPECT_EQ(bar.container()->pos(), QPoint(0, 0));
    clock.advance(1);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !bar.isVisible(); }));
    // Once hidden, the bar has left nothing running on the clock.
    EXPECT_EQ(clock.watched(), 0);
}

// The bar is a child of the window and not of the tile, so deleting the tile does not delete it;
// the connection does that.
TEST_F(PeerFunctionViewTest, DestroyLaterFollowsTheTile) {
    QPointer<PeerFunctionView> bar = new PeerFunctionView(6, tile, &window);
    QObject::connect(tile, &QObject::destroyed, bar.data(), &PeerFunctionView::destroyLater);
    delete tile;
    tile = nullptr;
    EXPECT_TRUE(bar);
    // Detached from the window at once, while the object itself lives until its deferred delete is
    // delivered. No event loop runs in this test, so that event has to be sent explicitly.
    EXPECT_FALSE(bar->parentWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.isNull());
}

}  // namespace
