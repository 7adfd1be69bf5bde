/*
 * Lets the left button drag a frame inside its parent. A press records the start, each move
 * applies the mouse delta after offsetForBound() has filtered it, and release or leave ends the
 * drag through finishDrag(). A negative m_eventedBound means there is no dividing line, so no line
 * events are raised.
 */
#include "Common/Camera/MoveableWidget.h"

#include <QMouseEvent>

namespace Lyn {

MoveableWidget::MoveableWidget(QWidget* parent) : QFrame(parent) {}

bool MoveableWidget::isAboveBound() const { return m_eventedBound < 0 || m_eventedBound >= y(); }

// A step that would cross an edge is dropped on that axis, not shortened: at x 3, a delta of -5
// leaves x at 3. Only the size of m_boundRect counts, and an empty one sets no limit.
QPoint MoveableWidget::offsetForBound(const QPoint& delta) const {
    const int bw = m_boundRect.width();
    const int bh = m_boundRect.height();
    if (bw <= 0 || bh <= 0) return delta;
    int dx = x() + delta.x() < 0 ? 0 : delta.x();
    int dy = (y() + delta.y() < 0 && m_yBoundCheck) ? 0 : delta.y();
    if (x() + delta.x() >= bw - width()) dx = 0;
    if (y() + delta.y() >= bh - height()) dy = 0;
    return QPoint(dx, dy);
}

void MoveableWidget::onMoveIn() {}

void MoveableWidget::onMoveOut() {}

void MoveableWidget::setYBoundCheckEnabled(bool enabled) { m_yBoundCheck = enabled; }

bool MoveableWidget::isMoveable(const QPoint&) { return true; }

void MoveableWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_movable || !(event->buttons() & Qt::LeftButton)) return;
    if (event->button() == Qt::LeftButton) {
        m_lastMousePos = event->screenPos().toPoint();
        m_pressPos = pos();
    }
    QWidget::mousePressEvent(event);
}

void MoveableWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_movable || !(event->buttons() & Qt::LeftButton)) return;
    if (!isMoveable(event->localPos().toPoint())) return;
    m_dragging = true;
    const QPoint screen = event->screenPos().toPoint();
    const QPoint delta = screen - m_lastMousePos;
    m_lastMousePos = screen;
    const QPoint target = pos() + offsetForBound(delta);
    move(target);
    if (m_eventedBound >= 0 && m_eventMode == EventsOn) {
        // Emitted on each move past the line, not just on the crossing; a purely sideways move
        // counts as upward.
        if (delta.y() > 0 && target.y() > m_eventedBound) emit moveToBoudingLower();
        if (delta.y() <= 0 && target.y() <= m_eventedBound) emit moveToBoudingUpper();
    }
    QWidget::mouseMoveEvent(event);
}

void MoveableWidget::finishDrag() {
    // A press and release in place is a click, not a drop.
    if (m_eventedBound >= 0 && m_eventMode == EventsOn && m_pressPos != pos()) {
        if (m_eventedBound < y()) {
            onMoveOut();
        } else {
            onMoveIn();
        }
    }
    emit moved(pos());
}

void MoveableWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_movable && m_dragging) finishDrag();
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MoveableWidget::leaveEvent(QEvent* event) {
    if (m_dragging) finishDrag();
    // Cleared so that a later release does not finish the same drag twice.
    m_dragging = false;
    QWidget::leaveEvent(event);
}

}  // namespace Lyn
