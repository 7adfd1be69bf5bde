/*
 * Turns raw mouse events into click and hover signals that carry the widget's id. A left press
 * sets m_leftPressed, which status() and paintWithStyle() read, and the release clears it and
 * decides whether it was a click. Each handler runs the PUWidget one as well, so the hover state
 * of the mix-in stays current.
 */
#include "Common/ui/PUClickeWidget.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

PUClickeWidget::PUClickeWidget(QWidget* parent, Qt::WindowFlags flags) : PUWidget(parent, flags) {
    // Lets the ID travel through queued connections, which need a type registered by name;
    // repeating the call for each widget is harmless.
    qRegisterMetaType<PUClickeWidget::ID>("PUClickeWidget::ID");
    m_id.id = 0;
    m_id.uuid = QUuid::createUuid();
    setAttribute(Qt::WA_StyledBackground);
    setUseDefaultPaint(true);
}

void PUClickeWidget::setId(int id) { m_id.id = id; }

void PUClickeWidget::setLeftPressed(bool pressed) {
    if (m_leftPressed == pressed) return;
    m_leftPressed = pressed;
    update();
}

// Pressed outranks what the base reports, but only while the widget is enabled.
PUDefines::Status PUClickeWidget::status() const {
    if (m_leftPressed && isEnabled()) return PUDefines::StatusPressed;
    return PUWidget::status();
}

void PUClickeWidget::mousePressEvent(QMouseEvent* event) {
    // Another button pressed during a left press resets the flag, so the release that follows
    // gives no click.
    setLeftPressed(event->button() == Qt::LeftButton);
    PUWidget::mousePressEvent(event);
    // QWidget's handler ignores the event, which would pass it on to the parent, so it is accepted
    // after the base call.
    event->accept();
}

void PUClickeWidget::mouseReleaseEvent(QMouseEvent* event) {
    PUWidget::mouseReleaseEvent(event);
    event->accept();
    if (!m_leftPressed) return;
    // Cleared before the signal, so that slots already see the button up.
    m_leftPressed = false;
    update();
    // The widget keeps the mouse while a button is held, so the release can lie outside it; such a
    // release drops the click.
    const QPoint pos = event->localPos().toPoint();
    if (pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height()) emit sigClicked(id());
    // A slot may have set the pressed state again through setLeftPressed; it must not outlast the
    // release.
    if (m_leftPressed) {
        m_leftPressed = false;
        update();
    }
}

void PUClickeWidget::paintWithStyle() {
    QStyleOptionButton option;
    option.initFrom(this);
    if (m_leftPressed) option.state = QStyle::State_Sunken;
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
}

void PUClickeWidget::paintEvent(QPaintEvent* event) {
    if (!isUseDefaultPaint()) {
        PUWidget::paintEvent(event);
        return;
    }
    paintWithStyle();
}

void PUClickeWidget::enterEvent(QEvent* event) {
    PUWidget::enterEvent(event);
    event->accept();
    emit sigHoverEnter(id());
}

void PUClickeWidget::leaveEvent(QEvent* event) {
    PUWidget::leaveEvent(event);
    event->accept();
    emit sigHoverLeave(id());
}
