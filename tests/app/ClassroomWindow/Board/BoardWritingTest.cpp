// Stroke units, the live canvas and the writing layer on a real scrolling board: what each stroke
// announces for the room, the eraser, moving strokes, peers' segments.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardPlainWritingUnit.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardSmoothWritingUnit.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardWritingCanvas.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"

using namespace BoardTest;

namespace {

// Adds nothing to BoardFixture; it exists so that the tests below run as a suite of their own,
// with boards, roles and uid coming from the fixture.
class BoardWritingTest : public BoardFixture {};

// Returns a bare pointer reached through the view's scene, so a caller must keep the view alive
// for as long as it uses the layer.
Lyn::BoardWritingLayer* layerOf(Lyn::BoardView* view) { return view->getScene()->getWritingLayer(); }

}  // namespace

// Feeds units directly, without mouse or scene events, so the outline geometry is checked apart
// from how strokes arrive. Smooth and plain units get the same degenerate input at the end to show
// where they differ.
TEST_F(BoardWritingTest, SmoothOutlineThroughMidpoints) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    // The expected numbers below are raw board coordinates. At any other scale the outline could
    // not be compared with them, so the test stops here if the scale is not 1.
    ASSERT_DOUBLE_EQ(layer->getScaleX(), 1.0);
    ASSERT_DOUBLE_EQ(layer->getScaleY(), 1.0);
    Lyn::BoardSmoothWritingUnit unit(4, Qt::red, 1, kOwnUid, layer);
    // The midpoints of these three points are (5, 0) and (15, 0). The curve starts at the first
    // point, passes through both midpoints and ends at the second one, so the last point (20, 0)
    // is not reached.
    unit.setPoints({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0)});
    const QPainterPath path = unit.outline();
    // moveTo, then two quadratic pieces (each stored as one cubic: three elements).
    ASSERT_EQ(path.elementCount(), 7);
    // Element 0 is the move, 1 to 3 are the first cubic and 4 to 6 the second, with the end point
    // of a cubic as its third element. That is why 3 and 6 are compared with the midpoints.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 0));
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 0));  // first control: the start itself
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(5, 0));
    // Raising a quadratic to a cubic puts the first control two thirds of the way from the start
    // to the quadratic control: 5 + 2/3 * 5 = 8.333. The value is not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(path.elementAt(4).x, 5 + 2.0 / 3 * (10 - 5), 1e-9);  // control (10, 0) raised to cubic
    EXPECT_EQ(QPointF(path.elementAt(6)), QPointF(15, 0));
    EXPECT_EQ(unit.getSegments().size(), 2);

    Lyn::BoardSmoothWritingUnit single(4, Qt::red, 2, kOwnUid, layer);
    // One point has no midpoint to curve to, so there is neither an outline nor a segment, and
    // callers must cope with both being empty.
    single.setPoints({QPointF(3, 3)});
    EXPECT_TRUE(single.outline().isEmpty());
    EXPECT_TRUE(single.getSegments().isEmpty());

    // The kept bounds are the outline's, curve bulges included.
    Lyn::BoardSmoothWritingUnit zigzag(4, Qt::red, 5, kOwnUid, layer);
    zigzag.setPoints({QPointF(0, 0), QPointF(40, 80), QPointF(80, -30), QPointF(120, 60), QPointF(125, 61)});
    // The outline has no thickness of its own; half the pen width of 4 is added on each side to
    // get the bounds that rect() should report.
    const QRectF exact = zigzag.outline().boundingRect().adjusted(-2, -2, 2, 2);
    EXPECT_NEAR(zigzag.rect().left(), exact.left(), 1e-9);
    EXPECT_NEAR(zigzag.rect().top(), exact.top(), 1e-9);
    EXPECT_NEAR(zigzag.rect().right(), exact.right(), 1e-9);
    EXPECT_NEAR(zigzag.rect().bottom(), exact.bottom(), 1e-9);

    Lyn::BoardPlainWritingUnit plain(4, Qt::red, 3, kOwnUid, layer);
    // Both ends are the same point. The plain unit still keeps a two-element outline for it, while
    // the smooth unit given the same call below stays empty.
    plain.addPoints(QPointF(7, 7), QPointF(7, 7), true);
    EXPECT_EQ(plain.outline().elementCount(), 2);
    Lyn::BoardSmoothWritingUnit smooth(4, Qt::red, 4, kOwnUid, layer);
    smooth.addPoints(QPointF(7, 7), QPointF(7, 7), true);
    EXPECT_TRUE(smooth.outline().isEmpty());
}

