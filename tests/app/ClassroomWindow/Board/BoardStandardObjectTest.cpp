// Standard board objects and their tool bar, rectangular and static bounding boxes: editability by
// role, input gating by tool, stacking order, the tool bar's place, removal and handle drags.
#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Bounding/BoardStaticBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Standard/BoardToolBar.h"

using BoardTest::BoardFixture;
using BoardTest::Role;
using BoardTest::TestBoardView;

namespace {

// Has to differ from BoardTest::kOwnUid, or the student case with someone else's item would turn
// into the own-item case.
constexpr unsigned int kOtherUid = 888;

// A standard item of a settable rectangle at its origin that follows its box as a picture does.
class BoxedItem : public Lyn::BoardStandardObject {
public:
    // The layer may be null, which leaves the item outside any scene; CenterInTheVisibleBoard
    // relies on this. A true fixed takes precedence over handles.
    BoxedItem(Lyn::BoardLayer* layer, const QSizeF& size, int handles = 8, bool fixed = false)
        : Lyn::BoardStandardObject(false, layer), m_size(size), m_handles(handles), m_fixed(fixed) {}
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }
    void draw(QPainter*) override {}
    // Tied to isEditable(), so the role and creator decide removal as well; processRemoving() can
    // then be tested on an item the user owns.
    bool isRemovable() const override { return isEditable(); }
    using Lyn::BoardStandardObject::isSelectionMode;

protected:
    // Exactly 4 selects the corner-only box, and any other count gives eight handles. The static
    // box returns before the connection is made, so an item with that box keeps the size it was
    // constructed with.
    Lyn::BoardBoundingBox* createBoundingBox() override {
        if (m_fixed) return new Lyn::BoardStaticBoundingBox(this);
        auto* box =
            new Lyn::BoardRectangularBoundingBox(m_handles == 4 ? Lyn::BoardRectangularBoundingBox::FourControlPoints
                                                                : Lyn::BoardRectangularBoundingBox::EightControlPoints,
                                                 this);
        // prepareGeometryChange() must run before m_size changes, because Qt's scene index still
        // holds the old bounds. Only the size is copied: rect() keeps its origin at (0, 0), so a
        // drag that moves the left or top edge has to show up in pos(). Passing this as context
        // ends the connection when the item is destroyed.
        QObject::connect(box, &Lyn::BoardBoundingBox::resizing, this, [this, box]() {
            prepareGeometryChange();
            m_size = box->getRect().size();
        });
        return box;
    }

private:
    QSizeF m_size;
    int m_handles;
    bool m_fixed;
};

class BoardStandardObjectTest : public BoardFixture {
protected:
    static std::unique_ptr<TestBoardView> board() { return BoardTest::activeBoard(); }
    static void send(QGraphicsItem* item, QEvent::Type type, const QPointF& scenePoint, TestBoardView* view) {
        BoardTest::sendMouse(item, type, scenePoint, view);
    }

    // Selects the item alone, gives it the focus, and drags a handle from one scene point to another.
    void drag(TestBoardView* view, BoxedItem* item, const QPointF& from, const QPointF& to) {
        // The order matters: a press on a handle starts an adjustment only when the item is
        // already selected, as PressOnAnUnselectedItemStartsNoDrag shows.
        view->getScene()->clearSelection();
        item->setSelected(true);
        item->setFocus();
        Lyn::BoardBoundingBox* box = item->getBoundingBox();
        send(box, QEvent::GraphicsSceneMousePress, from, view);
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(box->isAdjusting()) << from.x() << "," << from.y();
        // A single move is sent, which is why the drag table can expect exactly one resizing
        // signal per drag.
        send(box, QEvent::GraphicsSceneMouseMove, to, view);
        send(box, QEvent::GraphicsSceneMouseRelease, to, view);
    }
};

TEST_F(BoardStandardObjectTest, StackingOrder) {
    auto view = board();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(10, 10));
    // An item with no order reads -1 and is drawn at 1000000, above items with smaller orders such
    // as 5. Setting -1 explicitly gives the same result.
    EXPECT_EQ(item->getZ(), -1);
    EXPECT_EQ(item->zValue(), 1000000);
    item->setZ(-1);
    EXPECT_EQ(item->zValue(), 1000000);
    item->setZ(5);
    EXPECT_EQ(item->getZ(), 5);
    EXPECT_EQ(item->zValue(), 5);
    // Changes the Qt value behind the back of setZ(). If setZ(5) applied the order again, zValue()
    // would return to 5, so the 7 that remains proves the early exit.
    item->setZValue(7);
    item->setZ(5);  // the same order again changes nothing
    EXPECT_EQ(item->zValue(), 7);
}

