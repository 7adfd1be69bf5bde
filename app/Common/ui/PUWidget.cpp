/*
 * Chooses between two ways of painting and passes enter and leave to both the mix-in and QWidget.
 * The mix-in painting is used until setUseDefaultPaint(true) is called.
 */
#include "Common/ui/PUWidget.h"

PUWidget::PUWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) { setWidget(this); }

// Does not ask for a repaint; the change shows at the next paint event.
void PUWidget::setUseDefaultPaint(bool use) { m_useDefaultPaint = use; }

void PUWidget::paintEvent(QPaintEvent* event) {
    if (m_useDefaultPaint) {
        QWidget::paintEvent(event);
    } else {
        doPaintEvent(event);
    }
}

void PUWidget::enterEvent(QEvent* event) {
    doEnterLeaveEvent(true);
    QWidget::enterEvent(event);
}

void PUWidget::leaveEvent(QEvent* event) {
    doEnterLeaveEvent(false);
    QWidget::leaveEvent(event);
}
