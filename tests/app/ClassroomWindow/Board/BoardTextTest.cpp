// Text boxes: the 250-byte limit, announcement on the first character and reports of later changes,
// removal when an announced box is emptied, plain-text paste, values from the room, placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Bounding/BoardStaticBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextItem.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"

using BoardTest::BoardFixture;
using BoardTest::TestBoardView;

namespace {

class BoardTextTest : public BoardFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the view relies on the state it resets. The text
        // tool then replaces the select tool that activeBoard leaves on.
        BoardFixture::SetUp();
        view = BoardTest::activeBoard();
        view->getScene()->setAction(Lyn::ActionText);
    }
    void TearDown() override {
        // The view goes while the facade still exists, before the base class releases it.
        view.reset();
        BoardFixture::TearDown();
    }

    // A box of the local user as the text tool makes it: new, editing, selected.
    Lyn::BoardTextObject* newBox() {
        auto* box = new Lyn::BoardTextObject(true, view->getScene()->getObjectLayer());
        box->setCreatorId(BoardTest::kOwnUid);
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(400, 300));
        // The handler is called directly, not through the scene, so no tool or hit test decides
        // whether the press arrives.
        box->handleMousePressEvent(&press);
        return box;
    }

    void key(Lyn::BoardTextObject* box, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
        // Keys go to the inner text item, where the editing happens, and not to the box around it.
        view->getScene()->sendEvent(box->getTextItem(), &event);
    }

    void type(Lyn::BoardTextObject* box, const QString& text) {
        // Key code 0 leaves the text as the only content of the press. A character outside the
        // basic plane would arrive as two separate halves, so keep to simple ones.
        for (const QChar c : text) key(box, 0, Qt::NoModifier, QString(c));
    }

    std::unique_ptr<TestBoardView> view;
};

