/*
 * Drives three kinds of draggable widget with made-up mouse events and compares positions, sizes,
 * cursors and signals. Points passed to press, moveHeld and release are local to the widget, so
 * once a drag has moved it, the same screen point has a different local one. The MoveableWidget
 * tests cover bounds and drop hooks, the ScalableWidget fixture covers scaling at a fixed aspect
 * ratio, and the ResizableWidget fixture covers border zones, size limits and the title area. The
 * ScalableWidget tests also call onMousePressed and onMouseReleased directly, to begin and end a
 * scale.
 */
#include <gtest/gtest.h>

#include <QChildEvent>
#include <QSignalSpy>

#include "Common/Camera/MoveableWidget.h"
#include "Common/ui/ResizableWidget.h"
#include "Common/ui/ScalableWidget.h"
#include "Common/ui/ScaleHelper.h"
#include "UiTestSupport.h"

namespace {

using UiTest::moveHeld;
using UiTest::press;
using UiTest::release;

// Records the drop hooks.
class Frame : public Lyn::MoveableWidget {
public:
    using MoveableWidget::MoveableWidget;
    void onMoveIn() override { ++movedIn; }
    void onMoveOut() override { ++movedOut; }
    int movedIn = 0;
    int movedOut = 0;
};

// Allows the size cursor everywhere, which the hover test relies on.
class Tile : public Lyn::ScalableWidget {
public:
    using ScalableWidget::ScalableWidget;
    bool isShouldShowSizeCursor() const override { return true; }
};

// Drags a frame by a step given in screen pixels.
void dragBy(QWidget* w, const QPoint& step) {
    // The drag starts at the centre and the button stays down afterwards, so a test that needs a
    // drop calls release itself.
    const QPoint start(w->width() / 2, w->height() / 2);
    press(w, start);
    moveHeld(w, start + step);
}

TEST(MoveableWidgetTest, StepsThatCrossAnEdgeAreDroppedOnThatAxis) {
    struct Case {
        QRect bound;
        bool yCheck;
        QPoint start, step, end;
    };
    // The frame is 100 x 100. A step that goes too far is refused whole, not shortened: from x 5,
    // a step of -10 leaves 5 and not 0. On the right, x plus width must stay below 400, so 299 is
    // accepted and 300 refused. Switching the y check off frees only the top edge: -5 is allowed
    // there, but 190 + 10 still meets the bottom at 300. With an empty bound the frame may leave
    // the area.
    const Case cases[] = {
        {QRect(0, 0, 400, 300), true, QPoint(5, 50), QPoint(-10, 0), QPoint(5, 50)},
        {QRect(0, 0, 400, 300), true, QPoint(290, 50), QPoint(9, 0), QPoint(299, 50)},
        {QRect(0, 0, 400, 300), true, QPoint(290, 50), QPoint(10, 0), QPoint(290, 50)},
        {QRect(0, 0, 400, 300), true, QPoint(50, 5), QPoint(0, -10), QPoint(50, 5)},
        {QRect(0, 0, 400, 300), false, QPoint(50, 5), QPoint(0, -10), QPoint(50, -5)},
        {QRect(0, 0, 400, 300), false, QPoint(50, 190), QPoint(0, 10), QPoint(50, 190)},
        {QRect(), true, QPoint(5, 5), QPoint(-50, -50), QPoint(-45, -45)},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(800, 600);
        Frame frame(&parent);
        frame.setGeometry(QRect(c.start, QSize(100, 100)));
        frame.SetBoundRect(c.bound);
        frame.setYBoundCheckEnabled(c.yCheck);
        dragBy(&frame, c.step);
        EXPECT_EQ(frame.pos(), c.end) << c.start.x() << "," << c.start.y() << " by " << c.step.x() << "," << c.step.y();
    }
}

TEST(MoveableWidgetTest, PressAndReleaseWithoutMoveEmitNothing) {
    QWidget parent;
    Frame frame(&parent);
    // The frame lies above this bound, yet a click without a move calls neither hook: position
    // alone does not make a drop.
    frame.SetEventedBound(200);
    QSignalSpy moved(&frame, &Lyn::MoveableWidget::moved);
    press(&frame, QPoint(5, 5));
    release(&frame, QPoint(5, 5));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(frame.movedIn + frame.movedOut, 0);
}

TEST(MoveableWidgetTest, ADragBackToWhereItStartedIsNoDrop) {
    QWidget parent;
    parent.resize(800, 600);
    Frame frame(&parent);
    frame.setGeometry(50, 250, 100, 100);
    frame.SetEventedBound(200);
    QSignalSpy moved(&frame, &Lyn::MoveableWidget::moved);
    press(&frame, QPoint(10, 10));
    moveHeld(&frame, QPoint(10, 40));
    moveHeld(&frame, QPoint(10, -20));  // local to the moved frame: back up by 30
    ASSERT_EQ(frame.pos(), QPoint(50, 250));
    release(&frame, QPoint(10, 10));
    // The frame is back where it was pressed, so no hook runs, but moved still fires because the
    // frame did move during the drag.
    EXPECT_EQ(frame.movedIn + frame.movedOut, 0);
    EXPECT_EQ(moved.count(), 1);
    // Moved since the press: a drop below the bound.
    press(&frame, QPoint(10, 10));
    // y goes from 250 to 270 and never crosses 200. The hook depends on where the frame lands, not
    // on a crossing.
    moveHeld(&frame, QPoint(10, 30));
    release(&frame, QPoint(10, 30));
    EXPECT_EQ(frame.movedOut, 1);
}

TEST(MoveableWidgetTest, CrossingTheEventedBoundIsSignalledAndDropsCallTheHooks) {
    QWidget parent;
    parent.resize(800, 600);
    Frame frame(&parent);
    frame.setGeometry(50, 190, 100, 100);
    frame.SetEventedBound(200);
    QSignalSpy lower(&frame, &Lyn::MoveableWidget::moveToBoudingLower);
    QSignalSpy upper(&frame, &Lyn::MoveableWidget::moveToBoudingUpper);
    QSignalSpy moved(&frame, &Lyn::MoveableWidget::moved);
    press(&frame, QPoint(10, 10));
    // The bound itself counts as above: y 201 sends the lower signal and the return to 200 sends
    // the upper one. In the second move the local 9 belongs to a frame already 11 lower, so it
    // lifts the frame by 1 from 201.
    moveHeld(&frame, QPoint(10, 21));  // down to y 201
    EXPECT_EQ(frame.y(), 201);
    EXPECT_EQ(lower.count(), 1);
    EXPECT_FALSE(frame.isAboveBound());
    moveHeld(&frame, QPoint(10, 9));  // up to y 200
    EXPECT_EQ(frame.y(), 200);
    EXPECT_EQ(upper.count(), 1);
    EXPECT_TRUE(frame.isAboveBound());
    release(&frame, QPoint(10, 9));
    EXPECT_EQ(frame.movedIn, 1);
    EXPECT_EQ(frame.movedOut, 0);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(50, 200));

