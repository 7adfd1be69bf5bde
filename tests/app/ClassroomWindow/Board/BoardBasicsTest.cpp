// Board items, pen samples, colours and widths, the canvas's standard-space transforms and the tool
// pictures.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QSignalSpy>
#include <cmath>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalResource.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

using Lyn::PenEvent;

namespace {

struct PenCase {
    PenEvent::PenAction action;
    QPointF p1;
    QPointF p2;
    bool ok;
};

// Pen up and pen down are valid at a single point, while writing and hovering need two different
// points. The comparison is fuzzy and relative away from zero: 1e-10 on 1000 is one part in 1e13
// and counts as no movement, whereas 0.001 on 1000 is one part in a million and counts.
TEST(PenEventTest, ValidityTable) {
    const PenCase cases[] = {
        {PenEvent::PenUp, {0, 0}, {0, 0}, true},
        {PenEvent::PenDown, {0, 0}, {0, 0}, true},
        {PenEvent::PenWriting, {1, 1}, {1, 1}, false},
        {PenEvent::PenHovering, {5, 5}, {5, 5}, false},
        {PenEvent::PenWriting, {1, 1}, {1, 2}, true},
        {PenEvent::PenHovering, {0, 0}, {1e-13, 0}, false},  // fuzzy equal at 0
        {PenEvent::PenWriting, {1000, 0}, {1000 + 1e-10, 0}, false},
        {PenEvent::PenWriting, {1000, 0}, {1000.001, 0}, true},
    };
    for (const PenCase& c : cases) {
        const PenEvent event(c.action, c.p1, c.p2);
        EXPECT_EQ(event.isOk(), c.ok) << c.action << " " << c.p2.x();
        // Qt leaves the numbers from QEvent::User, which is 1000, to applications. This one has to
        // stay distinct from other custom events that reach the same receivers.
        EXPECT_EQ(event.type(), static_cast<QEvent::Type>(1001));
        EXPECT_EQ(event.isUsing(), c.action == PenEvent::PenWriting || c.action == PenEvent::PenHovering);
    }
}

TEST(PenEventTest, OffsetedKeepsEverythingButThePoints) {
    // The points are 3 apart in x and 4 in y, so the distance is 5. Shifting both by (10, 20) must
    // leave it at 5, along with pressure and width.
    const PenEvent event(PenEvent::PenWriting, {1, 2}, {4, 6}, 300, 2.5);
    const PenEvent moved = event.offseted(10, 20);
    EXPECT_EQ(moved.getAction(), PenEvent::PenWriting);
    EXPECT_EQ(moved.getPressure(), 300);
    EXPECT_DOUBLE_EQ(moved.getWidth(), 2.5);
    EXPECT_EQ(moved.getPoint1(), QPointF(11, 22));
    EXPECT_EQ(moved.getPoint2(), QPointF(14, 26));
    EXPECT_EQ(moved.getLine(), QLineF(QPointF(11, 22), QPointF(14, 26)));
    EXPECT_DOUBLE_EQ(event.getDistance(), 5.0);
    EXPECT_DOUBLE_EQ(moved.getDistance(), 5.0);
}

// This is used for x and plusOne for y, so swapped axes would show: (1, 2) becomes (2, 3) and (3,
// 4) becomes (6, 5).
double twice(double v) { return v * 2; }
double plusOne(double v) { return v + 1; }

TEST(PenEventTest, TransformedTable) {
    const PenEvent event(PenEvent::PenHovering, {1, 2}, {3, 4}, 7, 1.5);
    const PenEvent both = event.transformed(&twice, &plusOne);
    EXPECT_EQ(both.getPoint1(), QPointF(2, 3));
    EXPECT_EQ(both.getPoint2(), QPointF(6, 5));
    EXPECT_EQ(both.getLine(), QLineF(QPointF(2, 3), QPointF(6, 5)));
    EXPECT_EQ(both.getPressure(), 7);
    // If either function is null the event comes back unchanged on both axes, not transformed on
    // the other one alone.
    const PenEvent::Transform none = nullptr;
    for (const PenEvent& copy : {event.transformed(none, &plusOne), event.transformed(&twice, none)}) {
        EXPECT_EQ(copy.getPoint1(), event.getPoint1());
        EXPECT_EQ(copy.getPoint2(), event.getPoint2());
        EXPECT_EQ(copy.getLine(), event.getLine());
        EXPECT_EQ(copy.getAction(), event.getAction());
        EXPECT_DOUBLE_EQ(copy.getWidth(), event.getWidth());
    }
}

TEST(BoardColorTest, PaletteRoundTripAndOutsiders) {
    EXPECT_EQ(Lyn::castToColor(Lyn::BoardColorBlue), QColor("#3381FF"));
    // Values outside the palette, above or below, give black rather than reading past the table.
    EXPECT_EQ(Lyn::castToColor(static_cast<Lyn::BoardColor>(9)), QColor("#000000"));
    EXPECT_EQ(Lyn::castToColor(static_cast<Lyn::BoardColor>(-1)), QColor("#000000"));
    // The round trip holds only while no two palette entries share a colour, so a new entry needs
    // a colour of its own.
    for (int i = 0; i < Lyn::kBoardColorCount; ++i) {
        EXPECT_EQ(Lyn::castFromColor(Lyn::castToColor(static_cast<Lyn::BoardColor>(i))), i);
    }
    QColor halfRed("#EC3450");
    EXPECT_EQ(Lyn::castFromColor(halfRed), Lyn::BoardColorRed);
    // Alpha takes part in the match: the same red at half opacity is no longer a palette colour
    // and falls back to the default.
    halfRed.setAlpha(128);
    EXPECT_EQ(Lyn::castFromColor(halfRed), Lyn::BoardColorDefault);
    EXPECT_EQ(Lyn::castFromColor(QColor("#123456")), Lyn::BoardColorDefault);
}

// Steps 1 to 4 stand for widths 2, 4, 8 and 14. A width midway between two of them takes the lower
// step: 3 gives 1, 6 gives 2 and 11 gives 3. Zero and negative widths give step 0, and widths
// above 14 stay at step 4.
TEST(BoardColorTest, WidthStepsSnapToTheNearest) {
    const struct {
        int width;
        int step;
    } cases[] = {{2, 1}, {4, 2}, {8, 3}, {14, 4}, {0, 0},  {-3, 0}, {1, 1}, {3, 1},
                 {5, 2}, {6, 2}, {7, 3}, {10, 3}, {11, 3}, {12, 4}, {40, 4}};
    for (const auto& c : cases) EXPECT_EQ(Lyn::castToStandard(c.width), c.step) << c.width;
    // The way back is exact for steps 1 to 4; other steps have no width and give 0.
    const struct {
        int step;
        int width;
    } back[] = {{1, 2}, {2, 4}, {3, 8}, {4, 14}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : back) EXPECT_EQ(Lyn::castFromStandard(c.step), c.width) << c.step;
}

// A width is sent as a signed byte at 12.5 units each, with the fraction cut toward zero: 1.0 is
// 12.5 and becomes 12, and -1.0 becomes -12. Results outside -128 to 127 are clamped, so 10.24,
// which would be 128, is sent as 127 instead of wrapping to a negative width.
TEST(BoardColorTest, PenWidthBytesSaturate) {
    const struct {
        double width;
        int byte;
    } cases[] = {{1.0, 12},    {2.0, 25},   {0.0, 0},    {10.0, 125},  {10.16, 127},
                 {10.24, 127}, {40.0, 127}, {-1.0, -12}, {-20.0, -128}};
    for (const auto& c : cases) EXPECT_EQ(static_cast<int>(Lyn::penWidthToSend(c.width)), c.byte) << c.width;
    // Reading divides by the same 12.5, so 25 gives 2.0 again. Width 1.0 does not survive the trip
    // exactly, because its byte is 12.
    EXPECT_DOUBLE_EQ(Lyn::penDataWidthToReal(25), 2.0);
    EXPECT_DOUBLE_EQ(Lyn::penDataWidthToReal(-125), -10.0);
}

TEST(CoursewareTransformTest, StandardSpaceBothWays) {
    // With no view size there is nothing to scale by, so the transforms hand the value back
    // unchanged.
    Lyn::SetLocalViewSize(0, 0);
    EXPECT_EQ(Lyn::GetLocalViewSize(), QSize(0, 0));
    EXPECT_DOUBLE_EQ(Lyn::TransformXToStandardReal(7), 7);
    EXPECT_DOUBLE_EQ(Lyn::TransformYFromStandardReal(9), 9);
    Lyn::SetLocalViewSize(1366, 768);
    EXPECT_EQ(Lyn::GetLocalViewSize(), QSize(1366, 768));
    // Standard space is 19200 by 10800 whatever the view's size. Here 7 * 19200 / 1366 is about
    // 98.389, and 5400 of 10800 is half the height, 384.
    EXPECT_NEAR(Lyn::TransformXToStandardReal(7.0), 98.389, 1e-3);
    EXPECT_DOUBLE_EQ(Lyn::TransformXFromStandardReal(19200), 1366);
    EXPECT_DOUBLE_EQ(Lyn::TransformYToStandardReal(768), 10800);
    EXPECT_DOUBLE_EQ(Lyn::TransformYFromStandardReal(5400), 384);
    // The view size is shared state that outlives this test, so it is left at a usable 1920 by
    // 1080.
    Lyn::SetLocalViewSize(1920, 1080);
}

// A board item with a rectangle, for the base's scene queries.
class PlainItem : public Lyn::BoardObject {
public:
    QRectF rect() const override { return QRectF(0, 0, 10, 10); }
    void draw(QPainter*) override {}
    // The two hooks only record the scene they were given, so that a test can check both how often
    // and in what order they ran.
    void handleAddedToSceneEvent(QGraphicsScene* scene) override { added.append(scene); }
    void handleRemovedFromSceneEvent(QGraphicsScene* scene) override { removed.append(scene); }
    using Lyn::BoardObject::itemChange;
    QList<QGraphicsScene*> added;
    QList<QGraphicsScene*> removed;
};

TEST(BoardObjectTest, OutsideAScene) {
    PlainItem item;
    EXPECT_EQ(item.getSceneWidth(), 0);
    EXPECT_EQ(item.getSceneHeight(), 0);
    // The size is QSizeF's invalid default of -1 by -1, while the width and height getters and the
    // rectangle report 0.
    EXPECT_EQ(item.getSceneSize(), QSizeF(-1, -1));
    EXPECT_EQ(item.getSceneRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(item.getBoardView(), nullptr);
    EXPECT_EQ(item.getBoardScene(), nullptr);
    EXPECT_EQ(item.boundingRect(), item.rect());
}

TEST(BoardObjectTest, SceneHooksOnlyFromAndToNoScene) {
    QGraphicsScene first(0, 0, 300, 200);
    QGraphicsScene second;
    // Created on the heap because a scene owns the items added to it.
    auto* item = new PlainItem;
    first.addItem(item);
    EXPECT_EQ(item->added, QList<QGraphicsScene*>{&first});
    EXPECT_EQ(item->getSceneSize(), QSizeF(300, 200));
    EXPECT_EQ(item->getBoardScene(), nullptr);  // not a board scene
    // A change straight from one scene to another.
    item->itemChange(QGraphicsItem::ItemSceneChange, QVariant::fromValue<QGraphicsScene*>(&second));
    // The direct change has a scene on both sides, so neither hook runs; they are for entering
    // from no scene and leaving to none.
    EXPECT_EQ(item->added.size(), 1);
    EXPECT_TRUE(item->removed.isEmpty());
    first.removeItem(item);
    EXPECT_EQ(item->removed, QList<QGraphicsScene*>{&first});
    second.addItem(item);
    EXPECT_EQ(item->added, (QList<QGraphicsScene*>{&first, &second}));
    // Deleting an item also takes it out of its scene, so the scene's destructor will not delete
    // it again.
    delete item;
}

TEST(BoardObjectTest, DestroyLeavesTheSceneAndAnnounces) {
    QGraphicsScene scene;
    auto* item = new PlainItem;
    scene.addItem(item);
    // The guard turns null only when the object is really deleted, which separates that moment
    // from the announcement.
    QPointer<PlainItem> guard(item);
    QSignalSpy destroyed(item, &Lyn::BoardObject::destroyed);
    item->destroy();
    // The signal has already arrived although the object still exists, so it comes from destroy()
    // itself and not from the destructor.
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(item->scene(), nullptr);
    EXPECT_FALSE(guard.isNull());  // deferred
    // No event loop is running here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(BoardGlobalResourceTest, SizesCacheAndHotSpots) {
    using R = Lyn::BoardGlobalResource;
    R* resources = R::getInstance();
    // A size of -1 by -1 asks for the picture at its own size.
    EXPECT_EQ(resources->getPixmapResource(R::ResourcePointer, QSize(-1, -1)).size(), QSize(32, 32));
    EXPECT_EQ(resources->getPixmapResource(R::ResourcePenBlue, QSize(-1, -1)).size(), QSize(32, 33));
    EXPECT_EQ(resources->getPixmapResource(R::ResourceEraser, QSize(16, 16)).size(), QSize(16, 16));
    // Asked for again after the 16 by 16 copy, the eraser must still come at full size; a scaled
    // copy may not replace the original in the cache.
    EXPECT_EQ(resources->getPixmapResource(R::ResourceEraser, QSize(-1, -1)).size(), QSize(32, 32));
    EXPECT_TRUE(resources->getPixmapResource(static_cast<R::BoardResource>(5), QSize(-1, -1)).isNull());
    const QCursor first = resources->getCursorResource(R::ResourceEraser, QPoint(0, 16));
    // A cursor is cached by resource alone, so the first hot spot wins and (5, 5) is ignored.
    const QCursor second = resources->getCursorResource(R::ResourceEraser, QPoint(5, 5));
    EXPECT_EQ(first.hotSpot(), QPoint(0, 16));
    EXPECT_EQ(second.hotSpot(), QPoint(0, 16));
    EXPECT_EQ(second.pixmap().size(), QSize(32, 32));
    for (int r : {1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17}) {
        EXPECT_FALSE(resources->getPixmapResource(static_cast<R::BoardResource>(r), QSize(-1, -1)).isNull()) << r;
    }
}

}  // namespace
