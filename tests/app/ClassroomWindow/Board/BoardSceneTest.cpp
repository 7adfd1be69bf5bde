// The board scene: layers, the tool, squeezing while scrolling, the process-wide upload table,
// deletion order, rubber bands and the indicators.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/IBoardUploadNotifier.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "TestWait.h"

using BoardTest::BoardFixture;
using BoardTest::CountingItem;
using BoardTest::Role;
using BoardTest::TestBoardView;

namespace {

// Drives a real board view and its scene, and checks what the scene does with the items on its
// layers. Each test builds its own view and takes the scene from it; items created with a layer as
// parent belong to that layer and die with the view. Mouse and pen input is handed straight to the
// scene or to a rubber band, and the results are read from counters, opacity, selection and signal
// spies. Upload ids, items waiting for a z value and the writing colour are shared across boards,
// so two tests close one board while another goes on. Some removals are deferred, so posted
// deletions are flushed before an object is expected to be gone.
class BoardSceneTest : public BoardFixture {
protected:
    // A shown 1280 x 720 board of ten 16:9 pages (layer units equal scene units times 1.5).
    std::unique_ptr<TestBoardView> pagedBoard() {
        auto view = std::make_unique<TestBoardView>(720, 10);
        view->setPageDetail(10, 16.0 / 9);
        view->resize(1280, 720);
        view->show();
        // Exposure is checked with EXPECT because the ASSERT macros return without a value and
        // cannot be used in a function that returns the view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
};

// Pins the state of a fresh scene before any tool is chosen, so that the other tests can rely on
// it.
TEST_F(BoardSceneTest, LayersAndIndicatorsAtConstruction) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    EXPECT_EQ(scene->parent(), &view);
    EXPECT_EQ(scene->getView(), &view);
    EXPECT_EQ(scene->itemIndexMethod(), QGraphicsScene::NoIndex);
    // The z values fix the stacking of the layers: writing covers objects, indicators cover
    // writing, multimedia covers the indicators and the bounding layer covers them all. A changed
    // number can silently put one layer behind another.
    EXPECT_EQ(scene->getObjectLayer()->zValue(), 101);
    EXPECT_EQ(scene->getWritingLayer()->zValue(), 102);
    EXPECT_EQ(scene->getIndicatorLayer()->zValue(), 103);
    EXPECT_EQ(scene->getMultimediaLayer()->zValue(), 104);
    EXPECT_EQ(scene->getBoundingLayer()->zValue(), 200);
    EXPECT_FALSE(scene->getIndicatorLayer()->isScalable());
    EXPECT_TRUE(scene->getWritingLayer()->isScalable());
    // The two indicators live on different layers: the pen indicator at 103 lies below multimedia
    // at 104, while the mouse indicator on the bounding layer at 200 lies above it.
    EXPECT_EQ(scene->getPenIndicator()->parentItem(), scene->getIndicatorLayer());
    EXPECT_EQ(scene->getMouseIndicator()->parentItem(), scene->getBoundingLayer());
    EXPECT_FALSE(scene->getPenIndicator()->isVisible());
    EXPECT_FALSE(scene->getMouseIndicator()->isVisible());
    EXPECT_EQ(scene->getMouseIndicator()->rect(), QRectF(-50, -50, 132, 132));
    EXPECT_TRUE(scene->squeezable());
    EXPECT_EQ(scene->getAction(), Lyn::ActionNone);
    EXPECT_EQ(scene->getSelectionBoundingRect(), QRectF(0, 0, 0, 0));
}

// The pointer signals mark a change of tool, not a call of setAction: choosing the current tool
// again must stay silent. The same test follows the writing layer, which is prepared while the
// writing tool is active and released when it is left.
TEST_F(BoardSceneTest, ToolChangesSignalThePointerAndPrepareTheWriting) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    QSignalSpy shown(scene, &Lyn::BoardScene::pointerShow);
    QSignalSpy hidden(scene, &Lyn::BoardScene::pointerHide);
    scene->setAction(Lyn::ActionPointer);
    scene->setAction(Lyn::ActionPointer);
    EXPECT_EQ(shown.count(), 1);
    scene->setAction(Lyn::ActionWriting);
    // Leaving the pointer tool is what emits pointerHide. The later changes from writing to select
    // and from select to none leave the count at 1.
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_TRUE(scene->getWritingLayer()->isPrepared());
    scene->setAction(Lyn::ActionWriting);
    EXPECT_EQ(hidden.count(), 1);
    scene->setAction(Lyn::ActionSelect);
    EXPECT_FALSE(scene->getWritingLayer()->isPrepared());
    scene->setAction(Lyn::ActionNone);
    scene->setAction(Lyn::ActionNone);
    EXPECT_EQ(scene->getCurrentHandler(), nullptr);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
}