    press(&frame, QPoint(10, 10));
    moveHeld(&frame, QPoint(10, 40));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&frame, &leave);  // leaving ends the drag like a release
    EXPECT_EQ(frame.movedOut, 1);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_FALSE(frame.isDragging());
}

TEST(MoveableWidgetTest, EventModeOffKeepsOnlyMoved) {
    QWidget parent;
    parent.resize(800, 600);
    Frame frame(&parent);
    frame.setGeometry(50, 190, 100, 100);
    frame.SetEventedBound(200);
    frame.SetEventMode(Lyn::MoveableWidget::EventsOff);
    QSignalSpy lower(&frame, &Lyn::MoveableWidget::moveToBoudingLower);
    QSignalSpy moved(&frame, &Lyn::MoveableWidget::moved);
    // The frame goes from 190 to 220, across the bound, so with events on this drag would send the
    // lower signal and call a hook.
    dragBy(&frame, QPoint(0, 30));
    release(&frame, QPoint(0, 0));
    EXPECT_EQ(lower.count(), 0);
    EXPECT_EQ(frame.movedIn + frame.movedOut, 0);
    EXPECT_EQ(moved.count(), 1);
    frame.SetMovable(false);
    dragBy(&frame, QPoint(0, 30));
    // The refused drag leaves y at 220, where the first one ended.
    EXPECT_EQ(frame.y(), 220);
}

