// The scene's routing of presses by tool, its keys, the wheel and deletion with strokes.
#include <gtest/gtest.h>

#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneWheelEvent>
#include <QToolTip>
#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardPlainWritingUnit.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextItem.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"

using namespace BoardTest;

namespace {

// Sends presses through the view and keys straight to the scene, then looks at which object the
// scene made its current handler, what it announced through signals and what was deleted. The
// current tool decides where a press goes: a selection band, a text box, a new shape or the
// writing layer. Text boxes and shapes also need an object id, so the setup grants a block, and
// tests that want the refusal reset the shared data first.
class BoardInputTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The first id handed out is 101, which the text box test relies on.
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(100, 5100);
        // The chosen shape is shared state that outlives a test, so it is put back before each
        // one.
        Lyn::BoardShapeFactory::reset();
        view = activeBoard();
        scene = view->getScene();
    }
    void TearDown() override {
        // The board has to go while the fixture's facade is still up. Left to the member's
        // destructor, it would be destroyed after the base TearDown. The scene pointer is not to
        // be used from here on.
        view.reset();
        BoardFixture::TearDown();
    }
    void press(const QPointF& p, Qt::MouseButton button = Qt::LeftButton) {
        // Goes through the view, so the position is turned into a scene event just as a user's
        // click would be.
        viewMouse(view.get(), QEvent::MouseButtonPress, p, button);
    }
    void release(const QPointF& p, Qt::MouseButton button = Qt::LeftButton) {
        viewMouse(view.get(), QEvent::MouseButtonRelease, p, button);
    }
    // Bypasses the view, so no window needs the focus. The scene acts on undo and redo at the
    // press and on Escape and Delete at the release, so the type passed in matters.
    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, code, modifiers);
        QCoreApplication::sendEvent(scene, &event);
    }
    Lyn::BoardRectangleShapeObject* shapeAt(const QRectF& rect) {
        // Parented to the object layer, so tests need not delete it.
        auto* shape = new Lyn::BoardRectangleShapeObject(scene->getObjectLayer());
        shape->setBorderProperties(4, 1, Qt::red);
        shape->setCreatorId(kOwnUid);
        // A fixed id below the granted block of 101 and up, so it cannot clash with one handed out
        // in the test.
        shape->setObjectId(7);
        // Two opposite corners are enough to define the rectangle.
        shape->setPoints({rect.topLeft(), rect.bottomRight()});
        shape->setVisible(true);
        return shape;
    }

    std::unique_ptr<TestBoardView> view;
    Lyn::BoardScene* scene = nullptr;
};

}  // namespace

TEST_F(BoardInputTest, SelectPressStartsABandOnlyOffTheItems) {
    Lyn::BoardRectangleShapeObject* shape = shapeAt(QRectF(100, 100, 200, 200));
    struct Case {
        QPointF at;
        bool band;
    };
    // The point (100, 200) lies on the left border of the shape, which runs from 100 to 300 both
    // ways, and (800, 800) is empty board.
    for (const Case& c : {Case{QPointF(800, 800), true}, Case{QPointF(100, 200), false}}) {
        scene->clearSelection();
        press(c.at);
        auto* handler = scene->getCurrentHandler();
        // Without a band the handler may be null or something else; the cast gives null for both.
        EXPECT_EQ(dynamic_cast<Lyn::BoardSelectionIndicator*>(handler) != nullptr, c.band) << c.at.x();
        if (!c.band) {
            EXPECT_TRUE(shape->isSelected());
        }
        release(c.at);
        // A handler lasts for one press. If it stayed set after the release, the next press would
        // go to the old one.
        EXPECT_EQ(scene->getCurrentHandler(), nullptr);
    }
}