TEST_F(BoardStandardObjectTest, EditabilityByRole) {
    // A teacher may edit anyone's item, a student only their own. The four rows cover each pairing
    // of role and creator.
    const struct {
        Role role;
        unsigned int creator;
        bool editable;
    } cases[] = {{Role::Teacher, kOtherUid, true},
                 {Role::Teacher, BoardTest::kOwnUid, true},
                 {Role::Student, BoardTest::kOwnUid, true},
                 {Role::Student, kOtherUid, false}};
    for (const auto& c : cases) {
        // The role is set before the board and the item exist, so both are created under it. Each
        // pass gets a fresh board.
        setRole(c.role);
        auto view = board();
        auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(100, 100));
        // The box is built before the creator is known, so the opacity check below also proves
        // that setCreatorId() updates a box that already exists.
        item->buildBoundingBox();
        item->setCreatorId(c.creator);
        const std::string label = std::to_string(static_cast<int>(c.role)) + "/" + std::to_string(c.creator);
        EXPECT_EQ(item->isEditable(), c.editable) << label;
        EXPECT_EQ(item->isRemovable(), c.editable) << label;
        EXPECT_EQ(item->isEnabled(), c.editable) << label;
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemIsMovable), c.editable) << label;
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemIsSelectable), c.editable) << label;
        EXPECT_EQ(bool(item->flags() & QGraphicsItem::ItemIsFocusable), c.editable) << label;
        EXPECT_EQ(item->acceptHoverEvents(), c.editable) << label;
        // A box on a locked item is not removed but made fully transparent, so getBoundingBox()
        // stays non-null here.
        EXPECT_DOUBLE_EQ(item->getBoundingBox()->opacity(), c.editable ? 1.0 : 0.0) << label;
        // Ownership looks at the creator alone: a teacher can edit an item of kOtherUid although
        // it is not theirs.
        EXPECT_EQ(item->isMine(), c.creator == BoardTest::kOwnUid) << label;
        // On a locked item the button is dropped, and showToolBar() then creates no bar.
        item->addToolButton({QStringLiteral("RotateButton"), QStringLiteral("rotate"), []() {}});
        EXPECT_EQ(item->getToolButtons().size(), c.editable ? 1 : 0) << label;
        item->showToolBar();
        EXPECT_EQ(item->getToolBar() != nullptr, c.editable) << label;
    }
}