// The hit shape follows the line until the stroke is selected and then becomes the whole bounding
// rectangle, so a selected stroke can be hit in the empty space around its ink.
TEST_F(BoardWritingTest, HitShapeRectangleOnlyWhileSelected) {
    auto view = plainBoard(1920, 1080);
    auto* unit = new Lyn::BoardPlainWritingUnit(4, Qt::red, 1, kOwnUid, layerOf(view.get()));
    unit->addPoints(QPointF(100, 100), QPointF(200, 200), true);
    unit->setVisible(true);
    // The points span 100 to 200 and half the pen width of 4 is added all round, which gives 98 to
    // 202, a side of 104.
    EXPECT_EQ(unit->rect(), QRectF(98, 98, 104, 104));
    // Inside the bounds but about 57 units from the diagonal, far beyond the half pen width of 2,
    // so it tells the line shape from the rectangle shape.
    const QPointF offPath(190, 110);
    EXPECT_FALSE(unit->contains(offPath));
    EXPECT_TRUE(unit->contains(QPointF(150, 150)));
    unit->setSelected(true);
    ASSERT_TRUE(unit->isSelected());
    EXPECT_TRUE(unit->contains(offPath));
}

TEST_F(BoardWritingTest, RestrokeRequestOnlyAfterAMove) {
    auto view = plainBoard(1920, 1080);
    auto* unit = new Lyn::BoardPlainWritingUnit(4, Qt::red, 1, kOwnUid, layerOf(view.get()));
    unit->addPoints(QPointF(10, 10), QPointF(20, 20), true);
    QSignalSpy requests(unit, &Lyn::BoardAbstractWritingUnit::sigRestRequested);
    // The unit still sits where it was built, so asking it to settle its position must not request
    // anything; otherwise a plain click on a stroke would write it again.
    unit->doUpdatePos();
    EXPECT_EQ(requests.count(), 0);
    // Stop the layer from acting on it: only the request is looked at here.
    QObject::disconnect(unit, nullptr, layerOf(view.get()), nullptr);
    // Moves the item without touching its points. The offset becomes part of the coordinates in
    // the request that doUpdatePos() sends.
    unit->setPos(30, 5);
    unit->doUpdatePos();
    ASSERT_EQ(requests.count(), 1);
    const auto lists = requests.at(0).at(3).value<QList<QList<QLineF>>>();
    ASSERT_EQ(lists.size(), 1);
    // The position offset (30, 5) is added to both ends: (10, 10) becomes (40, 15) and (20, 20)
    // becomes (50, 25).
    EXPECT_EQ(lists.at(0).at(0), QLineF(40, 15, 50, 25));
    EXPECT_TRUE(requests.at(0).at(4).toBool());
}

// The role is set before the board and its strokes are made. The two strokes differ in unit id and
// user id, and the user id decides: a student may edit a stroke under the own uid but not one
// under 4242.
TEST_F(BoardWritingTest, ForeignStrokeOfAStudentIsNotEditable) {
    setRole(Role::Student);
    auto view = plainBoard(1920, 1080);
    Lyn::BoardPlainWritingUnit foreign(4, Qt::red, 1, 4242, layerOf(view.get()));
    EXPECT_FALSE(foreign.isEditable());
    EXPECT_FALSE(foreign.isRemovable());
    EXPECT_FALSE(foreign.flags() & QGraphicsItem::ItemIsMovable);
    Lyn::BoardPlainWritingUnit own(4, Qt::red, 2, kOwnUid, layerOf(view.get()));
    EXPECT_TRUE(own.isEditable());
}