// One press does one thing: while a box is being edited it just ends the edit, and it takes
// another press at the same place to make a new box.
TEST_F(BoardInputTest, TextPressEndsAnEditOrPlacesABox) {
    scene->setAction(Lyn::ActionText);
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    press(QPointF(400, 300));
    release(QPointF(400, 300));
    ASSERT_EQ(added.count(), 1);
    // The signal carries the base type, so the cast also proves that a text object was made.
    auto* box = qobject_cast<Lyn::BoardTextObject*>(added.at(0).at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(box->getObjectId(), 101);
    EXPECT_EQ(box->getCreatorId(), kOwnUid);
    // Far from it, while it is being edited: only the editing ends.
    press(QPointF(1500, 900));
    release(QPointF(1500, 900));
    EXPECT_EQ(added.count(), 1);
    EXPECT_FALSE(box->isEditing());
    press(QPointF(1500, 900));
    release(QPointF(1500, 900));
    EXPECT_EQ(added.count(), 2);
    // Without an id block no box is made.
    Lyn::BoardGlobalData::getInstance()->reset();
    // Takes the focus from the second box, which is still being edited. Otherwise the next press
    // would merely end that edit, and the unchanged count would say nothing about the missing id
    // block.
    scene->setFocusItem(nullptr);
    press(QPointF(1000, 200));
    EXPECT_EQ(added.count(), 2);
}

// A shape exists from the press on, before any drag, and handles the rest of the gesture itself.
// Escape during that time therefore has to remove an object that was already announced.
TEST_F(BoardInputTest, ShapePressMakesTheShapeAndEscapeRemovesIt) {
    scene->setAction(Lyn::ActionShape);
    Lyn::BoardShapeFactory::setCurrentShape(Lyn::BoardShapeRectangle);
    QSignalSpy added(scene, &Lyn::BoardScene::elementAdded);
    press(QPointF(200, 200));
    ASSERT_EQ(added.count(), 1);
    auto* shape = qobject_cast<Lyn::BoardRectangleShapeObject*>(added.at(0).at(0).value<Lyn::BoardStandardObject*>());
    ASSERT_NE(shape, nullptr);
    // The handler is held as another base type than the one in the signal, so it is cast before
    // the pointers are compared.
    EXPECT_EQ(dynamic_cast<Lyn::BoardRectangleShapeObject*>(scene->getCurrentHandler()), shape);
    // Becomes null when the shape is deleted; the plain pointer must not be used after that.
    QPointer<Lyn::BoardRectangleShapeObject> guard(shape);
    key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(scene->getCurrentHandler(), nullptr);
    // The removal is deferred, so the shape is still there until these events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // A right press makes nothing.
    press(QPointF(300, 300), Qt::RightButton);
    EXPECT_EQ(added.count(), 1);
    // Escape in the writing tool reaches nobody.
    scene->setAction(Lyn::ActionWriting);
    press(QPointF(300, 300));
    key(QEvent::KeyRelease, Qt::Key_Escape);
    // The stroke goes on: the writing layer remains the handler and gets the release that follows.
    EXPECT_EQ(scene->getCurrentHandler(), scene->getWritingLayer());
    release(QPointF(300, 300));
    // No id block, no shape.
    Lyn::BoardGlobalData::getInstance()->reset();
    scene->setAction(Lyn::ActionShape);
    press(QPointF(500, 500));
    EXPECT_EQ(added.count(), 1);
    // With no id to give, the press leaves no half-made handler behind either.
    EXPECT_EQ(scene->getCurrentHandler(), nullptr);
}

// Both keys use one signal whose argument is true for undo and false for redo. The modifiers must
// match exactly, so Ctrl+Shift+Z is not taken for either.
TEST_F(BoardInputTest, UndoAndRedoKeys) {
    QSignalSpy undo(scene, &Lyn::BoardScene::sigUndoRequested);
    struct Case {
        int code;
        Qt::KeyboardModifiers modifiers;
        int count;
        bool undo;
    };
    const Case cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, 1, true},
        {Qt::Key_Y, Qt::ControlModifier, 1, false},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0, false},
        {Qt::Key_Z, Qt::NoModifier, 0, false},
    };
    for (const Case& c : cases) {
        undo.clear();
        key(QEvent::KeyPress, c.code, c.modifiers);
        ASSERT_EQ(undo.count(), c.count) << c.code;
        // The argument is read only where a signal is expected, as the spy's list is empty in the
        // other cases.
        if (c.count) {
            EXPECT_EQ(undo.at(0).at(0).toBool(), c.undo);
        }
    }
    // Not while a text box is being edited: the keys are the editor's.
    scene->setAction(Lyn::ActionText);
    press(QPointF(400, 300));
    release(QPointF(400, 300));
    // Makes sure that the new box really has the focus and is being edited; without that, the
    // count of 0 at the end could have another cause.
    auto* editing = dynamic_cast<Lyn::BoardTextItem*>(scene->focusItem());
    ASSERT_NE(editing, nullptr);
    ASSERT_TRUE(editing->isEditing());
    undo.clear();
    key(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undo.count(), 0);
}