// The tile starts at its minimum size of 320 x 240 at (100, 100), so its last column is 419 and
// its last row 339. The parent widget owns and deletes it.
class ScalableWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(1000, 700);
        tile = new Tile(QSize(320, 240), &parent);
        tile->setGeometry(100, 100, 320, 240);
    }
    // Presses at a local point, drags to a parent point and releases there.
    void scale(const QPoint& pressAt, const QPoint& parentPoint) {
        press(tile, pressAt);
        // This call picks the scale mode from the pressed point, so it must come before the move.
        tile->onMousePressed(pressEvent(pressAt));
        // The target is converted from parent coordinates here because the local value depends on
        // where the tile stands at that moment.
        moveHeld(tile, tile->mapFromParent(parentPoint));
    }
    // lastPress owns the event and the next call replaces it, so the returned pointer must be used
    // at once and not kept.
    QMouseEvent* pressEvent(const QPoint& local) {
        lastPress =
            std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(local), QPointF(tile->mapToGlobal(local)),
                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return lastPress.get();
    }
    // Ends the running scale. This clears isShouldScale and sends geometryChanged if the geometry
    // differs from that at the press, so further moves of the same drag have to come first.
    void finish() { tile->onMouseReleased(pressEvent(QPoint())); }

    QWidget parent;
    Tile* tile = nullptr;
    std::unique_ptr<QMouseEvent> lastPress;
};

TEST_F(ScalableWidgetTest, BottomRightDragKeepsAspectAndStaysInsideTheParent) {
    scale(QPoint(315, 235), QPoint(579, 399));
    // Columns 100 to 579 make a width of 480, and 4:3 then gives a height of 360. The pointer's
    // own height of 300 would give only 400 wide, so the larger request wins.
    EXPECT_EQ(tile->geometry(), QRect(100, 100, 480, 360));
    moveHeld(tile, tile->mapFromParent(QPoint(999, 699)));
    // The height is held at 599, which ends at row 698, inside the parent's last row of 699. At
    // 4:3 that gives 798.67, cut to a width of 798.
    EXPECT_EQ(tile->geometry(), QRect(100, 100, 798, 599));
    QSignalSpy changed(tile, &Lyn::ScalableWidget::geometryChanged);
    finish();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(tile->isShouldScale());
}

TEST_F(ScalableWidgetTest, EveryCornerYieldsExactlyTheSizeAskedAndTheMinimumInward) {
    // A 480 x 360 tile at (700, 700): right 1179, bottom 1059, with room on every side.
    struct Case {
        QPoint pressAt;
        QPoint dragTo;
        QRect expected;
    };
    // The corner opposite the pressed one is the anchor. Pulling the top left corner to (539, 579)
    // asks for 1179 - 539 = 640 by 1059 - 579 = 480. At the minimum, the same anchor gives a left
    // of 1179 - 320 + 1 = 860 and a top of 1059 - 240 + 1 = 820.
    const Case cases[] = {
        // Outward: 640 x 480 asked, 640 x 480 given (4:3 kept exactly), the anchor stays.
        {QPoint(2, 2), QPoint(539, 579), QRect(QPoint(540, 580), QPoint(1179, 1059))},
        {QPoint(477, 2), QPoint(1340, 579), QRect(QPoint(700, 580), QPoint(1339, 1059))},
        {QPoint(2, 357), QPoint(539, 1180), QRect(QPoint(540, 700), QPoint(1179, 1179))},
        // Inward past the minimum: exactly the minimum at the anchor.
        {QPoint(2, 2), QPoint(1160, 1040), QRect(QPoint(860, 820), QSize(320, 240))},
        {QPoint(477, 2), QPoint(710, 1040), QRect(QPoint(700, 820), QSize(320, 240))},
        {QPoint(2, 357), QPoint(1160, 710), QRect(QPoint(860, 700), QSize(320, 240))},
        {QPoint(477, 357), QPoint(710, 710), QRect(QPoint(700, 700), QSize(320, 240))},
    };
    // The fixture's parent of 1000 x 700 is too small for drags that reach 1340 or 1180, and its
    // edges would limit the result.
    parent.resize(2000, 2000);
    for (const Case& c : cases) {
        // The case before left the tile scaled, so each one starts again from the same geometry.
        tile->setGeometry(700, 700, 480, 360);
        scale(c.pressAt, c.dragTo);
        EXPECT_EQ(tile->geometry(), c.expected) << c.pressAt.x() << "," << c.pressAt.y();
        finish();
    }
}