TEST_F(BoardWritingTest, CanvasKeepsItsImageForTheSameSize) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardWritingCanvas* canvas = layerOf(view.get())->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->zValue(), 10000);
    // No sheet before the first stroke, also across a resize.
    EXPECT_EQ(canvas->getImage(), nullptr);
    // Resizing away and back must not create the image as a side effect; it is made when a stroke
    // needs it.
    canvas->setSize(QSizeF(1280, 720));
    canvas->setSize(QSizeF(1920, 1080));
    EXPECT_EQ(canvas->getImage(), nullptr);
    view->getScene()->setAction(Lyn::ActionWriting);
    viewStroke(view.get(), {QPointF(100, 100), QPointF(300, 300), QPointF(500, 100)});
    ASSERT_NE(canvas->getImage(), nullptr);
    // The image is kept in scaled pixels, so its size is the board size times the scaling factor.
    // Any pixel lookup has to multiply by the same factor.
    EXPECT_EQ(canvas->getImage()->size(), QSize(1920, 1080) * Lyn::BoardWritingCanvas::getScalingFactor());
    // The stroke was handed over on release; paint a fresh piece and keep the sheet as it is.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    // These events go straight to the canvas and no release follows, so the painted piece stays on
    // the image instead of being handed to the layer.
    press.setScenePos(QPointF(10, 10));
    canvas->handleMousePressEvent(&press);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setLastScenePos(QPointF(10, 10));
    move.setScenePos(QPointF(200, 200));
    canvas->handleMouseMoveEvent(&move);
    const int s = Lyn::BoardWritingCanvas::getScalingFactor();
    // A QImage copy shares its data until one side is written to, so this keeps the present
    // content even if the canvas later paints or clears its own image.
    const QImage before = *canvas->getImage();
    // The point (50, 50) lies on the line from (10, 10) to (200, 200). A nonzero alpha there
    // proves that there is ink to lose before the resizes below are tried.
    EXPECT_NE(qAlpha(before.pixel(QPoint(50, 50) * s)), 0);
    // Setting the size it already has must not clear the image, or a stroke in progress would
    // vanish on a resize that changes nothing.
    canvas->setSize(QSizeF(1920, 1080));
    EXPECT_EQ(*canvas->getImage(), before);
    // A real change of size gives a new, empty image: the size follows and the inked pixel is
    // transparent again.
    canvas->setSize(QSizeF(800, 600));
    EXPECT_EQ(canvas->getImage()->size(), QSize(800, 600) * s);
    EXPECT_EQ(qAlpha(canvas->getImage()->pixel(QPoint(50, 50) * s)), 0);
    // A size with a negative side is ignored and the last good one, 800 by 600, stays in force.
    canvas->setSize(QSizeF(-1, 5));
    EXPECT_EQ(canvas->getSize(), QSizeF(800, 600));
}

TEST_F(BoardWritingTest, MouseStrokeAnnouncesEverySegmentAndOneFinish) {
    auto view = plainBoard(1280, 720);
    WritingSpy spy(view->getScene());
    view->getScene()->setAction(Lyn::ActionWriting);
    // Four points make a press and three further positions, so three segments are announced. The
    // checks below expect the first to begin at the press and the last to end at the final point.
    viewStroke(view.get(), {QPointF(100, 100), QPointF(140, 120), QPointF(180, 160), QPointF(220, 220)});
    ASSERT_EQ(spy.records.size(), 3u);
    for (const Lyn::BoardWritingData& record : spy.records) {
        EXPECT_EQ(record.flags, 4);
        EXPECT_EQ(record.userId, kOwnUid);
        EXPECT_EQ(record.unitId, 1u);
        EXPECT_EQ(record.width, Lyn::BoardGlobalData::getInstance()->getWritingWidth());
    }
    EXPECT_EQ(spy.records[0].point1, QPointF(100, 100));
    EXPECT_EQ(spy.records[2].point2, QPointF(220, 220));
    ASSERT_EQ(spy.finishes.size(), 1u);
    // A stroke's key holds the unit id in the upper 32 bits and the user id in the lower 32. The
    // signal carries it as a signed 64-bit number, hence the cast here and the casts back to
    // quint64 in other tests.
    EXPECT_EQ(spy.finishes[0], std::make_pair(static_cast<qint64>((1ull << 32) | kOwnUid), false));
    Lyn::BoardAbstractWritingUnit* unit = layerOf(view.get())->getUnit((1ull << 32) | kOwnUid);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(unit->getSegments().size(), 3);
    // Release must let go of the active unit, or the next stroke would be added to this one.
    EXPECT_EQ(layerOf(view.get())->getActiveUnit(), nullptr);

    // A click without a move: a finish and no segment; the stroke is shown, empty.
    viewStroke(view.get(), {QPointF(400, 400)});
    EXPECT_EQ(spy.records.size(), 3u);
    EXPECT_EQ(spy.finishes.size(), 2u);
    // The click used up unit id 2 although it announced no segment, so the ids of later strokes
    // move on past an empty one.
    Lyn::BoardAbstractWritingUnit* dot = layerOf(view.get())->getUnit((2ull << 32) | kOwnUid);
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_TRUE(dot->outline().isEmpty());
}

TEST_F(BoardWritingTest, RightButtonStartsNoStroke) {
    auto view = plainBoard(1280, 720);
    WritingSpy spy(view->getScene());
    view->getScene()->setAction(Lyn::ActionWriting);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(50, 50), Qt::RightButton);
    viewMouse(view.get(), QEvent::MouseMove, QPointF(90, 90), Qt::RightButton);
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(90, 90), Qt::RightButton);
    // The order list takes in writes, finishes and erases alike, so its being empty rules out a
    // stray finish as well as a stray segment.
    EXPECT_TRUE(spy.order.isEmpty());
    EXPECT_EQ(layerOf(view.get())->getUnitCount(), 0);
    // A right release during a left drag leaves the stroke going.
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(50, 50));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(90, 90));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(90, 90), Qt::RightButton);
    EXPECT_TRUE(spy.finishes.empty());
    // The drag goes on from (90, 90) after the right release, which gives the second segment. The
    // finish comes with the left release alone.
    viewMouse(view.get(), QEvent::MouseMove, QPointF(120, 90));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(120, 90));
    EXPECT_EQ(spy.records.size(), 2u);
    EXPECT_EQ(spy.finishes.size(), 1u);
}

