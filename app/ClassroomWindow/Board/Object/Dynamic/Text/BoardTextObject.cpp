/*
 * Puts an editable text box on the board by wrapping one child text item and turning that item's
 * signals into the object's own life cycle. Text arrives either through setText, which stays
 * silent, or from typing, which runs through onTextItemTextChanged and ends in created or
 * modified. m_text holds the last known text and decides whether a change is worth reporting.
 * Cancel and confirm both lead to onTextItemEditFinished, which closes the editing and removes an
 * announced box that was left empty.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QInputMethod>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Bounding/BoardStaticBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextItem.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

BoardTextObject::BoardTextObject(bool isNew, BoardObjectLayer* layer)
    : BoardStandardObject(false, layer), m_textItem(new BoardTextItem(this)), m_isNew(isNew) {
    // The child paints the text, so the scene need not call paint on this item.
    setFlag(ItemHasNoContents);
    connect(m_textItem, &BoardTextItem::canceled, this, &BoardTextObject::onTextItemCanceled);
    connect(m_textItem, &BoardTextItem::confirmed, this, &BoardTextObject::onTextItemConfirmed);
    connect(m_textItem, &BoardTextItem::textChanged, this, &BoardTextObject::onTextItemTextChanged);
}

QString BoardTextObject::getText(bool placeholder) const {
    const QString text = m_textItem ? m_textItem->getText() : QString();
    return (placeholder && text.isEmpty()) ? QStringLiteral(" ") : text;
}

void BoardTextObject::setText(const QString& text) {
    m_text = text;
    if (m_textItem) {
        // The item may shorten an over-long text; what it then holds is the stored state, and a
        // text from the room is never reported back as a change.
        m_settingText = true;
        // The child's change signal can arrive during this call; with m_settingText raised,
        // onTextItemTextChanged drops it.
        m_textItem->setText(text);
        m_settingText = false;
        m_text = m_textItem->getText();
    }
    buildBoundingBox();
}

QColor BoardTextObject::getColor() const { return m_textItem ? m_textItem->getColor() : QColor(); }

void BoardTextObject::setColor(const QColor& color) {
    if (m_textItem) m_textItem->setColor(color);
}

int BoardTextObject::getFontSize() const { return m_textItem ? m_textItem->getFontSize() : 0; }

void BoardTextObject::setFontSize(int size) {
    // rect() is the child's bounding rectangle, which depends on the font size, so the scene is
    // told before it changes.
    prepareGeometryChange();
    if (m_textItem) m_textItem->setFontSize(size);
}

void BoardTextObject::setEditing(bool editing) {
    if (m_textItem) m_textItem->setEditing(editing);
    if (BoardBoundingBox* box = getBoundingBox()) {
        if (editing) {
            box->setCursor(Qt::IBeamCursor);
        } else {
            box->unsetCursor();
        }
    }
}

QRectF BoardTextObject::rect() const { return m_textItem ? m_textItem->boundingRect() : QRectF(0, 0, 0, 0); }

bool BoardTextObject::isEditing() const { return m_textItem && m_textItem->isEditing(); }

QPointF BoardTextObject::getPosition() const {
    const double m = m_textItem ? m_textItem->getPadding() : 0;
    return pos() + QPointF(m, m);
}

// Takes off the margin that getPosition adds: with a padding of 4, position (100, 50) puts the
// item at (96, 46), and getPosition then reads (100, 50) again. Without the child there is no
// margin to go by and the call does nothing.
void BoardTextObject::setPosition(const QPointF& position) {
    if (!m_textItem) return;
    const double m = m_textItem->getPadding();
    setPos(position - QPointF(m, m));
}

void BoardTextObject::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!event || !m_textItem) return;
    // Half the box is taken off the press position: a box of 20 by 10 pressed at (100, 50) gives
    // (91, 45), which then goes through transformToScaled.
    const QSizeF s = transformFromScaled(m_textItem->getSize());
    setPos(
        transformToScaled(QPointF(event->scenePos().x() - s.width() / 2 + 1, event->scenePos().y() - s.height() / 2)));
    buildBoundingBox();
    setEditing(true);
    setSelected(true);
}

BoardBoundingBox* BoardTextObject::createBoundingBox() {
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    return new BoardStaticBoundingBox(this);
}

bool BoardTextObject::isSelectionMode() const {
    const BoardScene* board = getBoardScene();
    return board && (board->getAction() == ActionSelect || board->getAction() == ActionText);
}

void BoardTextObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    RUV_LOG_INFO(QStringLiteral("TEST_WB") + QStringLiteral(":") +
                 QStringLiteral("event=%1").arg(RuvDebugString(static_cast<const QEvent*>(event))));
    setEditing(true);
}

// Cancelling keeps what was typed: it takes the same path as confirming and brings no earlier text
// back.
void BoardTextObject::onTextItemCanceled() {
    onTextItemEditFinished();
    if (QInputMethod* input = QGuiApplication::inputMethod()) input->reset();
}

void BoardTextObject::onTextItemConfirmed() {
    onTextItemEditFinished();
    if (QInputMethod* input = QGuiApplication::inputMethod()) input->reset();
}

void BoardTextObject::onTextItemEditFinished() {
    // Ending the editing drops the child's focus, and taking the object out of its scene does too:
    // the focus-out reports the end a second time, from inside this one.
    if (!m_textItem || m_finishing) return;
    m_finishing = true;
    const QString text = m_textItem->getText();
    m_textItem->setEditing(false);
    if (BoardBoundingBox* box = getBoundingBox()) box->unsetCursor();
    m_text = text;
    // An empty box that is still new skips the removal, as it was not announced.
    if (text.isEmpty() && !m_isNew) processRemoving();
    m_finishing = false;
}

void BoardTextObject::onTextItemTextChanged() {
    if (!isEditable() || !m_textItem || m_settingText) return;
    prepareGeometryChange();
    if (BoardBoundingBox* box = getBoundingBox()) box->update();
    const QString text = m_textItem->getText();
    // A signal that comes with the text unchanged is not reported.
    if (text == m_text) return;
    m_text = text;
    if (m_isNew) {
        // Cleared before the signal, so a slot that asks isNew() already gets false and the next
        // change goes out as modified.
        m_isNew = false;
        emit created();
    } else {
        emit modified();
    }
}

}  // namespace Lyn