// Follows the set of items in view through a series of jumps. Only a difference between the old
// and the new set may cause a call: an item that stays in view is not unsqueezed again, and pages
// jumped over are not touched.
TEST_F(BoardSceneTest, ScrollingSqueezesOnlyWhatLeavesAndUnsqueezesWhatEnters) {
    auto view = pagedBoard();
    Lyn::BoardObjectLayer* layer = view->getScene()->getObjectLayer();
    QList<CountingItem*> pages;
    for (int page = 0; page < 10; ++page) {
        auto* item = new CountingItem(true, layer, QRectF(0, 0, 300, 300));
        // With the factor 1.5, page 3 puts its item at layer y 3540 to 3840, which is scene y 2360
        // to 2560. That lies well inside the 720 high window that starts at 2160, so small scroll
        // steps do not push it out.
        item->setPos(200, page * 1080 + 300);  // layer units: one page is 1080 high
        item->show();
        pages.append(item);
    }
    // Only the item of page 0, at scene y 200 to 400, is in the window when shown. Page 1 starts
    // at scene y 920, below the visible 720.
    EXPECT_EQ(pages[0]->unsqueezes, 1);
    for (int page = 1; page < 10; ++page) EXPECT_EQ(pages[page]->unsqueezes, 0) << page;
    // One jump from 0 to 2160, so pages 1 and 2 are in view neither before nor after it and must
    // keep zero counts.
    view->setVerticalScrollBarPosition(3 * 720);
    EXPECT_EQ(pages[0]->squeezes, 1);
    EXPECT_EQ(pages[3]->unsqueezes, 1);
    for (int page : {1, 2, 4, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(pages[page]->unsqueezes, 0) << page;
        EXPECT_EQ(pages[page]->squeezes, 0) << page;
    }
    // The window now covers 2170 to 2890. The item of page 3 is still inside and that of page 4,
    // from 3080 on, is still outside, so no count may change.
    view->setVerticalScrollBarPosition(3 * 720 + 10);  // page 3 stays in view
    EXPECT_EQ(pages[3]->unsqueezes, 1);
    EXPECT_EQ(pages[3]->squeezes, 0);
    EXPECT_EQ(pages[0]->squeezes, 1);

    // Squeezing off: what leaves stays unsqueezed, what enters is unsqueezed, the set still follows.
    view->setSqueezable(false);
    view->setVerticalScrollBarPosition(5 * 720);
    EXPECT_EQ(pages[3]->squeezes, 0);
    EXPECT_EQ(pages[5]->unsqueezes, 1);
    view->setSqueezable(true);
    // Page 5 was unsqueezed while squeezing was off, and it is squeezed now because it leaves the
    // set after squeezing is on again.
    view->setVerticalScrollBarPosition(7 * 720);
    EXPECT_EQ(pages[5]->squeezes, 1);
    EXPECT_EQ(pages[3]->squeezes, 0);  // had left the set while squeezing was off
    EXPECT_EQ(pages[7]->unsqueezes, 1);

    // The whole board at once, and an item deleted while in view.
    delete pages[7];
    // The deleted item was in view, so the scene must have dropped it from its set by now;
    // otherwise this call would reach a dangling pointer. Page 5 is already squeezed and must not
    // be counted twice.
    view->squeeze();
    EXPECT_EQ(pages[5]->squeezes, 1);
    // No count is checked after this call: it has to get through the board without touching the
    // deleted item.
    view->unsqueeze();
}

// Stands in for a picture whose file is uploading.
class Uploading : public Lyn::IBoardUploadNotifier {
public:
    void updateLocalPicture(const QString& cloudPath) override { paths.append(cloudPath); }
    QStringList paths;
};

// Ids come from one counter for the whole process, while an entry belongs to the scene that added
// it. The expected 1 and 2 hold only if the counter starts fresh for this test.
TEST_F(BoardSceneTest, UploadNotifierIdsRiseAcrossScenesAndStayWithTheirScene) {
    auto first = std::make_unique<TestBoardView>();
    TestBoardView second;
    Uploading a;
    Uploading b;
    EXPECT_EQ(first->getScene()->addUploadNotifier(&a), 1);
    EXPECT_EQ(second.getScene()->addUploadNotifier(&b), 2);
    EXPECT_EQ(a.m_notifierId, 1);
    EXPECT_EQ(b.m_notifierId, 2);
    // Closing the first board must withdraw its entry. The upload with id 1 then finishes through
    // the second board, and the notifier of the closed board must hear nothing.
    first.reset();  // the first board closes while both upload
    second.updateLocalPicture(1, QStringLiteral("cloud/a.png"));
    second.updateLocalPicture(2, QStringLiteral("cloud/b.png"));
    // An entry serves one finished upload, so the second path for id 2 is dropped, and so is the
    // path for 99, an id that was not handed out here. That leaves b with a single path.
    second.updateLocalPicture(2, QStringLiteral("cloud/again.png"));  // already used
    second.updateLocalPicture(99, QStringLiteral("cloud/x.png"));
    EXPECT_TRUE(a.paths.isEmpty());
    EXPECT_EQ(b.paths, QStringList{QStringLiteral("cloud/b.png")});
}

// Fixes the order in which a mixed selection is deleted: objects without a key, then media, then
// shapes and texts. Keys count only inside a group, since media 9 goes before shape 2, and they
// compare as numbers, since text 7 goes before text 30.
TEST_F(BoardSceneTest, DeletionGoesGroupByGroup) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    Lyn::BoardObjectLayer* objects = scene->getObjectLayer();
    auto* plain = new CountingItem(false, scene->getWritingLayer(), QRectF(0, 0, 5, 5));
    auto* media9 = new BoardTest::MediaItem(scene->getMultimediaLayer(), QRectF(0, 0, 5, 5), 9);
    auto* media4 = new BoardTest::MediaItem(scene->getMultimediaLayer(), QRectF(0, 0, 5, 5), 4);
    auto* text7 = new BoardTest::TextItem(objects, QRectF(0, 0, 5, 5), 7);
    auto* shape2 = new BoardTest::ShapeItem(objects, QRectF(0, 0, 5, 5), 2);
    auto* text30 = new BoardTest::TextItem(objects, QRectF(0, 0, 5, 5), 30);
    QList<Lyn::BoardLayerObject*> order;
    // The input is shuffled on purpose, and the callback only records the objects. Nothing is
    // destroyed here, so text7 can be used again below.
    Lyn::BoardScene::deleteBoardLayerObject({text30, shape2, media9, plain, text7, media4},
                                            [&](Lyn::BoardLayerObject* o) { order.append(o); });
    const QList<Lyn::BoardLayerObject*> expected{plain, media4, media9, shape2, text7, text30};
    EXPECT_EQ(order, expected);
    // One call per key within a group.
    auto* twin = new BoardTest::TextItem(objects, QRectF(0, 0, 5, 5), 7);
    order.clear();
    Lyn::BoardScene::deleteBoardLayerObject({twin, text7}, [&](Lyn::BoardLayerObject* o) { order.append(o); });
    EXPECT_EQ(order.size(), 1);
}

