// Shape objects and the shape factory: border tables, dragging out box shapes with the 45-degree snap,
// lines and arrows, polylines, points from the room, and the linear and polyline bounding boxes.
#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <limits>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Bounding/BoardLinearBoundingBox.h"
#include "ClassroomWindow/Board/Bounding/BoardPolylineBoundingBox.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardCircleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardDiamondShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Board/Shape/BoardTriangleShapeObject.h"

using BoardTest::BoardFixture;
using BoardTest::TestBoardView;

namespace {

// Checks shape objects through both ways their geometry arrives: mouse events passed to the shape
// while it is drawn, and point lists set from outside. Either way the shape stores its top left
// corner as position and its outline in local coordinates, and getPoints must give the board
// coordinates back in their original order. Bounding boxes are tested by dragging their handles,
// which changes the same points. The shape factory keeps its settings in static members shared by
// the tests, so they are reset after each one. Shapes on a layer belong to it, while those built
// without a parent are held by the test.
class BoardShapeTest : public BoardFixture {
protected:
    // Runs even when an ASSERT has ended a test early, so a changed width or an unknown shape
    // number in the factory does not leak into the next test.
    void TearDown() override {
        Lyn::BoardShapeFactory::reset();
        BoardFixture::TearDown();
    }

    // Calls the handler directly instead of sending the event through the scene. Only the scene
    // position and the widget are filled in; the item position stays at its default, so this suits
    // handlers that work from scene coordinates. Other event types do nothing.
    static void handle(Lyn::IBoardMouseEventHandler* handler, QEvent::Type type, const QPointF& scenePoint,
                       TestBoardView* view) {
        QGraphicsSceneMouseEvent event(type);
        event.setWidget(view->viewport());
        event.setScenePos(scenePoint);
        if (type == QEvent::GraphicsSceneMousePress) handler->handleMousePressEvent(&event);
        if (type == QEvent::GraphicsSceneMouseMove) handler->handleMouseMoveEvent(&event);
        if (type == QEvent::GraphicsSceneMouseRelease) handler->handleMouseReleaseEvent(&event);
    }