// Pen samples reach the board through the event queue, so nothing may be checked before
// processEvents(). The hover sample comes first to show that it is announced but belongs to no
// stroke.
TEST_F(BoardWritingTest, PenStrokeAnnouncesSegmentsAndHoverAndOneFinish) {
    auto view = plainBoard(1280, 720);
    WritingSpy spy(view->getScene());
    PenPoster pen(view.get());
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(4);
    pen.post(Lyn::PenEvent::PenHovering, QPointF(5, 5), QPointF(8, 8), 1.5);
    pen.post(Lyn::PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    pen.post(Lyn::PenEvent::PenWriting, QPointF(10, 10), QPointF(20, 10), 1.5);
    pen.post(Lyn::PenEvent::PenWriting, QPointF(20, 10), QPointF(30, 15), 1.5);
    pen.post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.records.size(), 3u);
    // A hover travels with flags 3 and unit id 0. Real strokes start at id 1, so it cannot be
    // taken for part of one.
    EXPECT_EQ(spy.records[0].flags, 3);
    EXPECT_EQ(spy.records[0].unitId, 0u);
    EXPECT_EQ(spy.records[1].flags, 1);
    EXPECT_EQ(spy.records[2].flags, 1);
    // The announced width is the sample's own factor, 1.5, times the tool width converted to the
    // standard scale. It is not the raw tool width, as it is for a mouse stroke.
    EXPECT_DOUBLE_EQ(spy.records[1].width, 1.5 * Lyn::castToStandard(4));
    EXPECT_EQ(spy.records[2].point2, QPointF(30, 15));
    ASSERT_EQ(spy.finishes.size(), 1u);
    Lyn::BoardAbstractWritingUnit* unit = layerOf(view.get())->getUnit(static_cast<quint64>(spy.finishes[0].first));
    ASSERT_NE(unit, nullptr);
    // Pen segments carry flags 1 and build the plain kind of unit, while mouse segments carry
    // flags 4.
    EXPECT_NE(qobject_cast<Lyn::BoardPlainWritingUnit*>(unit), nullptr);
    EXPECT_TRUE(unit->isVisible());
    // The two written segments; the down sample is no place on the board.
    ASSERT_EQ(unit->getSegments().size(), 2);
    EXPECT_EQ(unit->getSegments().first().p1(), QPointF(10, 10));

    // A touch without a written sample draws nothing and leaves nothing behind.
    pen.post(Lyn::PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    pen.post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.records.size(), 3u);
    // The empty touch still announces its finish, yet the unit made for it is dropped. This
    // differs from an empty mouse click, whose unit stays on the layer.
    EXPECT_EQ(spy.finishes.size(), 2u);
    EXPECT_EQ(layerOf(view.get())->getUnitCount(), 1);
}