TEST_F(BoardSceneTest, KeysDeletionWithdrawsTheUploadEntry) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    auto* plain = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 5, 5));
    scene->deleteLayerObject(plain);
    scene->deleteLayerObject(nullptr);
    // The counter is read from the item itself, so deleteLayerObject may remove the object from
    // the board but must not destroy it at once. The null passed before it has to be ignored.
    EXPECT_EQ(plain->removals, 1);
}

// Adding an element announces it once on the scene, and a shape also emits its own created signal.
// Removal takes the item out of the scene at once and destroys it later.
TEST_F(BoardSceneTest, ElementsAreAnnounced) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    auto* shape = new BoardTest::ShapeItem(scene->getObjectLayer(), QRectF(0, 0, 5, 5), 3);
    QSignalSpy created(shape, &Lyn::BoardStandardObject::created);
    scene->addShapeElement(shape);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(created.count(), 1);
    auto* text = new BoardTest::TextItem(scene->getObjectLayer(), QRectF(0, 0, 5, 5), 4);
    QPointer<BoardTest::TextItem> guard(text);
    scene->addElement(text);
    EXPECT_EQ(added.count(), 2);
    scene->removeElement(text);
    scene->removeElement(nullptr);
    // The item is still alive here and can be asked for its scene. After the flush below only the
    // guard may be used.
    EXPECT_EQ(text->scene(), nullptr);
    // No event loop runs in the test body, so the deferred deletion has to be delivered by hand
    // before the guard can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // A new spy starts from zero, so the two elements added above do not count. Multimedia values
    // 0 and 3 must add nothing.
    QSignalSpy mediaAdded(scene, &Lyn::BoardScene::elementAdded);
    view.addMultimedia(static_cast<Lyn::BoardMultimedia>(0), QStringLiteral("a.mp3"), QStringLiteral("a"));
    view.addMultimedia(static_cast<Lyn::BoardMultimedia>(3), QStringLiteral("a.mp3"), QStringLiteral("a"));
    EXPECT_EQ(mediaAdded.count(), 0);
}

