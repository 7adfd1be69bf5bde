/*
 * Adds signals to a line edit's focus and mouse release events and can switch off input methods
 * for it.
 */
#include "Common/ui/CustomLineEdit.h"

namespace Lyn {

CustomLineEdit::CustomLineEdit(bool blockInputMethod, QWidget* parent)
    : QLineEdit(parent), m_blockInputMethod(blockInputMethod) {
    Init();
}

CustomLineEdit::CustomLineEdit(QWidget* parent) : CustomLineEdit(false, parent) {}

void CustomLineEdit::Init() { setAttribute(Qt::WA_MacShowFocusRect, false); }

QVariant CustomLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Answering false here tells Qt that the field takes no input method, so text cannot be
    // composed in it; other queries keep their usual answers.
    if (query == Qt::ImEnabled && m_blockInputMethod) return false;
    return QLineEdit::inputMethodQuery(query);
}

void CustomLineEdit::focusInEvent(QFocusEvent* event) {
    // Emitted first, so slots run before the line edit has handled the event.
    emit signal_focusInEvent();
    QLineEdit::focusInEvent(event);
}

void CustomLineEdit::focusOutEvent(QFocusEvent* event) {
    emit signal_focusOutEvent();
    QLineEdit::focusOutEvent(event);
}

void CustomLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    emit signal_mouseReleaseEvent();
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace Lyn