TEST_F(BoardTextTest, NewBoxIsPlacedCentredAndEditing) {
    Lyn::BoardTextObject* box = newBox();
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(box->isSelected());
    EXPECT_NE(qobject_cast<Lyn::BoardStaticBoundingBox*>(box->getBoundingBox()), nullptr);
    const QSizeF size = box->getTextItem()->getSize();
    // The box is centred on the press at (400, 300), apart from one unit to the right.
    EXPECT_EQ(box->pos(), QPointF(400 - size.width() / 2 + 1, 300 - size.height() / 2));
    // An empty box reports a single space when asked with true and an empty string with false.
    EXPECT_EQ(box->getText(true), QStringLiteral(" "));
    EXPECT_EQ(box->getText(false), QString());
    EXPECT_EQ(box->getTextItem()->font().family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_DOUBLE_EQ(box->getTextItem()->getPadding(), 10);
    box->setPosition(QPointF(50, 60));
    EXPECT_EQ(box->getPosition(), QPointF(50, 60));
    // The position refers to the text inside the padding of 10, so (50, 60) puts the box's own
    // corner at (40, 50).
    EXPECT_EQ(box->pos(), QPointF(40, 50));
}

TEST_F(BoardTextTest, AnnouncedOnTheFirstCharacterThenModified) {
    Lyn::BoardTextObject* box = newBox();
    // The spies start after the box is placed, so they count only what the typing raises.
    QSignalSpy created(box, &Lyn::BoardStandardObject::created);
    QSignalSpy modified(box, &Lyn::BoardStandardObject::modified);
    type(box, QStringLiteral("a"));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(modified.count(), 0);
    type(box, QStringLiteral("b"));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(modified.count(), 1);
    // The second character is a change to a known box and raises modified alone.
    EXPECT_EQ(box->getText(true), QStringLiteral("ab"));
}

TEST_F(BoardTextTest, LimitedTo250BytesOfUtf8) {
    Lyn::BoardTextObject* box = newBox();
    QTextCursor cursor = box->getTextItem()->textCursor();
    // Inserting through the cursor gets to 249 bytes without 249 key presses. The modified spy is
    // made later and does not count it.
    cursor.insertText(QString(249, QLatin1Char('a')));
    // Setting the cursor back moves the item's caret behind the inserted text, so the typed
    // characters are appended.
    box->getTextItem()->setTextCursor(cursor);
    QSignalSpy modified(box, &Lyn::BoardStandardObject::modified);
    type(box, QStringLiteral("中"));  // 3 bytes: 252 in all
    EXPECT_EQ(box->getText(false), QString(249, QLatin1Char('a')));
    EXPECT_EQ(modified.count(), 0);  // the text is as it was
    // One more byte brings the text to exactly 250, which is still allowed.
    type(box, QStringLiteral("b"));
    EXPECT_EQ(box->getText(false).toUtf8().size(), 250);
    EXPECT_EQ(modified.count(), 1);
    // A long paste is cut back in one pass.
    QApplication::clipboard()->setText(QString(5000, QLatin1Char('x')));
    // The box is already full, so the paste must leave it at 250 bytes.
    key(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->getText(false).toUtf8().size(), 250);
}

TEST_F(BoardTextTest, EmptiedAnnouncedBoxIsRemovedOnEscape) {
    QSignalSpy removed(view->getScene(), &Lyn::BoardScene::elementRemoved);
    Lyn::BoardTextObject* announced = newBox();
    type(announced, QStringLiteral("hi"));
    key(announced, Qt::Key_Backspace);
    key(announced, Qt::Key_Backspace);
    // Emptying the box alone does not remove it here; the check follows Escape, which ends the
    // editing.
    key(announced, Qt::Key_Escape);
    EXPECT_EQ(removed.count(), 1);
    // The pointer is still read after the removal, so this relies on the box leaving the scene
    // without being deleted at once.
    EXPECT_EQ(announced->scene(), nullptr);

    // This box never had a character and so was never announced: Escape ends its editing, but it
    // stays in the scene and the count remains 1.
    Lyn::BoardTextObject* unannounced = newBox();
    key(unannounced, Qt::Key_Escape);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(unannounced->scene(), view->getScene());
    EXPECT_FALSE(unannounced->isEditing());
    // Escape keeps the typed text.
    Lyn::BoardTextObject* kept = newBox();
    type(kept, QStringLiteral("ok"));
    key(kept, Qt::Key_Escape);
    EXPECT_EQ(kept->getText(false), QStringLiteral("ok"));
    EXPECT_EQ(kept->scene(), view->getScene());
}

TEST_F(BoardTextTest, PasteInsertsPlainTextOnly) {
    Lyn::BoardTextObject* box = newBox();
    // The clipboard takes ownership of the data, so it is not deleted here. It offers HTML and
    // plain text together, and the box has to choose the plain one.
    auto* mime = new QMimeData();
    mime->setHtml(QStringLiteral("<b>bold</b> <i>it</i>"));
    mime->setText(QStringLiteral("bold it"));
    QApplication::clipboard()->setMimeData(mime);
    key(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->getText(false), QStringLiteral("bold it"));
    // The plain text alone would look the same with formatting kept, so the exported HTML is
    // searched for bold as well.
    EXPECT_FALSE(box->getTextItem()->toHtml().contains(QStringLiteral("font-weight:600")));
    QApplication::clipboard()->clear();
    // Pasting from an empty clipboard must change nothing.
    key(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->getText(false), QStringLiteral("bold it"));
}

TEST_F(BoardTextTest, ValuesFromTheRoomRaiseNothing) {
    // With false the box counts as one from the room, so setting its values must not announce them
    // back, even though the creator is the local user.
    auto* box = new Lyn::BoardTextObject(false, view->getScene()->getObjectLayer());
    box->setCreatorId(BoardTest::kOwnUid);
    QSignalSpy created(box, &Lyn::BoardStandardObject::created);
    QSignalSpy modified(box, &Lyn::BoardStandardObject::modified);
    box->setText(QStringLiteral("<b>room</b>"));
    box->setText(QStringLiteral("<b>room</b>"));
    EXPECT_EQ(box->getText(false), QStringLiteral("<b>room</b>"));  // never read as markup
    box->setText(QString(300, QLatin1Char('z')));
    // The 300 letters take one byte each, so here 250 characters are also 250 bytes.
    EXPECT_EQ(box->getText(false).size(), 250);
    box->setColor(Qt::blue);
    box->setFontSize(32);
    EXPECT_EQ(box->getColor(), QColor(Qt::blue));
    EXPECT_EQ(box->getFontSize(), 32);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(modified.count(), 0);
    ASSERT_NE(box->getBoundingBox(), nullptr);
}

TEST_F(BoardTextTest, InputUnderTheTextAndSelectToolsOnly) {
    auto* box = new BoardTest::TextItem(view->getScene()->getObjectLayer(), QRectF(0, 0, 100, 40), 1);
    box->setCreatorId(BoardTest::kOwnUid);
    // The rectangle now covers (100, 100) to (200, 140), so the press at (120, 120) falls inside
    // it.
    box->setPos(100, 100);
    const struct {
        Lyn::BoardAction action;
        bool taken;
    } cases[] = {{Lyn::ActionWriting, false}, {Lyn::ActionText, true}, {Lyn::ActionSelect, true}};
    for (const auto& c : cases) {
        view->getScene()->setAction(c.action);
        // The text case leaves the box selected; without this the select case would pass on that
        // old selection.
        view->getScene()->clearSelection();
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setScenePos(QPointF(120, 120));
        // The press starts out accepted, so under the writing tool the box has to refuse it
        // actively for the check to hold.
        press.setAccepted(true);
        view->getScene()->sendEvent(box, &press);
        EXPECT_EQ(press.isAccepted(), c.taken) << c.action;
        EXPECT_EQ(box->isSelected(), c.taken) << c.action;
    }
}

}  // namespace