    // Selects the item alone, gives it the focus and drags a handle of its box between scene points.
    static void dragHandle(TestBoardView* view, Lyn::BoardStandardObject* item, const QPointF& from,
                           const QPointF& to) {
        view->getScene()->clearSelection();
        item->setSelected(true);
        item->setFocus();
        Lyn::BoardBoundingBox* box = item->getBoundingBox();
        // An ASSERT in this helper ends only the helper. The calling test goes on and then fails
        // at its own checks.
        ASSERT_NE(box, nullptr);
        BoardTest::sendMouse(box, QEvent::GraphicsSceneMousePress, from, view);
        // Makes sure that the press hit a handle. If it missed, the move would not be a resize and
        // the later results would say nothing about the box.
        ASSERT_TRUE(box->isAdjusting());
        BoardTest::sendMouse(box, QEvent::GraphicsSceneMouseMove, to, view);
        BoardTest::sendMouse(box, QEvent::GraphicsSceneMouseRelease, to, view);
    }
};

TEST_F(BoardShapeTest, BorderTables) {
    // Qt measures dash patterns in pen widths, so {3, 3} at width 4 gives dashes and gaps of 12
    // units, and {2, 2} at width 14 gives 28. Width 6 uses the plain dash style of Qt. Style 7 is
    // drawn as a dashed line and reported as 2, not as 7.
    const struct {
        int width;
        int style;
        Qt::PenStyle pen;
        QVector<qreal> pattern;
        int reported;
    } cases[] = {{6, 2, Qt::DashLine, {}, 2},
                 {4, 2, Qt::CustomDashLine, {3, 3}, 2},
                 {2, 7, Qt::CustomDashLine, {5, 5}, 2},
                 {8, 2, Qt::CustomDashLine, {2, 2}, 2},
                 {14, 2, Qt::CustomDashLine, {2, 2}, 2},
                 {4, 1, Qt::SolidLine, {}, 1}};
    for (const auto& c : cases) {
        Lyn::BoardRectangleShapeObject shape(nullptr);
        shape.setBorderProperties(c.width, c.style, Qt::blue);
        const QPen pen = shape.getBackingItem()->pen();
        EXPECT_EQ(pen.style(), c.pen) << c.width << "/" << c.style;
        // An empty pattern marks the rows where only the pen style counts, since Qt supplies its
        // own pattern for built-in styles.
        if (!c.pattern.isEmpty()) EXPECT_EQ(pen.dashPattern(), c.pattern) << c.width;
        EXPECT_EQ(shape.getBorderStyle(), c.reported);
        EXPECT_EQ(shape.getBorderWidth(), c.width);
        EXPECT_EQ(shape.getBorderColor(), QColor(Qt::blue));
    }
    // The head grows with the border width by a table, not by a formula. Width 3 is outside the
    // steps and gets the head of 10, the same as width 2. The bounding width adds 10 to the head,
    // for example 52 at width 14.
    const struct {
        int width;
        int head;
    } heads[] = {{2, 10}, {4, 20}, {8, 28}, {14, 42}, {3, 10}};
    for (const auto& h : heads) {
        Lyn::BoardArrowShapeObject arrow(nullptr);
        arrow.setBorderProperties(h.width, 1, Qt::red);
        EXPECT_EQ(arrow.getHeadSize(), h.head) << h.width;
        EXPECT_EQ(arrow.getBoundingWidth(), h.head + 10);
        EXPECT_EQ(arrow.getHeadItem()->brush().color(), QColor(Qt::red));
    }
}

// While a box shape is dragged out, a pointer close to the 45-degree diagonal is pulled onto it,
// which gives a square. The guide line and the marker exist only during the drag.
TEST_F(BoardShapeTest, BoxShapeSnapsToTheGuideLine) {
    auto view = BoardTest::activeBoard();
    auto* shape = new Lyn::BoardRectangleShapeObject(view->getScene()->getObjectLayer());
    shape->setBorderProperties(2, 1, Qt::red);
    shape->setCreatorId(BoardTest::kOwnUid);
    QSignalSpy created(shape, &Lyn::BoardStandardObject::created);
    handle(shape, QEvent::GraphicsSceneMousePress, QPointF(100, 100), view.get());
    ASSERT_NE(shape->getGuideLine(), nullptr);
    EXPECT_EQ(shape->getGuideLine()->line(), QLineF(100, 100, 1920, 1920));
    EXPECT_FALSE(shape->getGuideLine()->isVisible());
    // The pointer is 200 right and 190 below the start, only 10 off the diagonal. It snaps to the
    // nearest point on it, (300 + 290) / 2 = 295 on both axes, and the 16 x 16 marker is centred
    // there, from 287 to 303.
    handle(shape, QEvent::GraphicsSceneMouseMove, QPointF(300, 290), view.get());
    EXPECT_TRUE(shape->getGuideLine()->isVisible());
    EXPECT_TRUE(shape->getSnapMarker()->isVisible());
    EXPECT_EQ(shape->getSnapMarker()->rect(), QRectF(287, 287, 16, 16));
    auto* backing = static_cast<QGraphicsRectItem*>(shape->getBackingItem());
    // During the drag the outline is kept in board coordinates. Only after the release does the
    // item move to (100, 100).
    EXPECT_EQ(backing->rect(), QRectF(QPointF(100, 100), QPointF(295, 295)));
    handle(shape, QEvent::GraphicsSceneMouseMove, QPointF(300, 200), view.get());  // d = 100: no guide
    EXPECT_FALSE(shape->getGuideLine()->isVisible());
    EXPECT_EQ(backing->rect(), QRectF(QPointF(100, 100), QPointF(300, 200)));
    // Returns to the snapping range, so that the release has to store the snapped corner (295,
    // 295) and not the raw pointer at (300, 290).
    handle(shape, QEvent::GraphicsSceneMouseMove, QPointF(300, 290), view.get());
    handle(shape, QEvent::GraphicsSceneMouseRelease, QPointF(300, 290), view.get());
    EXPECT_EQ(shape->getGuideLine(), nullptr);
    EXPECT_EQ(shape->getSnapMarker(), nullptr);
    EXPECT_EQ(shape->pos(), QPointF(100, 100));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(shape->getPoints(), (QVector<QPointF>{{100, 100}, {295, 295}}));
    EXPECT_NE(qobject_cast<Lyn::BoardRectangularBoundingBox*>(shape->getBoundingBox()), nullptr);
    EXPECT_EQ(shape->getBoundingBox()->getControlPoints().size(), 8);
    // The hit area is a band along the outline, not the inside.
    EXPECT_TRUE(shape->shape().contains(QPointF(0, 50)));
    EXPECT_FALSE(shape->shape().contains(QPointF(97, 97)));
}

// A box shape that ends with no size, or with only 2 x 3 units, leaves the scene on release, is
// destroyed later and does not emit created. Each end gets a fresh board, so one pass cannot
// affect the next.
TEST_F(BoardShapeTest, TinyBoxShapesAreDroppedUnannounced) {
    const QPointF ends[] = {{100, 100}, {102, 103}};
    for (const QPointF& end : ends) {
        auto view = BoardTest::activeBoard();
        auto* shape = new Lyn::BoardCircleShapeObject(view->getScene()->getObjectLayer());
        shape->setBorderProperties(4, 1, Qt::red);
        shape->setCreatorId(BoardTest::kOwnUid);
        QSignalSpy created(shape, &Lyn::BoardStandardObject::created);
        QPointer<Lyn::BoardCircleShapeObject> guard(shape);
        handle(shape, QEvent::GraphicsSceneMousePress, QPointF(100, 100), view.get());
        // The first end is a plain click, so it skips the move and tests press followed directly
        // by release.
        if (end != QPointF(100, 100)) handle(shape, QEvent::GraphicsSceneMouseMove, end, view.get());
        handle(shape, QEvent::GraphicsSceneMouseRelease, end, view.get());
        EXPECT_EQ(created.count(), 0) << end.x();
        // The shape may still be read here because its deletion is only posted. The next line
        // delivers it, and from then on only the guard is valid.
        EXPECT_EQ(shape->scene(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
}

// Points set from outside either replace the geometry as a whole or are refused as a whole, in
// which case the old points stay.
TEST_F(BoardShapeTest, PointsFromTheRoom) {
    auto view = BoardTest::activeBoard();
    Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
    auto* box = new Lyn::BoardRectangleShapeObject(layer);
    box->setBorderProperties(4, 1, Qt::red);
    box->setPoints({{10, 10}, {110, 60}});
    EXPECT_EQ(box->pos(), QPointF(10, 10));
    // Half the pen of 4 lies outside the outline on each side, so the rectangle starts at -2 and
    // measures 100 + 4 by 50 + 4. The position ignores the pen.
    EXPECT_EQ(box->rect(), QRectF(-2, -2, 104, 54));  // the outline of 100 x 50 and the pen
    EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{10, 10}, {110, 60}}));
    auto* line = new Lyn::BoardLineShapeObject(layer);
    line->setBorderProperties(2, 1, Qt::red);
    line->setPoints({{300, 50}, {100, 150}});
    // The position takes the smaller x and the smaller y, which here come from different ends. The
    // local line then runs from (200, 0) to (0, 100), which keeps the direction from the first
    // point to the second.
    EXPECT_EQ(line->pos(), QPointF(100, 50));
    EXPECT_EQ(line->getLine(), QLineF(200, 0, 0, 100));
    EXPECT_EQ(line->getPoints(), (QVector<QPointF>{{300, 50}, {100, 150}}));
    const double inf = std::numeric_limits<double>::infinity();
    // Refused are a wrong number of points, infinite or undefined coordinates, and values as large
    // as 2e6. Both kinds of shape must keep the points they had.
    const QVector<QVector<QPointF>> refused{
        {{1, 1}}, {{1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {inf, 5}}, {{0, 0}, {std::nan(""), 5}}, {{0, 0}, {2e6, 5}}};
    for (const auto& points : refused) {
        box->setPoints(points);
        line->setPoints(points);
        EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{10, 10}, {110, 60}})) << points.size();
        EXPECT_EQ(line->getPoints(), (QVector<QPointF>{{300, 50}, {100, 150}})) << points.size();
    }
    auto* polyline = new Lyn::BoardPolylineShapeObject(true, layer);
    polyline->setPoints({{0, 0}, {-1e7, 0}, {5, 5}});
    // One coordinate out of range discards the whole list; the two good points are not kept as a
    // shorter polyline.
    EXPECT_EQ(polyline->getVertexCount(), 0);
}