TEST_F(BoardStandardObjectTest, InputOnlyInTheSelectTool) {
    auto view = board();
    Lyn::BoardScene* scene = view->getScene();
    auto* item = new BoxedItem(scene->getObjectLayer(), QSizeF(100, 100));
    item->setCreatorId(BoardTest::kOwnUid);
    item->setPos(200, 200);
    scene->setAction(Lyn::ActionWriting);
    EXPECT_FALSE(item->isSelectionMode());
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setScenePos(QPointF(250, 250));
    // Accepted beforehand, so that a false afterwards can only come from the item ignoring the
    // press.
    press.setAccepted(true);
    // sendEvent() hands the event straight to the item, without the scene's own search for the
    // item under the mouse.
    scene->sendEvent(item, &press);
    EXPECT_FALSE(press.isAccepted());  // left for the scene's tool handling
    EXPECT_FALSE(item->isSelected());
    scene->setAction(Lyn::ActionSelect);
    EXPECT_TRUE(item->isSelectionMode());
    // The first delivery left the same event ignored, so the flag is raised again before it is
    // reused.
    press.setAccepted(true);
    scene->sendEvent(item, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(item->isSelected());
}

TEST_F(BoardStandardObjectTest, ToolBarStandsBesideTheItem) {
    auto view = board();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100));
    item->setCreatorId(BoardTest::kOwnUid);
    item->setPos(300, 400);
    int clicks = 0;
    item->addToolButton({QStringLiteral("RotateButton"), QStringLiteral("rotate"), [&clicks]() { ++clicks; }});
    item->buildBoundingBox();
    item->setSelected(true);
    item->setFocus();
    // The bar is not requested directly here: the release on a selected, focused item has to bring
    // it up.
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    view->getScene()->sendEvent(item, &release);
    Lyn::BoardToolBar* bar = item->getToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentItem(), view->getScene()->getBoundingLayer());
    ASSERT_NE(bar->widget(), nullptr);
    EXPECT_EQ(bar->widget()->objectName(), QStringLiteral("BoardToolBar"));
    EXPECT_EQ(bar->widget()->height(), 28);
    // The bar stands 10 to the right of the item and lines up with its bottom edge: x = 510, y =
    // 500 - 28 = 472.
    EXPECT_EQ(bar->pos(), QPointF(300 + 200 + 10, 400 + 100 - 28));
    auto* button = bar->widget()->findChild<QPushButton*>(QStringLiteral("RotateButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(28, 28));
    button->click();
    EXPECT_EQ(clicks, 1);
    item->setPos(0, 0);
    EXPECT_EQ(item->getBoundingBox()->pos(), QPointF(0, 0));  // the box follows the item
}

TEST_F(BoardStandardObjectTest, RemovingDuringADragKeepsTheItem) {
    auto view = board();
    Lyn::BoardScene* scene = view->getScene();
    auto* item = new BoxedItem(scene->getObjectLayer(), QSizeF(200, 100));
    item->setCreatorId(BoardTest::kOwnUid);
    item->setPos(100, 100);
    item->buildBoundingBox();
    item->setSelected(true);
    item->setFocus();
    QSignalSpy removed(scene, &Lyn::BoardScene::elementRemoved);
    // (300, 200) is the bottom right corner of a 200 by 100 item at (100, 100), so the press takes
    // hold of that handle and the item counts as being edited.
    send(item->getBoundingBox(), QEvent::GraphicsSceneMousePress, QPointF(300, 200), view.get());
    ASSERT_TRUE(item->isEditing());
    // While the handle is held, the call must do nothing: the item stays in the scene, keeps its
    // box and no signal goes out.
    item->processRemoving();
    EXPECT_EQ(item->scene(), scene);
    EXPECT_NE(item->getBoundingBox(), nullptr);
    EXPECT_EQ(removed.count(), 0);
    send(item->getBoundingBox(), QEvent::GraphicsSceneMouseRelease, QPointF(300, 200), view.get());
    // QPointer turns null when the box is destroyed, which makes it possible to check the box
    // after removal without touching freed memory.
    QPointer<Lyn::BoardBoundingBox> box = item->getBoundingBox();
    item->processRemoving();
    EXPECT_EQ(removed.count(), 1);
    // The item is still read here, so processRemoving() must take it out of the scene without
    // deleting it on the spot.
    EXPECT_EQ(item->scene(), nullptr);
    EXPECT_TRUE(box.isNull());
}

TEST_F(BoardStandardObjectTest, DeletedItemLeavesNoBoxOrToolBar) {
    auto view = board();
    // Taken as a baseline, so the final check does not depend on what the layer holds from the
    // start.
    const int before = view->getScene()->getBoundingLayer()->childItems().size();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100));
    item->setCreatorId(BoardTest::kOwnUid);
    // The callback captures the item itself, so a bar outliving the item would hold a dangling
    // pointer.
    item->addToolButton({QStringLiteral("RotateButton"), QString(), [item]() { item->setZ(3); }});
    item->buildBoundingBox();
    item->showToolBar();
    QPointer<Lyn::BoardBoundingBox> box = item->getBoundingBox();
    QPointer<Lyn::BoardToolBar> bar = item->getToolBar();
    ASSERT_FALSE(box.isNull());
    ASSERT_FALSE(bar.isNull());
    // The bar is a child of the bounding layer, not of the item, so Qt's parent-child deletion
    // does not remove it; the item's own teardown has to.
    delete item;
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(view->getScene()->getBoundingLayer()->childItems().size(), before);
}