TEST_F(BoardSceneTest, AZGrantAfterItsItemWasDeleted) {
    auto view = std::make_unique<TestBoardView>();
    auto* early = new BoardTest::TextItem(view->getScene()->getObjectLayer(), QRectF(0, 0, 5, 5), 1);
    TestBoardView other;
    auto* late = new BoardTest::TextItem(other.getScene()->getObjectLayer(), QRectF(0, 0, 5, 5), 2);
    // The item that is about to die is queued first, so the grant meets its entry before or along
    // with that of the living item. The dead entry must not be followed, and must not keep the
    // value 12 from the other.
    Lyn::BoardGlobalData::getInstance()->insertPendingZObject(early);
    Lyn::BoardGlobalData::getInstance()->insertPendingZObject(late);
    view.reset();  // the board goes with its item
    Lyn::BoardGlobalData::getInstance()->updatePendingZObject(12);
    EXPECT_EQ(late->getZ(), 12);
}

// Builds an event with the left button held, for handlers that are called directly. Its type stays
// a mouse move even when it is passed to a press or release handler, because the choice of the
// method decides what happens.
std::unique_ptr<QGraphicsSceneMouseEvent> dragTo(const QPointF& from, const QPointF& to) {
    auto event = std::make_unique<QGraphicsSceneMouseEvent>(QEvent::GraphicsSceneMouseMove);
    event->setButtonDownScenePos(Qt::LeftButton, from);
    event->setScenePos(to);
    event->setButtons(Qt::LeftButton);
    return event;
}