TEST_F(BoardShapeTest, LinesAndArrows) {
    auto view = BoardTest::activeBoard();
    Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
    auto* line = new Lyn::BoardLineShapeObject(layer);
    line->setBorderProperties(4, 1, Qt::red);
    QSignalSpy lineCreated(line, &Lyn::BoardStandardObject::created);
    handle(line, QEvent::GraphicsSceneMousePress, QPointF(200, 200), view.get());
    handle(line, QEvent::GraphicsSceneMouseMove, QPointF(400, 100), view.get());
    handle(line, QEvent::GraphicsSceneMouseRelease, QPointF(400, 100), view.get());
    EXPECT_EQ(lineCreated.count(), 1);
    EXPECT_EQ(line->pos(), QPointF(200, 100));
    // The line was drawn upwards, so its position (200, 100) is neither of its ends. The points
    // still come back in the order in which they were drawn.
    EXPECT_EQ(line->getPoints(), (QVector<QPointF>{{200, 200}, {400, 100}}));
    ASSERT_NE(qobject_cast<Lyn::BoardLinearBoundingBox*>(line->getBoundingBox()), nullptr);
    // The hit area of a line is the outline of its bounding box, not the thin stroke itself.
    EXPECT_EQ(line->shape(), line->getBoundingBox()->getBoxPath());

    auto* arrow = new Lyn::BoardArrowShapeObject(layer);
    arrow->setBorderProperties(14, 1, Qt::red);
    arrow->setPoints({{100, 500}, {300, 500}});
    EXPECT_EQ(arrow->getPoints(), (QVector<QPointF>{{100, 500}, {300, 500}}));
    const QPolygonF head = arrow->getHeadItem()->polygon();
    ASSERT_EQ(head.size(), 3);
    // The tip sits exactly on the end point, in local coordinates (200, 0) because the item is at
    // (100, 500). The head is an equilateral triangle with sides of 42, the size for width 14.
    EXPECT_EQ(head[0], QPointF(200, 0));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(QLineF(head[i], head[(i + 1) % 3]).length(), 42, 1e-9);
    const QList<QGraphicsItem*> children = arrow->childItems();
    // The shaft is expected as the first child, so the order in which the arrow creates its parts
    // matters to this test.
    const auto* shaftItem = qgraphicsitem_cast<QGraphicsLineItem*>(children.value(0));
    ASSERT_NE(shaftItem, nullptr);
    // The shaft stops at the base of the head, one triangle height before the tip: 200 - 42 *
    // sqrt(3) / 2 is about 163.6. getLine still reports the full length of 200, so the shortening
    // affects only the drawing.
    EXPECT_NEAR(shaftItem->line().x2(), 200 - 42 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_EQ(arrow->getLine(), QLineF(0, 0, 200, 0));
}

// Dragging a handle moves one end or vertex. Because the position is the top left corner of all
// points, it may change too, and the other points must still keep their place on the board.
TEST_F(BoardShapeTest, LinearAndPolylineBoxesMoveTheirEndOrVertex) {
    auto view = BoardTest::activeBoard();
    Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
    auto* line = new Lyn::BoardLineShapeObject(layer);
    line->setBorderProperties(2, 1, Qt::red);
    line->setCreatorId(BoardTest::kOwnUid);
    line->setPoints({{100, 100}, {300, 200}});
    const QVector<QRectF> ends = line->getBoundingBox()->getControlPoints();
    ASSERT_EQ(ends.size(), 2);
    // Handles are 10 x 10 squares centred on the ends, here at local (0, 0) and (200, 100).
    EXPECT_EQ(ends[0], QRectF(-5, -5, 10, 10));
    EXPECT_EQ(ends[1], QRectF(195, 95, 10, 10));
    // The press is 3 units off the centre but still inside the handle. The end goes to the pointer
    // itself, (400, 50), and does not keep that offset.
    dragHandle(view.get(), line, QPointF(303, 203), QPointF(400, 50));
    EXPECT_EQ(line->getPoints(), (QVector<QPointF>{{100, 100}, {400, 50}}));
    // The moved end is now the higher one, so the y of the position falls from 100 to 50, and the
    // bounding box has to follow.
    EXPECT_EQ(line->pos(), QPointF(100, 50));
    EXPECT_EQ(line->getBoundingBox()->pos(), QPointF(100, 50));

    auto* polyline = new Lyn::BoardPolylineShapeObject(false, layer);
    polyline->setBorderProperties(4, 2, Qt::blue);
    polyline->setCreatorId(BoardTest::kOwnUid);
    polyline->setPoints({{500, 500}, {700, 500}, {600, 700}});
    EXPECT_EQ(polyline->pos(), QPointF(500, 500));
    ASSERT_EQ(polyline->getBoundingBox()->getControlPoints().size(), 3);
    dragHandle(view.get(), polyline, QPointF(600, 700), QPointF(450, 800));
    EXPECT_EQ(polyline->getPoints(), (QVector<QPointF>{{500, 500}, {700, 500}, {450, 800}}));
    // The dragged vertex is now the leftmost, so x becomes 450 while y stays 500. The local points
    // are shifted to match, which keeps the polygon starting at (0, 0).
    EXPECT_EQ(polyline->pos(), QPointF(450, 500));
    EXPECT_EQ(polyline->getPolygon().boundingRect().topLeft(), QPointF(0, 0));
    const QVector<QPointF> before = polyline->getPoints();
    // Valid indexes are 0 to 2 here. Values just outside on either side must change nothing.
    polyline->adjustVertex(-1, QPointF(0, 0));
    polyline->adjustVertex(3, QPointF(0, 0));
    EXPECT_EQ(polyline->getPoints(), before);
    // A box whose handle count no longer matches the vertices leaves its handles alone.
    const QVector<QRectF> handles = polyline->getBoundingBox()->getControlPoints();
    polyline->setPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(polyline->getBoundingBox()->getControlPoints(), handles);
}

// The factory builds a shape from its static settings, so these must be set before createShape is
// called. Without a parent the caller owns the result, which is why each one goes into a
// unique_ptr.
TEST_F(BoardShapeTest, Factory) {
    EXPECT_EQ(std::unique_ptr<Lyn::BoardShapeObject>(Lyn::BoardShapeFactory::createShape(nullptr))->getType(),
              1);  // the defaults: a line
    const struct {
        int shape;
        const char* className;
    } cases[] = {{1, "Lyn::BoardLineShapeObject"},     {2, "Lyn::BoardArrowShapeObject"},
                 {3, "Lyn::BoardCircleShapeObject"},   {4, "Lyn::BoardRectangleShapeObject"},
                 {5, "Lyn::BoardTriangleShapeObject"}, {6, "Lyn::BoardDiamondShapeObject"}};
    Lyn::BoardShapeFactory::width = 8;
    Lyn::BoardShapeFactory::style = 2;
    Lyn::BoardShapeFactory::color = Qt::green;
    for (const auto& c : cases) {
        Lyn::BoardShapeFactory::setCurrentShape(static_cast<Lyn::BoardShape>(c.shape));
        std::unique_ptr<Lyn::BoardShapeObject> shape(Lyn::BoardShapeFactory::createShape(nullptr));
        ASSERT_NE(shape, nullptr) << c.shape;
        // Comparing class names checks the exact type. An arrow is also a line, so a cast to the
        // line class would accept it in the first row.
        EXPECT_STREQ(shape->metaObject()->className(), c.className);
        EXPECT_EQ(shape->getType(), c.shape);
        EXPECT_EQ(shape->getBorderWidth(), 8);
        EXPECT_EQ(shape->getBorderStyle(), 2);
        EXPECT_EQ(shape->getBorderColor(), QColor(Qt::green));
    }
    // A number without a shape class gives a null pointer, so callers have to check the result.
    Lyn::BoardShapeFactory::shape = 7;
    EXPECT_EQ(Lyn::BoardShapeFactory::createShape(nullptr), nullptr);
    // Switching the mode puts width, shape and style back to 2, 1 and 1, which also clears the
    // unknown shape 7. The two modes differ in the default colour: palette entry 1 for true and 2
    // for false.
    Lyn::BoardShapeFactory::switchToMode(true);
    EXPECT_EQ(Lyn::BoardShapeFactory::width, 2);
    EXPECT_EQ(Lyn::BoardShapeFactory::shape, 1);
    EXPECT_EQ(Lyn::BoardShapeFactory::style, 1);
    EXPECT_EQ(Lyn::BoardShapeFactory::color, Lyn::castToColor(static_cast<Lyn::BoardColor>(1)));
    Lyn::BoardShapeFactory::switchToMode(false);
    EXPECT_EQ(Lyn::BoardShapeFactory::color, Lyn::castToColor(static_cast<Lyn::BoardColor>(2)));
    Lyn::BoardShapeFactory::reset();
    EXPECT_EQ(Lyn::BoardShapeFactory::color, QColor(QStringLiteral("#FF1919")));
}

// A line or arrow press released without a move (or back at its start) leaves no item behind: nothing
// on the board to select, nothing for the room.
TEST_F(BoardShapeTest, LineClicksLeaveNoItem) {
    for (int kind : {1, 2}) {
        // The second pass moves away and returns to the start, so the distance at the release
        // decides, not whether the pointer has moved at all.
        for (bool back : {false, true}) {
            auto view = BoardTest::activeBoard();
            Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
            Lyn::BoardLineShapeObject* line =
                kind == 1 ? new Lyn::BoardLineShapeObject(layer) : new Lyn::BoardArrowShapeObject(layer);
            line->setBorderProperties(4, 1, Qt::red);
            line->setCreatorId(BoardTest::kOwnUid);
            QSignalSpy created(line, &Lyn::BoardStandardObject::created);
            QPointer<Lyn::BoardLineShapeObject> guard(line);
            handle(line, QEvent::GraphicsSceneMousePress, QPointF(200, 200), view.get());
            if (back) {
                handle(line, QEvent::GraphicsSceneMouseMove, QPointF(260, 240), view.get());
                handle(line, QEvent::GraphicsSceneMouseMove, QPointF(200, 200), view.get());
            }
            handle(line, QEvent::GraphicsSceneMouseRelease, QPointF(200, 200), view.get());
            EXPECT_EQ(created.count(), 0) << kind << back;
            EXPECT_EQ(line->scene(), nullptr) << kind << back;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(guard.isNull()) << kind << back;
            // An empty layer shows that no helper item stays behind either, which the guard on the
            // shape alone would not reveal.
            EXPECT_TRUE(layer->childItems().isEmpty()) << kind << back;
        }
    }
}

// A shape reports the points it was given, for every kind and width: sent, received and sent again it keeps
// its place and size. The outline of a box shape runs through its corners with the pen centred on it.
TEST_F(BoardShapeTest, PointsComeBackAsTheyWereGiven) {
    auto view = BoardTest::activeBoard();
    Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
    // The fractions are halves and quarters, which a double holds exactly, so a difference comes
    // from the shape code and not from rounding.
    const QVector<QPointF> two{{1000.5, 1000}, {4000, 3000.25}};
    // The smallest x comes from the first vertex and the smallest y from the second, so the
    // position (100, 650) is none of the vertices.
    const QVector<QPointF> three{{100, 700}, {400, 650}, {250, 900}};
    const struct {
        const char* name;
        std::function<Lyn::BoardShapeObject*()> make;
        QVector<QPointF> points;
    } kinds[] = {
        {"line", [&] { return new Lyn::BoardLineShapeObject(layer); }, two},
        {"arrow", [&] { return new Lyn::BoardArrowShapeObject(layer); }, two},
        {"circle", [&] { return new Lyn::BoardCircleShapeObject(layer); }, two},
        {"rectangle", [&] { return new Lyn::BoardRectangleShapeObject(layer); }, two},
        {"triangle", [&] { return new Lyn::BoardTriangleShapeObject(layer); }, two},
        {"diamond", [&] { return new Lyn::BoardDiamondShapeObject(layer); }, two},
        {"closed polyline", [&] { return new Lyn::BoardPolylineShapeObject(true, layer); }, three},
        {"open polyline", [&] { return new Lyn::BoardPolylineShapeObject(false, layer); }, three},
    };
    for (const auto& kind : kinds) {
        // Includes width 3, whose half is not a whole number and which has no arrow size of its
        // own.
        for (int width : {2, 3, 4, 8, 14}) {
            Lyn::BoardShapeObject* shape = kind.make();
            shape->setBorderProperties(width, 1, Qt::red);
            shape->setPoints(kind.points);
            EXPECT_EQ(shape->getPoints(), kind.points) << kind.name << " " << width;
            // Repeating the round trip makes a small shift add up. If half the pen were lost each
            // time, width 14 would drift by 7 per pass and 21 in all.
            for (int pass = 0; pass < 3; ++pass) shape->setPoints(shape->getPoints());
            EXPECT_EQ(shape->getPoints(), kind.points) << kind.name << " " << width << " after passes";
            // Lines, arrows and polylines give null here and skip the rest, because the check of
            // the outline applies to box shapes.
            if (auto* box = qobject_cast<Lyn::BoardBoxShapeObject*>(shape)) {
                EXPECT_EQ(box->pos(), kind.points[0]) << kind.name << " " << width;
                const QRectF outline(QPointF(0, 0), kind.points[1] - kind.points[0]);
                QGraphicsItem* backing = box->getBackingItem();
                // qgraphicsitem_cast returns null for another item type, so the chain finds out
                // whether the outline is a rectangle, an ellipse or a polygon.
                if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(backing)) {
                    EXPECT_EQ(rect->rect(), outline) << kind.name << " " << width;
                } else if (auto* ellipse = qgraphicsitem_cast<QGraphicsEllipseItem*>(backing)) {
                    EXPECT_EQ(ellipse->rect(), outline) << kind.name << " " << width;
                } else {
                    auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(backing);
                    ASSERT_NE(polygon, nullptr) << kind.name;
                    // Triangle and diamond touch all four sides of their box, so the bounds of the
                    // polygon must equal the outline.
                    EXPECT_EQ(polygon->polygon().boundingRect(), outline) << kind.name << " " << width;
                }
            }
        }
    }
}