TEST_F(ScalableWidgetTest, PressZonesChooseTheScaleMode) {
    struct Case {
        QPoint at;
        int mode;
    };
    // Corners are 1 to 4, clockwise from the top left. The top and right bands share 5, the left
    // and bottom bands share 6, and 0 means the middle, where nothing is scaled.
    const Case cases[] = {
        {QPoint(315, 235), 3}, {QPoint(2, 235), 4}, {QPoint(0, 0), 1},     {QPoint(319, 9), 2},   {QPoint(160, 5), 5},
        {QPoint(315, 120), 5}, {QPoint(5, 120), 6}, {QPoint(160, 235), 6}, {QPoint(160, 120), 0},
    };
    for (const Case& c : cases) {
        tile->onMousePressed(pressEvent(c.at));
        EXPECT_EQ(tile->scaleHelper()->scaleMode(), c.mode) << c.at.x() << "," << c.at.y();
        finish();
    }
}

TEST_F(ScalableWidgetTest, TopBandDragsLikeTheTopRightCorner) {
    scale(QPoint(160, 5), QPoint(100 + 400, 339 - 300));
    // The anchor is the bottom left corner at (100, 339). The pointer at (500, 39) asks for 500 -
    // 100 = 400 by 339 - 39 = 300, which is already 4:3.
    EXPECT_EQ(tile->geometry(), QRect(QPoint(100, 339 - 299), QPoint(499, 339)));
}

TEST_F(ScalableWidgetTest, UnchangedScaleEmitsNothingAndMiddleDragMoves) {
    QSignalSpy changed(tile, &Lyn::ScalableWidget::geometryChanged);
    // The press lands in a corner and does start a scale, but with no move the geometry is
    // unchanged at the end and no signal is sent.
    tile->onMousePressed(pressEvent(QPoint(315, 235)));
    finish();
    EXPECT_EQ(changed.count(), 0);
    press(tile, QPoint(160, 120));
    tile->onMousePressed(pressEvent(QPoint(160, 120)));
    // Mode 0 turns the drag into a plain move by (10, 5) and the size stays.
    moveHeld(tile, QPoint(170, 125));
    EXPECT_EQ(tile->geometry(), QRect(110, 105, 320, 240));
}

