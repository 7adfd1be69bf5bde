/*
 * An editable text item that holds its content to kMaximumBytes of UTF-8. Each change of the
 * document reaches onDocumentContentsChanged, which cuts any excess and then emits textChanged;
 * setText calls it once more for text that is too long. Escape and the loss of focus are only
 * reported, as canceled and confirmed, and what follows is left to the receiver.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextItem.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"

namespace Lyn {

namespace {
// The board font; the program registers it with the font database at start-up.
const char* const kBoardFontFamily = "Noto Sans CJK SC";
constexpr double kDocumentMargin = 10;
}  // namespace

BoardTextItem::BoardTextItem(QGraphicsItem* parent) : QGraphicsTextItem(parent) {
    m_font.setFamily(QString::fromLatin1(kBoardFontFamily));
    BoardGlobalData* data = BoardGlobalData::getInstance();
    if (data->getTextColor() != defaultTextColor()) setDefaultTextColor(data->getTextColor());
    m_font.setPixelSize(std::max(1, data->getTextSize()));
    m_font.setHintingPreference(QFont::PreferNoHinting);
    setFont(m_font);
    document()->setDocumentMargin(kDocumentMargin);
    // Connected last, so that setting the font and margin above does not emit textChanged.
    connect(document(), &QTextDocument::contentsChanged, this, &BoardTextItem::onDocumentContentsChanged);
}

void BoardTextItem::setColor(const QColor& color) {
    if (color != defaultTextColor()) setDefaultTextColor(color);
}

void BoardTextItem::setFontSize(int size) {
    // A pixel size below 1 is invalid for QFont; a stored size of 0 keeps the smallest one.
    m_font.setPixelSize(std::max(1, size));
    m_font.setHintingPreference(QFont::PreferNoHinting);
    setFont(m_font);
}

void BoardTextItem::setText(const QString& text) {
    // Setting equal text would still reset the cursor and the undo history.
    if (text == toPlainText()) return;
    setPlainText(text);
    // The document is replaced whole, after its change signal ran: the limit is applied now.
    if (toPlainText().toUtf8().size() > kMaximumBytes) onDocumentContentsChanged();
}

bool BoardTextItem::isEditing() const { return textInteractionFlags() == Qt::TextEditorInteraction; }

void BoardTextItem::setEditing(bool editing) {
    QTextCursor cursor = textCursor();
    if (editing) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFocus(Qt::OtherFocusReason);
        setCursor(Qt::IBeamCursor);
        cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor);
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
        unsetCursor();
        cursor.clearSelection();
    }
    // textCursor() hands out a copy, so the moved or cleared cursor takes effect only when it is
    // set back.
    setTextCursor(cursor);
}

double BoardTextItem::getPadding() const { return document() ? document()->documentMargin() : 0; }

void BoardTextItem::onDocumentContentsChanged() {
    // The removal below changes the document again and comes back here: it is done in one step, the
    // characters before the cursor that a one-at-a-time deletion would take away.
    if (m_trimming) return;
    const QString text = toPlainText();
    int excess = text.toUtf8().size() - kMaximumBytes;
    if (excess > 0) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        // Nothing lies before a cursor at the start, so the cut is then made at the end of the
        // text.
        if (cursor.atStart()) cursor.movePosition(QTextCursor::End);
        const int end = std::min(cursor.position(), static_cast<int>(text.size()));
        int start = end;
        while (excess > 0 && start > 0) {
            const QChar c = text.at(start - 1);
            // UTF-8 bytes per UTF-16 unit: 1 for "A", 2 up to U+07FF, 3 above, and 2 for each half
            // of a surrogate pair, which takes 4 together. With 4 bytes too many and three-byte
            // characters before the cursor, excess goes 4, 1, -2 and two characters are removed.
            excess -= c.isSurrogate() ? 2 : (c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 ? 2 : 3));
            --start;
            // Both halves of a pair go together, as half a pair is not a valid character.
            if (c.isLowSurrogate() && start > 0 && text.at(start - 1).isHighSurrogate()) {
                excess -= 2;
                --start;
            }
        }
        // Removing the text signals a change at once; the nested call returns early, so
        // textChanged is emitted once, after the cut.
        m_trimming = true;
        cursor.setPosition(end);
        // Keeping the anchor at end selects the characters from start up to end.
        cursor.setPosition(start, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        m_trimming = false;
    }
    emit textChanged();
}

void BoardTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    QStyleOptionGraphicsItem plain(*option);
    const QStyle::State frameStates =
        QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Active | QStyle::State_Editing;
    // QGraphicsTextItem outlines an item whose state says selected or focused; clearing the state
    // in the copy keeps that frame from being drawn.
    if (plain.state & frameStates) plain.state = QStyle::State_None;
    QGraphicsTextItem::paint(painter, &plain, widget);
}

void BoardTextItem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit canceled();
        return;
    }
    // Pastes the clipboard's plain text only, so no foreign formatting enters. The insertion
    // replaces a selection and passes the byte limit through the change signal; with no text on
    // the clipboard the key is still consumed.
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty()) {
            QTextCursor cursor = textCursor();
            cursor.insertText(text);
            setTextCursor(cursor);
        }
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void BoardTextItem::focusOutEvent(QFocusEvent* event) {
    // Emitted first, so receivers run before the base class handles the loss of focus.
    emit confirmed();
    QGraphicsTextItem::focusOutEvent(event);
}

}  // namespace Lyn