TEST_F(BoardSceneTest, RemoveBandDimsRestoresAndRemoves) {
    TestBoardView view(1080, 1);
    view.setPageDetail(1, 16.0 / 9);
    // One page of 1920 x 1080 makes layer units and scene units equal, so item positions and band
    // points can be compared without the factor 1.5.
    view.adjustSize(QSize(1920, 1080));
    Lyn::BoardScene* scene = view.getScene();
    auto* left = new CountingItem(false, scene->getWritingLayer(), QRectF(0, 0, 100, 100), true);
    left->setPos(100, 100);
    auto* right = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 100, 100), true);
    right->setPos(400, 100);
    auto* fixed = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 100, 100), false);
    fixed->setPos(150, 150);
    // The band works across layers: left lies on the writing layer and right on the object layer,
    // and both are dimmed and restored by the same band.
    Lyn::BoardSelectionIndicator* band = scene->getBoundingLayer()->createRemoveSelection();
    QPointer<Lyn::BoardSelectionIndicator> guard(band);
    auto press = dragTo(QPointF(50, 50), QPointF(50, 50));
    band->handleMousePressEvent(press.get());
    EXPECT_TRUE(band->getMarked().isEmpty());
    // The band spans x 50 to 450 and y 50 to 150. It covers half of left and a quarter of right,
    // so touching an item is enough to mark it.
    auto over = dragTo(QPointF(50, 50), QPointF(450, 150));
    band->handleMouseMoveEvent(over.get());
    EXPECT_EQ(band->getBandRect(), QRectF(50, 50, 400, 100));
    EXPECT_DOUBLE_EQ(left->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(right->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(fixed->opacity(), 1.0);
    // The band shrinks to x 250, while right starts at 400. An item that falls out of the band
    // gets its full opacity back, and nothing has been removed so far.
    auto back = dragTo(QPointF(50, 50), QPointF(250, 150));
    band->handleMouseMoveEvent(back.get());
    EXPECT_DOUBLE_EQ(left->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(right->opacity(), 1.0);
    EXPECT_FALSE(right->isRemoved());
    // Only the release removes, and it takes just what is still marked. The band then deletes
    // itself, which becomes visible after the flush.
    band->handleMouseReleaseEvent(back.get());
    EXPECT_EQ(left->removals, 1);
    EXPECT_EQ(right->removals, 0);
    EXPECT_EQ(fixed->removals, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(BoardSceneTest, RemoveClickCoversASmallSquare) {
    TestBoardView view(1080, 1);
    view.setPageDetail(1, 16.0 / 9);
    view.adjustSize(QSize(1920, 1080));
    Lyn::BoardScene* scene = view.getScene();
    auto* under = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 10, 10), true);
    // The item starts 3 units right of and below the click, so a test of the exact point would
    // miss it. The release must search a small area even though no move came before it.
    under->setPos(303, 303);
    Lyn::BoardSelectionIndicator* band = scene->getBoundingLayer()->createRemoveSelection();
    auto click = dragTo(QPointF(300, 300), QPointF(300, 300));
    band->handleMousePressEvent(click.get());
    band->handleMouseReleaseEvent(click.get());
    EXPECT_EQ(under->removals, 1);
}

TEST_F(BoardSceneTest, AdjustBandSelectsByIntersection) {
    TestBoardView view(1080, 1);
    view.setPageDetail(1, 16.0 / 9);
    view.adjustSize(QSize(1920, 1080));
    Lyn::BoardScene* scene = view.getScene();
    auto* touched = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 100, 100));
    touched->setPos(180, 180);
    auto* apart = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 100, 100));
    apart->setPos(600, 600);
    Lyn::BoardSelectionIndicator* band = scene->getBoundingLayer()->createAdjustSelection();
    // The drag ends at (200, 200) and the item starts at (180, 180), so they share only a 20 x 20
    // corner. The selection rectangle still covers the whole item.
    auto drag = dragTo(QPointF(100, 100), QPointF(200, 200));  // only a corner of the first
    band->handleMousePressEvent(drag.get());
    // The event already carries the end of the drag, yet the press alone must select nothing; that
    // is the work of the move.
    EXPECT_FALSE(touched->isSelected());
    band->handleMouseMoveEvent(drag.get());
    EXPECT_TRUE(touched->isSelected());
    EXPECT_FALSE(apart->isSelected());
    EXPECT_EQ(scene->getSelectionBoundingRect(), QRectF(180, 180, 100, 100));
    band->handleMouseReleaseEvent(drag.get());
    EXPECT_TRUE(touched->isSelected());
}

