// Board layers: fitting to the pages, layer units, the layer items' registration for squeezing, the
// text item lookup and the bounding layer's rubber bands.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"

using BoardTest::BoardFixture;
using BoardTest::TestBoardView;

namespace {

// Builds boards offscreen or shown and checks how layers scale to the scene, how items behave on
// them and what the bounding layer keeps alive. A view takes a page count and ratio plus a scene
// size, in either order; its scene's layers derive their scale from both, and items then work in
// layer units. The later cases place test items on the object layer and read back its lookups,
// signals and counters.
class BoardLayerTest : public BoardFixture {};

// A layer is 1920 units wide and pages * 1920 / ratio units high, and its scale is the scene size
// divided by that. For 1920 x 3240 with 3 pages the height is 3 * 1080, so y is 1.0; with 1 page
// it is 3240 / 1080 = 3.0. At 4:3 one page is 1440 units high, which gives 1080 / 1440 = 0.75.
TEST_F(BoardLayerTest, FitTable) {
    const struct {
        QSize scene;
        int pages;
        double ratio;
        double x;
        double y;
    } cases[] = {
        {{1920, 1080}, 1, 16.0 / 9, 1.0, 1.0},          {{3840, 2160}, 1, 16.0 / 9, 2.0, 2.0},
        {{1920, 3240}, 3, 16.0 / 9, 1.0, 1.0},          {{1920, 3240}, 1, 16.0 / 9, 1.0, 3.0},
        {{1920, 1080}, 1, 4.0 / 3, 1.0, 1080.0 / 1440},
    };
    for (const auto& c : cases) {
        TestBoardView view;
        view.setPageDetail(c.pages, c.ratio);
        view.adjustSize(c.scene);
        Lyn::BoardScene* scene = view.getScene();
        const QList<Lyn::BoardLayer*> fitted{scene->getObjectLayer(), scene->getWritingLayer(),
                                             scene->getMultimediaLayer(), scene->getBoundingLayer()};
        for (Lyn::BoardLayer* layer : fitted) {
            EXPECT_DOUBLE_EQ(layer->getScaleX(), c.x) << c.scene.width() << "x" << c.scene.height();
            EXPECT_DOUBLE_EQ(layer->getScaleY(), c.y) << c.pages;
            EXPECT_DOUBLE_EQ(layer->transform().m11(), c.x);
            EXPECT_DOUBLE_EQ(layer->transform().m22(), c.y);
        }
        // The indicator layer is exempt from fitting: it stays in scene pixels, so converting a
        // point returns it unchanged even at scale 2.
        Lyn::BoardIndicatorLayer* indicators = scene->getIndicatorLayer();
        EXPECT_TRUE(indicators->transform().isIdentity());
        EXPECT_EQ(indicators->transformToScaled(QPointF(3840, 2160)), QPointF(3840, 2160));
        EXPECT_EQ(indicators->rect(), scene->sceneRect());
    }
    TestBoardView wide;
    wide.setPageDetail(1, 16.0 / 9);
    wide.adjustSize(QSize(3840, 2160));
    Lyn::BoardObjectLayer* objects = wide.getScene()->getObjectLayer();
    // To scaled divides by the scale and from scaled multiplies: at scale 2, x 3840 becomes 1920
    // and width 10 becomes 20. The layer's own rectangle stays in layer units whatever the scene
    // size.
    EXPECT_EQ(objects->transformToScaled(QPointF(3840, 2160)), QPointF(1920, 1080));
    EXPECT_EQ(objects->transformFromScaled(QSizeF(10, 20)), QSizeF(20, 40));
    EXPECT_EQ(objects->rect(), QRectF(0, 0, 1920, 1080));
}

TEST_F(BoardLayerTest, UnfittableDetailsLeaveTheScale) {
    TestBoardView view;
    view.adjustSize(QSize(3840, 2160));  // 0 pages yet
    Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
    EXPECT_DOUBLE_EQ(layer->getScaleX(), 1.0);
    EXPECT_TRUE(layer->transform().isIdentity());
    // The size given while there were no pages was remembered, so the page count alone triggers
    // the fit: 3840 / 1920 = 2.
    view.setPageDetail(1, 16.0 / 9);
    EXPECT_DOUBLE_EQ(layer->getScaleX(), 2.0);
    view.setPageDetail(0, 16.0 / 9);
    view.adjustSize(QSize(1920, 1080));
    EXPECT_DOUBLE_EQ(layer->getScaleX(), 2.0);  // untouched on 0 pages
    // Again the remembered size is used, now 1920 x 1080, giving 1.0. The empty size that follows
    // must not replace that scale with 0.
    view.setPageDetail(1, 16.0 / 9);
    view.adjustSize(QSize(0, 100));
    EXPECT_DOUBLE_EQ(layer->getScaleX(), 1.0);  // the 1920 x 1080 fit, kept for the empty rectangle
}

TEST_F(BoardLayerTest, ItemsWithoutALayer) {
    BoardTest::CountingItem loose(false, nullptr, QRectF(0, 0, 5, 5));
    // With no layer there is no scale to convert by, so the results are default values: the
    // origin, an invalid size of -1 x -1 and a null rectangle, not the input passed through.
    EXPECT_EQ(loose.transformToScaled(QPointF(7, 8)), QPointF(0, 0));
    EXPECT_EQ(loose.transformFromScaled(QSizeF(7, 8)), QSizeF(-1, -1));
    EXPECT_TRUE(loose.transformToScaled(QRectF(1, 2, 3, 4)).isNull());
    loose.setRemoved(true);
    EXPECT_DOUBLE_EQ(loose.opacity(), 0.4);
    EXPECT_TRUE(loose.isRemoved());
    loose.setRemoved(false);
    EXPECT_DOUBLE_EQ(loose.opacity(), 1.0);
}

TEST_F(BoardLayerTest, SqueezableItemsRegisterWhenShown) {
    TestBoardView view(1080, 3);
    view.setPageDetail(3, 16.0 / 9);
    view.resize(1280, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
    auto* inView = new BoardTest::CountingItem(true, layer, QRectF(0, 0, 100, 100));
    inView->setPos(100, 100);
    auto* outOfView = new BoardTest::CountingItem(true, layer, QRectF(0, 0, 100, 100));
    // Pages are 1080 layer units high here, so y 2500 falls on the third page, far below what a
    // 720 pixel high view shows at the top.
    outOfView->setPos(100, 2500);
    auto* plain = new BoardTest::CountingItem(false, layer, QRectF(0, 0, 100, 100));
    EXPECT_FALSE(inView->isVisible());  // squeezable items start hidden
    EXPECT_TRUE(plain->isVisible());
    // Showing is what registers a squeezable item, so the positions have to be set before this
    // point for the in-view decision to be about the right place.
    inView->show();
    outOfView->show();
    EXPECT_EQ(inView->unsqueezes, 1);
    EXPECT_EQ(outOfView->unsqueezes, 0);
    EXPECT_EQ(plain->unsqueezes, 0);
    inView->hide();
    inView->show();  // registers again; already unsqueezed
    EXPECT_EQ(inView->unsqueezes, 1);
}

TEST_F(BoardLayerTest, TextItemLookupTakesTheLowest) {
    TestBoardView view;
    view.setPageDetail(1, 16.0 / 9);
    view.adjustSize(QSize(1920, 1080));
    Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
    auto* lower = new BoardTest::TextItem(layer, QRectF(0, 0, 200, 100), 1);
    auto* upper = new BoardTest::TextItem(layer, QRectF(0, 0, 200, 100), 2);
    new BoardTest::ShapeItem(layer, QRectF(0, 0, 500, 500), 3);
    lower->setPos(100, 100);
    upper->setPos(150, 120);
    // Both text items cover this point: the lower spans x 100 to 300 and y 100 to 200, the upper x
    // 150 to 350 and y 120 to 220. The bottom one wins, unlike a usual topmost hit test.
    EXPECT_EQ(layer->getTextItem(QPointF(160, 130)), lower);
    // x 320 is past the lower item's right edge at 300, so the upper one is found. The next point
    // lies on the shape alone, which is not a text item and must not be returned.
    EXPECT_EQ(layer->getTextItem(QPointF(320, 200)), upper);
    EXPECT_EQ(layer->getTextItem(QPointF(450, 450)), nullptr);
}

TEST_F(BoardLayerTest, ReleaseAnnouncesTheSelectedObjects) {
    TestBoardView view;
    view.setPageDetail(1, 16.0 / 9);
    view.adjustSize(QSize(1920, 1080));
    Lyn::BoardObjectLayer* layer = view.getScene()->getObjectLayer();
    auto* selected = new BoardTest::TextItem(layer, QRectF(0, 0, 20, 20), 1);
    auto* other = new BoardTest::TextItem(layer, QRectF(0, 0, 20, 20), 2);
    // Qt ignores setSelected on an item without this flag, and the release would then announce
    // nothing.
    selected->setFlag(QGraphicsItem::ItemIsSelectable);
    selected->setSelected(true);
    QSignalSpy selectedModified(selected, &Lyn::BoardStandardObject::modified);
    QSignalSpy otherModified(other, &Lyn::BoardStandardObject::modified);
    layer->handleMouseReleaseEvent(nullptr);
    EXPECT_EQ(selectedModified.count(), 1);
    EXPECT_EQ(otherModified.count(), 0);
}

TEST_F(BoardLayerTest, OneLiveBandAtATime) {
    TestBoardView view;
    Lyn::BoardBoundingLayer* layer = view.getScene()->getBoundingLayer();
    // QPointer turns null when its object is destroyed, so it can be read after the layer has
    // discarded the band; a raw pointer would dangle.
    QPointer<Lyn::BoardSelectionIndicator> first = layer->createAdjustSelection();
    QPointer<Lyn::BoardSelectionIndicator> second = layer->createRemoveSelection();
    EXPECT_EQ(first->getType(), Lyn::BoardSelectionIndicator::Adjust);
    EXPECT_EQ(second->getType(), Lyn::BoardSelectionIndicator::Remove);
    // The replaced band is deleted later, not at once, and no event loop runs here, so its
    // deferred deletion has to be delivered by hand before the pointers are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    int bands = 0;
    for (QGraphicsItem* child : layer->childItems()) {
        // Plain graphics items give a null graphics object, which qobject_cast passes on as null,
        // so other children are skipped.
        if (qobject_cast<Lyn::BoardSelectionIndicator*>(child->toGraphicsObject())) ++bands;
    }
    EXPECT_EQ(bands, 1);
}

}  // namespace