// A pen stroke posted as the canvas posts it (down and up at the origin) is its ink and nothing more: its
// bounds and hit area are the ink's, a band at the view's corner neither erases nor selects it, and moving
// it writes only its own segments again.
TEST_F(BoardWritingTest, PenStrokeIsItsInkAlone) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardScene* scene = view->getScene();
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(4);
    PenPoster pen(view.get());
    WritingSpy spy(scene);
    pen.stroke({QPointF(800, 500), QPointF(820, 510), QPointF(840, 520)});
    pen.stroke({QPointF(60, 60), QPointF(80, 70), QPointF(90, 90)});
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.finishes.size(), 2u);
    // Finishes are recorded in the order the strokes were drawn, so the first key is the stroke
    // around (800, 500) and the second the one near the corner.
    const quint64 far = static_cast<quint64>(spy.finishes[0].first);
    const quint64 near = static_cast<quint64>(spy.finishes[1].first);
    Lyn::BoardAbstractWritingUnit* unit = layer->getUnit(far);
    ASSERT_NE(unit, nullptr);
    const double h = unit->getPenWidth() / 2;
    // The samples span (800, 500) to (840, 520); half the pen width on each side gives the painted
    // area. If the down or up at (0, 0) were counted, the left and top edges would lie near zero.
    const QRectF ink = QRectF(QPointF(800, 500), QPointF(840, 520)).adjusted(-h, -h, h, h);
    const QRectF bounds = unit->mapRectToScene(unit->rect());
    EXPECT_NEAR(bounds.left(), ink.left(), 1e-2);
    EXPECT_NEAR(bounds.top(), ink.top(), 1e-2);
    EXPECT_NEAR(bounds.right(), ink.right(), 1e-2);
    EXPECT_NEAR(bounds.bottom(), ink.bottom(), 1e-2);
    EXPECT_FALSE(unit->shape().contains(unit->mapFromScene(QPointF(0, 0))));
    EXPECT_EQ(unit->getSegments().size(), 2);

    // The eraser's band across the corner takes the stroke drawn there and only that one.
    scene->setAction(Lyn::ActionErase);
    // The band runs from (1, 1) to (120, 120). The near stroke, 60 to 90 on both axes, lies inside
    // it, while the far one starts at x 800.
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(1, 1));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(120, 120));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(120, 120));
    ASSERT_EQ(spy.erases.size(), 1u);
    EXPECT_EQ(static_cast<quint64>(spy.erases[0].first), near);
    EXPECT_EQ(layer->getUnit(far), unit);

    // The select tool's band there selects nothing; across the ink it selects the stroke.
    scene->setAction(Lyn::ActionSelect);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(1, 1));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(120, 120));
    // Looked at before the release, while the band is still being drawn, because selection must
    // not take the far stroke even for a moment.
    EXPECT_TRUE(scene->selectedItems().isEmpty());
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(120, 120));
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(790, 490));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(850, 530));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(850, 530));
    EXPECT_TRUE(unit->isSelected());

    // Dragged 100 down, it is written again from its first written sample, moved by as much.
    spy.records.clear();
    // The press has to land on the ink to grab the stroke, so it uses the middle sample. The two
    // moves add up to 100 down and nothing sideways.
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(820, 510));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(820, 560));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(820, 610));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(820, 610));
    // Writing a stroke again gives it a new key, so a pointer or key kept from before the move no
    // longer leads to it.
    EXPECT_EQ(layer->getUnit(far), nullptr);
    ASSERT_EQ(spy.records.size(), 2u);
    EXPECT_EQ(spy.records[0].point1, QPointF(800, 600));
    EXPECT_EQ(spy.records[1].point2, QPointF(840, 620));
    // The near stroke was erased and the far one replaced, so one unit is left, and it must be the
    // moved one.
    ASSERT_EQ(layer->getUnitCount(), 1);
    Lyn::BoardAbstractWritingUnit* moved = layer->getUnits().first();
    const QRectF movedBounds = moved->mapRectToScene(moved->rect());
    // The moved ink starts at (800, 600); the limits leave 10 for the pen width. A stray origin
    // point carried along by the move would pull an edge far below them.
    EXPECT_GT(movedBounds.left(), 790);
    EXPECT_GT(movedBounds.top(), 590);
}

// A pen stroke between two width steps, moved: written again at the step its segments travel as, on the
// mover's board as on the peer's.
TEST_F(BoardWritingTest, AMovedPenStrokeIsDrawnAtTheWidthPeersDraw) {
    auto view = plainBoard(1920, 1080);
    // The peer's board has another size on purpose: the widths must agree even where the two
    // boards do not.
    auto peer = plainBoard(1280, 720);
    BoardRelay relay;
    relay.link(view.get(), {peer.get()});
    BoardRelay::useLocalSize(view.get());
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(4);
    PenPoster pen(view.get());
    WritingSpy spy(view->getScene());
    pen.stroke({QPointF(300, 300), QPointF(400, 300), QPointF(500, 320)}, 1.7);  // 3.4 pixels
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.finishes.size(), 1u);
    Lyn::BoardAbstractWritingUnit* drawn = layerOf(view.get())->getUnit(static_cast<quint64>(spy.finishes[0].first));
    ASSERT_NE(drawn, nullptr);
    // Before the move the writer's own board shows the exact width, 1.7 times 2 pixels. Without
    // this check the later 2.0 would not prove that the width changed.
    EXPECT_DOUBLE_EQ(drawn->getPenWidth(), 3.4);
    view->getScene()->setAction(Lyn::ActionSelect);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(400, 300));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(400, 350));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(400, 400));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(400, 400));
    ASSERT_EQ(layerOf(view.get())->getUnitCount(), 1);
    ASSERT_EQ(layerOf(peer.get())->getUnitCount(), 1);
    Lyn::BoardAbstractWritingUnit* moved = layerOf(view.get())->getUnits().first();
    Lyn::BoardAbstractWritingUnit* seen = layerOf(peer.get())->getUnits().first();
    // Equal ids show that the two boards hold the same rewritten stroke, so the widths compared
    // next belong together.
    EXPECT_EQ(moved->getUniqueId(), seen->getUniqueId());
    EXPECT_DOUBLE_EQ(moved->getPenWidth(), seen->getPenWidth());
    EXPECT_DOUBLE_EQ(moved->getPenWidth(), 2.0);
    // The writing width the tool had is back.
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingWidth(), 4);
}