TEST_F(BoardInputTest, WheelIsLeftToTheView) {
    QGraphicsSceneWheelEvent wheel(QEvent::GraphicsSceneWheel);
    // Set to accepted beforehand, so that finding it unaccepted shows that the scene refused it.
    wheel.setAccepted(true);
    QCoreApplication::sendEvent(scene, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
}

// In the writing tool the scene must hold back a double click although an item lies under it, so
// the same point on the shape's border is tried with both tools.
TEST_F(BoardInputTest, DoubleClickOnlyInTheTextAndSelectTools) {
    Lyn::BoardRectangleShapeObject* shape = shapeAt(QRectF(100, 100, 200, 200));
    (void)shape;
    for (Lyn::BoardAction action : {Lyn::ActionWriting, Lyn::ActionSelect}) {
        scene->setAction(action);
        QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
        click.setButton(Qt::LeftButton);
        click.setButtons(Qt::LeftButton);
        click.setScenePos(QPointF(100, 200));
        // Starts unaccepted, so an accepted event afterwards means that an item took it.
        click.setAccepted(false);
        QCoreApplication::sendEvent(scene, &click);
        // The standard handling accepts a double click that reaches an item.
        EXPECT_EQ(click.isAccepted(), action == Lyn::ActionSelect) << action;
    }
}

TEST_F(BoardInputTest, DeleteGoesGroupByGroupWithStrokesLast) {
    Lyn::BoardWritingLayer* layer = scene->getWritingLayer();
    auto* strokeB = new Lyn::BoardPlainWritingUnit(4, Qt::red, 9, kOwnUid, layer);
    auto* strokeA = new Lyn::BoardPlainWritingUnit(4, Qt::red, 2, kOwnUid, layer);
    auto* plain = new CountingItem(false, layer, QRectF(0, 0, 5, 5));
    auto* text = new TextItem(scene->getObjectLayer(), QRectF(0, 0, 5, 5), 3);
    QList<Lyn::BoardLayerObject*> order;
    // The callback merely notes the order, so nothing is deleted here and the four items stay with
    // their layers. The input is mixed on purpose; out come the plain item, the text item, then
    // the strokes with unit 2 ahead of unit 9.
    Lyn::BoardScene::deleteBoardLayerObject({strokeB, text, strokeA, plain},
                                            [&](Lyn::BoardLayerObject* o) { order.append(o); });
    EXPECT_EQ(order, (QList<Lyn::BoardLayerObject*>{plain, text, strokeA, strokeB}));

    // The Delete key removes selected strokes through their layer, announced for the room.
    Lyn::BoardWritingData data;
    data.flags = 4;
    data.width = 4;
    data.color = Qt::red;
    data.unitId = 50;
    data.userId = kOwnUid;
    data.point1 = QPointF(10, 10);
    data.point2 = QPointF(90, 90);
    // One segment is enough for the layer to create the unit it belongs to.
    layer->addData(data);
    // The same key as in the erase signal, unit id above and user id below. The ull suffix
    // matters, since shifting an int by 32 is undefined.
    Lyn::BoardAbstractWritingUnit* unit = layer->getUnit((50ull << 32) | kOwnUid);
    ASSERT_NE(unit, nullptr);
    unit->setSelected(true);
    QSignalSpy erased(scene, &Lyn::BoardScene::writingErased);
    key(QEvent::KeyRelease, Qt::Key_Delete);
    // The two strokes made earlier are not selected, so there is one announcement, for unit 50.
    // The unit pointer is not to be used after this.
    EXPECT_EQ(erased.count(), 1);
    EXPECT_EQ(layer->getUnit((50ull << 32) | kOwnUid), nullptr);
}

// The text of the tool tip on screen, if one shows.
QString shownTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        // Qt shows tips in a private label known by this object name. It may linger hidden after a
        // tip closes, hence the check that it is visible.
        if (label && label->objectName() == QLatin1String("qtooltip_label") && label->isVisible()) return label->text();
    }
    return QString();
}

TEST_F(BoardInputTest, ToolTipsOfTheItemsUnderThePoint) {
    auto* item = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 100, 100));
    // The item now covers 100 to 200 both ways, with the point (150, 150) in its middle.
    item->setPos(100, 100);
    item->setToolTip(QStringLiteral("a box"));
    QGraphicsSceneHelpEvent help(QEvent::GraphicsSceneHelp);
    help.setScenePos(QPointF(150, 150));
    // The tip is placed by its screen position, so the same point is also given in global
    // coordinates.
    help.setScreenPos(view->viewport()->mapToGlobal(QPoint(150, 150)));
    help.setWidget(view->viewport());
    QCoreApplication::sendEvent(scene, &help);
    // Found beneath the writing canvas, which covers the whole view.
    EXPECT_EQ(shownTip(), QStringLiteral("a box"));
}