TEST_F(ScalableWidgetTest, HoverCursorNamesTheZone) {
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // Opposite corners share a diagonal cursor and opposite edges a straight one. The middle shows
    // the move cursor, matching what a drag there does.
    const Case cases[] = {
        {QPoint(315, 2), Qt::SizeBDiagCursor}, {QPoint(2, 235), Qt::SizeBDiagCursor},
        {QPoint(2, 2), Qt::SizeFDiagCursor},   {QPoint(315, 235), Qt::SizeFDiagCursor},
        {QPoint(160, 3), Qt::SizeVerCursor},   {QPoint(160, 236), Qt::SizeVerCursor},
        {QPoint(3, 120), Qt::SizeHorCursor},   {QPoint(160, 120), Qt::SizeAllCursor},
    };
    for (const Case& c : cases) {
        QMouseEvent hover(QEvent::MouseMove, QPointF(c.at), QPointF(c.at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        tile->onMouseHoverMove(&hover);
        EXPECT_EQ(tile->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    tile->setCursor(Qt::ArrowCursor);
    // With the left button held, the hover code must leave the cursor alone. The same point
    // without a button gives a diagonal cursor, so an arrow here shows that nothing was changed.
    QMouseEvent held(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    tile->onMouseHoverMove(&held);
    EXPECT_EQ(tile->cursor().shape(), Qt::ArrowCursor);
}

// The widget has a border of 5 pixels and a title area of 30. It starts at 200 x 100 and may grow
// to 400 x 300.
class ResizableWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(800, 600);
        widget = new Lyn::ResizableWidget(5, 30, &parent, QSize(200, 100), QSize(100, 50), QSize(400, 300));
        widget->move(50, 50);
        parent.show();  // zones follow resize events, which a hidden widget does not get
    }
    QWidget parent;
    Lyn::ResizableWidget* widget = nullptr;
};

TEST_F(ResizableWidgetTest, ZonesGiveTheirActions) {
    struct Case {
        QPoint at;
        Lyn::ResizableWidget::Action action;
    };
    // The border is tested before the title, so y 2 means Top and not Move. The title area begins
    // below the border and covers rows 5 to 34, which makes 34 the last Move row and 35 the first
    // None.
    const Case cases[] = {
        {QPoint(197, 2), Lyn::ResizableWidget::TopRight},  {QPoint(197, 50), Lyn::ResizableWidget::Right},
        {QPoint(100, 10), Lyn::ResizableWidget::Move},     {QPoint(100, 60), Lyn::ResizableWidget::None},
        {QPoint(100, 2), Lyn::ResizableWidget::Top},       {QPoint(2, 50), Lyn::ResizableWidget::Left},
        {QPoint(100, 97), Lyn::ResizableWidget::Bottom},   {QPoint(2, 2), Lyn::ResizableWidget::TopLeft},
        {QPoint(2, 97), Lyn::ResizableWidget::BottomLeft}, {QPoint(197, 97), Lyn::ResizableWidget::BottomRight},
        {QPoint(100, 34), Lyn::ResizableWidget::Move},     {QPoint(100, 35), Lyn::ResizableWidget::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widget->getActionFromPoint(c.at), c.action) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(ResizableWidgetTest, DraggingABorderResizesWithinTheLimits) {
    QSignalSpy resized(widget, &Lyn::ResizableWidget::resized);
    press(widget, QPoint(197, 97));
    EXPECT_TRUE(widget->isResizing());
    // The dragged edge goes to the pointer itself: local (259, 119) becomes the last column and
    // row, giving 260 x 120. The 3 pixels between the press and the old edge are not kept.
    moveHeld(widget, QPoint(259, 119));
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(widget->geometry(), QRect(50, 50, 260, 120));
    moveHeld(widget, QPoint(600, 500));
    EXPECT_EQ(widget->size(), QSize(400, 300));
    release(widget, QPoint(0, 0));
    EXPECT_EQ(resized.count(), 1);
    EXPECT_FALSE(widget->isResizing());

    press(widget, QPoint(2, 150));  // left border of the 400 x 300 widget
    // The left edge follows the pointer to 50 - 28 = 22. With the right edge kept at 449 the width
    // would be 428, so the limit of 400 holds and the right edge gives way.
    moveHeld(widget, QPoint(-28, 150));
    EXPECT_EQ(widget->geometry().left(), 22);
    EXPECT_EQ(widget->width(), 400);  // the maximum holds
    release(widget, QPoint(0, 0));
}

TEST_F(ResizableWidgetTest, TitleAreaMovesAndAReturnEmitsNoMove) {
    QSignalSpy moved(widget, &Lyn::ResizableWidget::moved);
    press(widget, QPoint(100, 10));
    EXPECT_TRUE(widget->isMoving());
    moveHeld(widget, QPoint(130, 30));
    EXPECT_EQ(widget->pos(), QPoint(80, 70));
    release(widget, QPoint(130, 30));
    EXPECT_EQ(moved.count(), 1);
    press(widget, QPoint(100, 10));
    moveHeld(widget, QPoint(120, 10));  // 20 to the right
    // After the first move the widget is at x 100, so local 80 is 180 in the parent, the same as
    // the press at 80 + 100. Unlike MoveableWidget, this widget sends no moved signal when a drag
    // ends where it began.
    moveHeld(widget, QPoint(80, 10));   // the same global point as the press
    EXPECT_EQ(widget->pos(), QPoint(80, 70));
    release(widget, QPoint(100, 10));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(ResizableWidgetTest, WithoutResizingBordersShowTheArrowAndIgnorePresses) {
    widget->setResizable(false);
    // A move with no button is a hover, which is what updates the border cursor.
    moveHeld(widget, QPoint(197, 50), Qt::NoButton);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    press(widget, QPoint(197, 50));
    EXPECT_FALSE(widget->isResizing());
    moveHeld(widget, QPoint(250, 50));
    EXPECT_EQ(widget->size(), QSize(200, 100));
    release(widget, QPoint(250, 50));
    widget->setResizable(true);
    moveHeld(widget, QPoint(197, 50), Qt::NoButton);
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(ResizableWidgetTest, ChildrenReportToTheFilterAndResetTheCursor) {
    // Both widgets are added after the constructor has run, one inside the other, so the parent
    // has to pick up new descendants at any depth. Enter is not passed on to parents, so only an
    // event filter on the grandchild can reset the cursor here.
    auto* child = new QWidget(widget);
    auto* grandChild = new QWidget(child);
    widget->setCursor(Qt::SizeHorCursor);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(grandChild, &enter);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