TEST_F(BoardWritingTest, EraserTakesStrokesCrossingTheSquareBelowRight) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    WritingSpy spy(view->getScene());
    // Adds a stroke of one segment through addData(), under the own uid and with the given unit
    // id, so the keys checked below are known beforehand.
    auto add = [layer](quint32 unit, QPointF a, QPointF b) {
        Lyn::BoardWritingData data;
        data.flags = 4;
        data.width = 4;
        data.color = Qt::red;
        data.unitId = unit;
        data.userId = kOwnUid;
        data.point1 = a;
        data.point2 = b;
        layer->addData(data);
    };
    // Both ends lie outside the square, above and below it, and the line passes through at x 110.
    // Testing the end points alone would miss this stroke.
    add(1, QPointF(110, 90), QPointF(110, 130));  // crosses the square (100..125)
    add(2, QPointF(90, 120), QPointF(140, 120));  // crosses it too
    add(3, QPointF(80, 80), QPointF(95, 95));     // above and left of the point: stays
    add(4, QPointF(300, 300), QPointF(320, 320));
    // The given point is the top left corner of the eraser's square, not its centre. That is why
    // stroke 3, which ends at (95, 95), survives although it is close by.
    layer->erase(QPointF(100, 100));
    EXPECT_EQ(spy.erases.size(), 2u);
    EXPECT_EQ(layer->getUnitCount(), 2);
    EXPECT_EQ(layer->getUnit((3ull << 32) | kOwnUid) != nullptr, true);
    // The layer remembers the key of an erased stroke, which lets it turn away segments that
    // arrive late.
    EXPECT_TRUE(layer->isRemoved((1ull << 32) | kOwnUid));
}

TEST_F(BoardWritingTest, PeersSegmentsBuildTheirKindAndStayRemoved) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    Lyn::BoardWritingData data;
    data.flags = 4;
    // A width of zero must still give a visible line; the unit comes out with a pen width of 2.
    data.width = 0;
    data.color = Qt::blue;
    data.unitId = 9;
    data.userId = 55;
    data.point1 = QPointF(10, 10);
    data.point2 = QPointF(40, 40);
    layer->addData(data);
    const quint64 key = (9ull << 32) | 55;
    Lyn::BoardAbstractWritingUnit* unit = layer->getUnit(key);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(qobject_cast<Lyn::BoardSmoothWritingUnit*>(unit), nullptr);
    EXPECT_DOUBLE_EQ(unit->getPenWidth(), 2.0);
    EXPECT_TRUE(unit->isVisible());
    // A segment for a known key joins the existing unit even when its flags name the other kind.
    // The flags choose the kind when the unit is first made, and the negative width below leaves
    // the pen at 2.
    data.flags = 1;
    data.width = -3;
    data.point1 = QPointF(40, 40);
    data.point2 = QPointF(80, 80);
    layer->addData(data);
    EXPECT_EQ(layer->getUnit(key), unit);
    EXPECT_EQ(unit->getSegments().size(), 2);
    EXPECT_DOUBLE_EQ(unit->getPenWidth(), 2.0);

    EXPECT_TRUE(layer->removeUnit(key, true, false));
    // A second removal of the same key reports false, so a caller can tell whether it was the one
    // that removed the stroke.
    EXPECT_FALSE(layer->removeUnit(key, true, false));
    // A segment for a removed key must not bring the stroke back, or an erased line would reappear
    // as soon as a delayed segment came in.
    layer->addData(data);
    EXPECT_EQ(layer->getUnit(key), nullptr);
    // The same flags under a fresh unit id now make a plain unit, which shows that the earlier one
    // stayed smooth because it already existed.
    data.flags = 1;
    data.unitId = 10;
    layer->addData(data);
    EXPECT_NE(qobject_cast<Lyn::BoardPlainWritingUnit*>(layer->getUnit((10ull << 32) | 55)), nullptr);
}