// Dragging a handle of a box shape moves that side with the pointer and leaves the others where they were;
// the shape does not jump by half its pen when the handle is taken.
TEST_F(BoardShapeTest, ResizingABoxShapeMovesOnlyTheDraggedSide) {
    auto view = BoardTest::activeBoard();
    auto* box = new Lyn::BoardRectangleShapeObject(view->getScene()->getObjectLayer());
    box->setBorderProperties(14, 1, Qt::red);
    box->setCreatorId(BoardTest::kOwnUid);
    box->setPoints({{100, 100}, {300, 200}});
    // The right handle sits on the frame around the ink: 7 outside the outline.
    const QVector<QRectF> handles = box->getBoundingBox()->getControlPoints();
    ASSERT_EQ(handles.size(), 8);
    // Handle 6 is the middle of the right side. The outline ends at x 300 and half the pen of 14
    // adds 7, so its centre is at 307, halfway down at y 150.
    const QPointF right = box->getBoundingBox()->mapToScene(handles[6].center());
    EXPECT_EQ(right, QPointF(307, 150));
    // The side must move by the distance dragged, from 300 to 350. Taking the pointer position as
    // the new edge would give 357.
    dragHandle(view.get(), box, right, right + QPointF(50, 0));
    EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{100, 100}, {350, 200}}));
    // Taking the handle again without moving it changes nothing.
    const QPointF again = box->getBoundingBox()->mapToScene(box->getBoundingBox()->getControlPoints()[6].center());
    dragHandle(view.get(), box, again, again);
    EXPECT_EQ(box->getPoints(), (QVector<QPointF>{{100, 100}, {350, 200}}));
}

TEST_F(BoardShapeTest, TriangleAndDiamondVertices) {
    Lyn::BoardTriangleShapeObject triangle(nullptr);
    Lyn::BoardDiamondShapeObject diamond(nullptr);
    const QRectF box(10, 20, 100, 60);
    // The box spans x 10 to 110 and y 20 to 80, with its centre at (60, 50). Polygons compare
    // point by point, so the order counts as well: the triangle goes top, bottom left, bottom
    // right.
    EXPECT_EQ(triangle.buildShapeVertexes(box), QPolygonF({{60, 20}, {10, 80}, {110, 80}}));
    // The diamond uses the middle of each side, in the order top, right, bottom, left.
    EXPECT_EQ(diamond.buildShapeVertexes(box), QPolygonF({{60, 20}, {110, 50}, {60, 80}, {10, 50}}));
}

}  // namespace
