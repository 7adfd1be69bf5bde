/*
 * Keeps the full text beside the shortened one that QLabel paints, so that the hover tip can still
 * show all of it.
 */
#include "MainWindow/Schedule/CourseInfoBox/ElidedTextLabel.h"

#include <QCursor>
#include <QToolTip>

#include "Common/ui/PlainToolTip.h"

namespace Lyn {

ElidedTextLabel::ElidedTextLabel(QWidget* parent) : QLabel(parent) {
    // Course and teacher names come from the service as their owners typed them: shown as written.
    setTextFormat(Qt::PlainText);
}

QFontMetrics ElidedTextLabel::fontMeterics() const {
    QFont f = font();
    f.setPixelSize(kFontPixelSize);
    return QFontMetrics(f);
}

// The width is read here, so set it before the text: a later change shows only at the next call.
// QLabel::setText is not virtual, so a call through a QLabel pointer skips the shortening.
void ElidedTextLabel::setText(const QString& text) {
    m_fullText = text;
    const int width = m_elidedWidth > 0 ? m_elidedWidth : kDefaultElidedWidth;
    QLabel::setText(fontMeterics().elidedText(text, Qt::ElideRight, width));
}

void ElidedTextLabel::enterEvent(QEvent* event) {
    if (m_showTip && !m_fullText.isEmpty() && m_elidedWidth > 0 &&
        m_elidedWidth < fontMeterics().horizontalAdvance(m_fullText)) {
        QToolTip::showText(QCursor::pos(), plainToolTip(m_fullText), this);
    }
    QLabel::enterEvent(event);
}

}  // namespace Lyn