TEST_F(BoardWritingTest, DraggedStrokeIsWrittenAgainAndStaysSelected) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardScene* scene = view->getScene();
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    scene->setAction(Lyn::ActionWriting);
    viewStroke(view.get(), {QPointF(200, 200), QPointF(260, 200), QPointF(320, 200), QPointF(380, 200)});
    const quint64 first = (1ull << 32) | kOwnUid;
    ASSERT_NE(layer->getUnit(first), nullptr);
    // Made after the first stroke is drawn, so it records nothing but what the move announces.
    WritingSpy spy(scene);
    scene->setAction(Lyn::ActionSelect);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(260, 200));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(300, 260));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(360, 300));
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(360, 300));
    ASSERT_FALSE(spy.order.isEmpty());
    // The old stroke is erased before its segments are written anew and the finish closes the
    // sequence, so a peer replaying the signals in order never keeps both versions at the end.
    EXPECT_EQ(spy.order.first(), QStringLiteral("erase:1"));
    EXPECT_EQ(spy.order.last(), QStringLiteral("finish:1"));
    EXPECT_EQ(spy.order.count(QStringLiteral("write:4")), 3);
    EXPECT_EQ(layer->getUnit(first), nullptr);
    const quint64 second = (2ull << 32) | kOwnUid;
    Lyn::BoardAbstractWritingUnit* moved = layer->getUnit(second);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isSelected());
    // The offset has gone into the points and the item is back at the origin. If both held it, the
    // stroke would be shown shifted twice.
    EXPECT_EQ(moved->pos(), QPointF(0, 0));
    // The drag from (260, 200) to (360, 300) shifts by 100 on both axes, so the first point (200,
    // 200) becomes (300, 300).
    EXPECT_EQ(moved->getSegments().first().p1(), QPointF(300, 300));
    EXPECT_EQ(spy.records.front().point1, QPointF(300, 300));
}

// The board's sheets of device pixels go when it is squeezed or hidden, and come back when needed: the
// canvas's with the next stroke drawn by hand, the layer's tiles with the next repaint. A moved stroke,
// written again through the mouse path, makes no canvas sheet.
TEST_F(BoardWritingTest, SheetsGoWhenTheBoardIsSqueezedOrHiddenAndComeBackWhenNeeded) {
    auto view = plainBoard(1280, 720);
    Lyn::BoardScene* scene = view->getScene();
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    Lyn::BoardWritingCanvas* canvas = layer->getCanvas();
    ASSERT_NE(canvas, nullptr);
    const auto tiles = [layer] { return layer->getSheet().tileCount(); };
    // Runs pending events and then grabs the viewport, which forces a paint even if none was due;
    // the layer's tiles come back through that paint.
    const auto shown = [&view] {
        QCoreApplication::processEvents();
        view->viewport()->grab();
    };
    struct Case {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    };
    // Both ways of putting the board away run through the same steps on the same view, one after
    // the other, so each pass has to leave the layer without strokes.
    const std::vector<Case> cases = {
        {"squeezed", [&view] { view->squeeze(); }, [&view] { view->unsqueeze(); }},
        {"hidden", [&view] { view->hide(); },
         [&view] {
             view->show();
             // A shown window is exposed some time later, so the repaint has to wait for it.
             // ASSERT_TRUE needs a function returning void, which this lambda is, and a failure
             // leaves the lambda, not the test.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
         }},
    };
    for (const Case& c : cases) {
        scene->setAction(Lyn::ActionWriting);
        viewStroke(view.get(), {QPointF(100, 100), QPointF(300, 100), QPointF(500, 100)});
        shown();
        ASSERT_NE(canvas->getImage(), nullptr) << c.name;
        ASSERT_GT(tiles(), 0) << c.name;
        c.away();
        // Checked right after the call with no events run in between, so both sheets must be
        // dropped at once and not at some later paint.
        EXPECT_EQ(canvas->getImage(), nullptr) << c.name;
        EXPECT_EQ(tiles(), 0) << c.name;
        c.back();
        shown();
        EXPECT_GT(tiles(), 0) << c.name << ": the repaint made the tiles again";
        EXPECT_EQ(canvas->getImage(), nullptr) << c.name << ": no sheet before a stroke";

        // The stroke dragged away: written again, and still no canvas sheet.
        ASSERT_EQ(layer->getUnitCount(), 1) << c.name;
        // The id is kept rather than the pointer, since the move replaces the unit.
        const quint64 before = layer->getUnits().first()->getUniqueId();
        WritingSpy spy(scene);
        scene->setAction(Lyn::ActionSelect);
        viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(300, 100));
        viewMouse(view.get(), QEvent::MouseMove, QPointF(300, 200));
        viewMouse(view.get(), QEvent::MouseMove, QPointF(300, 300));
        viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(300, 300));
        ASSERT_EQ(layer->getUnitCount(), 1) << c.name;
        EXPECT_NE(layer->getUnits().first()->getUniqueId(), before) << c.name;
        EXPECT_FALSE(spy.records.empty()) << c.name;
        // The records above prove that the stroke was written again, so a missing image here means
        // the rewriting went past the canvas sheet, not that nothing happened.
        EXPECT_EQ(canvas->getImage(), nullptr) << c.name;

        // The next stroke by hand makes the sheet again.
        scene->setAction(Lyn::ActionWriting);
        viewStroke(view.get(), {QPointF(100, 500), QPointF(300, 500), QPointF(500, 500)});
        ASSERT_NE(canvas->getImage(), nullptr) << c.name;
        EXPECT_EQ(canvas->getImage()->size(), QSize(1280, 720) * Lyn::BoardWritingCanvas::getScalingFactor());
        ASSERT_EQ(layer->getUnitCount(), 2) << c.name;
        // Clears both strokes so that the next case finds exactly one after drawing its own.
        for (Lyn::BoardAbstractWritingUnit* unit : layer->getUnits()) layer->removeUnit(unit->getUniqueId(), true, false);
    }
}