TEST_F(BoardStandardObjectTest, CenterInTheVisibleBoard) {
    // Without a layer there is no view to centre in, so center() must leave the position alone.
    // The item lives on the stack because no scene owns it.
    BoxedItem loose(nullptr, QSizeF(100, 50));
    loose.setPos(3, 4);
    loose.center();
    EXPECT_EQ(loose.pos(), QPointF(3, 4));
    auto view = board();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(100, 50));
    item->center();
    const QRect viewport = view->getViewportRect();
    // Dividing by 2.0 keeps the half unit: a viewport 1001 wide gives an offset of 450.5, not 450.
    const QPointF expected(viewport.left() + (viewport.width() - 100) / 2.0,
                           viewport.top() + (viewport.height() - 50) / 2.0);
    EXPECT_EQ(item->pos(), expected);
    EXPECT_EQ(item->transformToActualScaled(QPointF(10, 10)), QPointF(10, 10) - expected);
}

TEST_F(BoardStandardObjectTest, RectangularDragTable) {
    const struct {
        // Used only for messages and the ratio checks; the handle actually dragged is the one hit
        // by from. 0 to 3 are the corners top left, top right, bottom left and bottom right; 4 to
        // 7 are the top, left, right and bottom sides.
        int handle;
        QPointF from;  // item point on the handle
        QPointF to;    // item point dragged to
        QRectF rect;   // the item's new rectangle, relative to its old position
    } cases[] = {
        {3, {200, 100}, {300, 120}, {0, 0, 300, 150}}, {3, {200, 100}, {60, 60}, {0, 0, 120, 60}},
        {3, {200, 100}, {40, 20}, {0, 0, 100, 50}},    {0, {0, 0}, {-100, -10}, {-100, -50, 300, 150}},
        {1, {200, 0}, {60, 40}, {0, 40, 120, 60}},     {2, {0, 100}, {100, 300}, {-400, 0, 600, 300}},
        {4, {100, 0}, {100, 500}, {0, 50, 200, 50}},   {5, {0, 50}, {-50, 50}, {-50, 0, 250, 100}},
        {6, {200, 50}, {10, 50}, {0, 0, 50, 100}},     {7, {100, 100}, {100, 300}, {0, 0, 200, 300}},
    };
    for (const auto& c : cases) {
        auto view = board();
        auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100));
        item->setCreatorId(BoardTest::kOwnUid);
        const QPointF origin(500, 400);
        item->setPos(origin);
        item->buildBoundingBox();
        auto* box = qobject_cast<Lyn::BoardRectangularBoundingBox*>(item->getBoundingBox());
        ASSERT_NE(box, nullptr);
        QSignalSpy resizing(box, &Lyn::BoardBoundingBox::resizing);
        QSignalSpy resized(box, &Lyn::BoardBoundingBox::resized);
        drag(view.get(), item, origin + c.from, origin + c.to);
        // The rectangle's top left becomes the movement of the item, since its own coordinates
        // begin at (0, 0) again after the drag.
        EXPECT_EQ(item->pos(), origin + c.rect.topLeft()) << "handle " << c.handle;
        EXPECT_EQ(item->rect().size(), c.rect.size()) << "handle " << c.handle;
        EXPECT_EQ(box->getRect(), QRectF(QPointF(0, 0), c.rect.size()));
        // The box reaches 5 beyond the item on each side, half of a 10 wide handle centred on the
        // edge: 300 by 150 becomes 310 by 160.
        EXPECT_EQ(box->getBoxRect(), QRectF(-5, -5, c.rect.width() + 10, c.rect.height() + 10));
        EXPECT_EQ(box->pos(), item->pos());
        EXPECT_EQ(resizing.count(), 1);
        EXPECT_EQ(resized.count(), 1);
        EXPECT_FALSE(box->isAdjusting());
        // 200 wide and 50 high after the drag gives 4. Corner drags keep the initial 200 / 100 =
        // 2.
        if (c.handle == 4) EXPECT_DOUBLE_EQ(box->getRatio(), 4.0);  // a side handle resets the ratio
        if (c.handle < 4) EXPECT_DOUBLE_EQ(box->getRatio(), 2.0);
    }
}

