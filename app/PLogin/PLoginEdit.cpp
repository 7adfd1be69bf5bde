#include "PLogin/PLoginEdit.h"

#include <QKeyEvent>

#include "Common/ui/RORirode.h"

PLoginEdit::PLoginEdit(QWidget* parent) : Lyn::CustomLineEdit(true, parent) {
    connect(this, &QLineEdit::textChanged, this, &PLoginEdit::slotTextChanged);
    // An edit starts empty: the small, light look of its placeholder from the first paint on.
    slotTextChanged(text());
}

PLoginEdit::~PLoginEdit() = default;

void PLoginEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterKeyPress();
        event->accept();
        return;
    }
    Lyn::CustomLineEdit::keyPressEvent(event);
}

void PLoginEdit::slotTextChanged(const QString& text) {
    // Typed text stands out; the placeholder stays small and light.
    if (!text.isEmpty()) {
        setStyleSheet(QStringLiteral("font-size: 20px;font-weight: 500;color: %1; ")
                          .arg(RORirode::getStyleColor(QStringLiteral("#333333"))));
    } else {
        setStyleSheet(QStringLiteral("font-size: 14px;font-weight: 500;color: %1; ")
                          .arg(RORirode::getStyleColor(QStringLiteral("#CCCCCC"))));
    }
}