// A stroke moved while the pen is down is not written again until the pen lifts, so the two
// strokes' segments and finishes never mix in what the room receives.
TEST_F(BoardWritingTest, MoveDuringAPenStrokeWaitsForPenUp) {
    auto view = plainBoard(1920, 1080);
    Lyn::BoardWritingLayer* layer = layerOf(view.get());
    Lyn::BoardWritingData data;
    data.flags = 4;
    data.width = 4;
    data.color = Qt::red;
    data.unitId = 7;
    data.userId = kOwnUid;
    data.point1 = QPointF(10, 10);
    data.point2 = QPointF(60, 10);
    layer->addData(data);
    Lyn::BoardAbstractWritingUnit* unit = layer->getUnit((7ull << 32) | kOwnUid);
    ASSERT_NE(unit, nullptr);
    WritingSpy spy(view->getScene());
    PenPoster pen(view.get());
    pen.post(Lyn::PenEvent::PenDown, QPointF(500, 500), QPointF(500, 500));
    pen.post(Lyn::PenEvent::PenWriting, QPointF(500, 500), QPointF(520, 500));
    // The pen stroke must really be under way before the move is asked for, so its queued samples
    // are handled first.
    QCoreApplication::processEvents();
    unit->setPos(0, 100);
    unit->doUpdatePos();
    // The request is held back, not dropped: nothing is erased yet and the old unit is still on
    // the layer.
    EXPECT_TRUE(spy.erases.empty());
    EXPECT_NE(layer->getUnit((7ull << 32) | kOwnUid), nullptr);
    pen.post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    QCoreApplication::processEvents();
    // The pen's finish, then the move: erase, segment, finish, all grouped.
    EXPECT_EQ(spy.order, QStringList({"write:1", "finish:0", "erase:1", "write:4", "finish:1"}));
    EXPECT_EQ(layer->getUnit((7ull << 32) | kOwnUid), nullptr);
    ASSERT_EQ(spy.records.size(), 2u);
    // Record 0 is the pen's own segment and record 1 the moved one, whose start (10, 10) has taken
    // on the offset (0, 100).
    EXPECT_EQ(spy.records[1].point1, QPointF(10, 110));
}

TEST_F(BoardWritingTest, MouseReleaseDuringAPenStrokeEndsTheMouseStroke) {
    auto view = plainBoard(1920, 1080);
    WritingSpy spy(view->getScene());
    PenPoster pen(view.get());
    view->getScene()->setAction(Lyn::ActionWriting);
    viewMouse(view.get(), QEvent::MouseButtonPress, QPointF(100, 100));
    viewMouse(view.get(), QEvent::MouseMove, QPointF(150, 100));
    pen.post(Lyn::PenEvent::PenDown, QPointF(500, 500), QPointF(500, 500));
    // Handles the pen down before the mouse release, so the release arrives while both strokes are
    // open.
    QCoreApplication::processEvents();
    viewMouse(view.get(), QEvent::MouseButtonRelease, QPointF(150, 100));
    ASSERT_EQ(spy.finishes.size(), 1u);
    // The finish names unit 1, the mouse stroke that began first, and not the pen stroke opened in
    // between.
    EXPECT_EQ(static_cast<quint64>(spy.finishes[0].first), (1ull << 32) | kOwnUid);
    pen.post(Lyn::PenEvent::PenUp, QPointF(0, 0), QPointF(0, 0));
    QCoreApplication::processEvents();
    // The pen up adds a finish of its own, so each of the overlapping strokes is closed once.
    EXPECT_EQ(spy.finishes.size(), 2u);
    // The next mouse stroke starts at once.
    viewStroke(view.get(), {QPointF(300, 300), QPointF(340, 300)});
    EXPECT_EQ(spy.finishes.size(), 3u);
}