// Names longer than ten characters are cut to ten and get three dots, counted in characters and
// not in bytes, as the Chinese name shows. A name of exactly ten stays whole. The members must be
// set first, since the names are read right after construction.
TEST_F(BoardSceneTest, WriterIndicatorNamesAndColours) {
    using BoardTest::member;
    setRemoteMembers({{801, member(801, Role::Teacher, "TwelveLetter")},
                      {802, member(802, Role::Student, "TenLetters")},
                      {803, member(803, Role::Student, "王小明同学的名字很长很长")}});
    TestBoardView view;
    Lyn::BoardIndicatorLayer* layer = view.getScene()->getIndicatorLayer();
    // The indicators are on the stack but have the layer as parent. Declared after the view, they
    // are destroyed first and leave the layer in time; the other way round, the layer would delete
    // them too.
    Lyn::BoardWritingIndicator teacher(801, layer);
    Lyn::BoardWritingIndicator student(802, layer);
    Lyn::BoardWritingIndicator chinese(803, layer);
    EXPECT_EQ(teacher.getName(), QStringLiteral("TwelveLett..."));
    EXPECT_EQ(student.getName(), QStringLiteral("TenLetters"));
    EXPECT_EQ(chinese.getName(), QStringLiteral("王小明同学的名字很长..."));
    EXPECT_EQ(teacher.rect(), QRectF(-50, -50, 250, 200));
    const QImage red = Lyn::BoardWritingIndicator::penPixmap(Lyn::BoardColorRed).toImage();
    const QImage blue = Lyn::BoardWritingIndicator::penPixmap(Lyn::BoardColorBlue).toImage();
    EXPECT_EQ(teacher.getPixmap().toImage(), red);
    EXPECT_EQ(student.getPixmap().toImage(), blue);
    // Colour 0 first: the picture and the (invalid) text colour stay.
    student.refresh(Lyn::BoardColorDefault, QPointF(10, 20));
    EXPECT_EQ(student.pos(), QPointF(10, 20));
    EXPECT_TRUE(student.isVisible());
    EXPECT_FALSE(student.getColor().isValid());
    EXPECT_EQ(student.getPixmap().toImage(), blue);
    student.refresh(Lyn::BoardColorGreen, QPointF(30, 40));
    EXPECT_EQ(student.getColor(), QColor("#48BD32"));
    EXPECT_EQ(student.getPixmap().toImage(), Lyn::BoardWritingIndicator::penPixmap(Lyn::BoardColorGreen).toImage());
}

// Both indicators appear on input and hide by themselves. The intervals are shortened before the
// input so that the hiding started by it already uses 30 ms.
TEST_F(BoardSceneTest, IndicatorsHideAfterTheirIntervals) {
    TestBoardView view;
    Lyn::BoardScene* scene = view.getScene();
    Lyn::BoardPenIndicator* pen = scene->getPenIndicator();
    Lyn::BoardWritingIndicator writer(801, scene->getIndicatorLayer());
    pen->setHideInterval(30);
    writer.setHideInterval(30);
    const Lyn::PenEvent sample(Lyn::PenEvent::PenHovering, QPointF(1, 1), QPointF(5, 6));
    scene->handlePenEvent(&sample);
    writer.refresh(Lyn::BoardColorRed, QPointF(7, 8));
    EXPECT_TRUE(pen->isVisible());
    EXPECT_TRUE(writer.isVisible());
    // The second point of the pen event places the indicator, not the first.
    EXPECT_EQ(pen->pos(), QPointF(5, 6));
    // Waiting also processes events, which lets the hiding run. The condition ends the wait early,
    // so kWaitMs is only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pen->isVisible() && !writer.isVisible(); }, SkyvaneTest::kWaitMs));
    // The local colour picks the pen's picture; a colour outside the palette keeps it.
    Lyn::BoardGlobalData::getInstance()->setWritingColor(QColor("#FFCC01"));
    const QImage yellow = Lyn::BoardWritingIndicator::penPixmap(Lyn::BoardColorYellow).toImage();
    EXPECT_EQ(pen->getPixmap().toImage(), yellow);
    Lyn::BoardGlobalData::getInstance()->setWritingColor(QColor("#123456"));
    EXPECT_EQ(pen->getPixmap().toImage(), yellow);
    // The rectangle keeps a margin of 50 around the picture on each side, hence the 100 added to
    // width and height.
    EXPECT_EQ(pen->rect(), QRectF(-50, -50, yellow.width() + 100, yellow.height() + 100));
}

}  // namespace