TEST_F(BoardStandardObjectTest, HandlesHitAndCursors) {
    auto view = board();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100));
    item->setCreatorId(BoardTest::kOwnUid);
    item->buildBoundingBox();
    Lyn::BoardBoundingBox* box = item->getBoundingBox();
    const QVector<QRectF> handles = box->getControlPoints();
    ASSERT_EQ(handles.size(), 8);
    // Handles are 10 by 10 squares centred on their point of the outline, so handle 3 is centred
    // on (200, 100).
    EXPECT_EQ(handles[0], QRectF(-5, -5, 10, 10));
    EXPECT_EQ(handles[3], QRectF(195, 95, 10, 10));
    EXPECT_EQ(handles[4], QRectF(95, -5, 10, 10));
    EXPECT_EQ(handles[6], QRectF(195, 45, 10, 10));
    // The hit area is 5 larger on each side than the handle itself: handle 0 spans -5 to 5 but is
    // hit from -10, and -11 misses. A miss gives -1.
    const struct {
        QPointF at;
        int hit;
    } hits[] = {{{-10, -10}, 0}, {{-11, 0}, -1}, {{210, 110}, 3}, {{211, 100}, -1}, {{100, -9}, 4}, {{100, 50}, -1}};
    for (const auto& h : hits) EXPECT_EQ(box->hitControlPoint(h.at), h.hit) << h.at.x() << "," << h.at.y();
    // Indexed by handle number; opposite handles share a cursor, such as 0 and 3 or 4 and 7.
    const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                       Qt::SizeHorCursor,   Qt::SizeVerCursor};
    // The handle cursors are checked on a focused box, so selection and focus come before the
    // hover events.
    item->setSelected(true);
    item->setFocus();
    ASSERT_TRUE(box->isFocused());
    for (int i = 0; i < 8; ++i) {
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
        hover.setPos(handles[i].center());
        box->handleHoverMove(&hover);
        EXPECT_EQ(box->cursor().shape(), cursors[i]) << i;
    }
    QGraphicsSceneHoverEvent away(QEvent::GraphicsSceneHoverMove);
    // The middle of the item lies on no handle, so the cursor must fall back from the last resize
    // shape to the arrow.
    away.setPos(QPointF(100, 50));
    box->handleHoverMove(&away);
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(BoardStandardObjectTest, PressOnAnUnselectedItemStartsNoDrag) {
    auto view = board();
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100), 4);
    item->setCreatorId(BoardTest::kOwnUid);
    item->buildBoundingBox();
    ASSERT_EQ(item->getBoundingBox()->getControlPoints().size(), 4);
    // The point is the centre of the bottom right handle, so the press does hit one; the missing
    // selection alone prevents the drag.
    send(item->getBoundingBox(), QEvent::GraphicsSceneMousePress, QPointF(200, 100), view.get());
    EXPECT_FALSE(item->getBoundingBox()->isAdjusting());
    EXPECT_FALSE(item->getBoundingBox()->isVisible());  // hidden until hovered or selected
    item->setSelected(true);
    EXPECT_TRUE(item->getBoundingBox()->isVisible());
    EXPECT_EQ(item->getBoundingBox()->zValue(), 10000);
}

TEST_F(BoardStandardObjectTest, StaticBoxHasNoHandles) {
    auto view = board();
    // The handle count is irrelevant here, as the fixed flag returns the static box first.
    auto* item = new BoxedItem(view->getScene()->getObjectLayer(), QSizeF(200, 100), 0, true);
    item->setCreatorId(BoardTest::kOwnUid);
    item->buildBoundingBox();
    Lyn::BoardBoundingBox* box = item->getBoundingBox();
    EXPECT_TRUE(box->getControlPoints().isEmpty());
    EXPECT_EQ(box->hitControlPoint(QPointF(0, 0)), -1);
    // With no handles there is no margin either: the box rectangle equals the item's.
    EXPECT_EQ(box->getBoxRect(), QRectF(0, 0, 200, 100));
    EXPECT_TRUE(box->getBoxPath().isEmpty());
    // The shape is a thin frame along the outline: 0.5 from the left edge belongs to it, 3 does
    // not. Qt's hit testing therefore passes over the box in the item's interior.
    EXPECT_TRUE(box->shape().contains(QPointF(0.5, 50)));
    EXPECT_FALSE(box->shape().contains(QPointF(3, 50)));
    EXPECT_FALSE(box->shape().contains(QPointF(100, 50)));
}

}  // namespace
