/*
 * Tracks a row drag through the mouse events of a table's viewport. A left press on a movable
 * index remembers it and prepares the frame, moves carry the frame along, and a release passes the
 * target to the derived class and ends the drag. m_pressedIndex links these steps: while it is
 * invalid, moves and releases start nothing.
 */
#include "Common/ui/TableDragDelegate.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

namespace Lyn {

namespace {

QPoint positionOf(const QMouseEvent* event) { return event->localPos().toPoint(); }

}  // namespace

TableDragDelegate::TableDragDelegate(QTableView* view)
    : QObject(view), m_view(view), m_viewport(view ? view->viewport() : nullptr) {
    connect(view, &QAbstractItemView::entered, this, &TableDragDelegate::procMouseEntered);
}

bool TableDragDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (m_view && watched == m_viewport) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                procMousePressEvent(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseButtonRelease:
                procMouseReleaseEvent(static_cast<QMouseEvent*>(event));
                break;
            case QEvent::MouseMove:
                procMouseMoveEvent(static_cast<QMouseEvent*>(event));
                break;
            default:
                break;
        }
    }
    // The view keeps every event: it still selects, scrolls and hovers as usual.
    return false;
}

bool TableDragDelegate::isValidMove(const QPoint& pos) const {
    // One axis is enough, and the limit itself does not count: after a press at (100, 100), (105,
    // 105) is no drag yet but (106, 100) is.
    return qAbs(pos.x() - m_pressPoint.x()) > kDragThresholdPx || qAbs(pos.y() - m_pressPoint.y()) > kDragThresholdPx;
}

void TableDragDelegate::procMouseEntered(QModelIndex index) {
    if (m_displayFrame) updateDisplayFrame(index);
}

void TableDragDelegate::procMousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = positionOf(event);
    const QModelIndex index = m_view->indexAt(pos);
    // A press on empty space gives an invalid index, which reaches canMove unfiltered, so
    // overrides must cope with it.
    if (!canMove(index)) return;
    m_pressedIndex = index;
    if (m_pressedIndex.isValid()) {
        if (!m_displayFrame) createDisplayFrame();
        setDisplayFrame();
    }
    m_pressPoint = pos;
}

void TableDragDelegate::procMouseMoveEvent(QMouseEvent* event) {
    // An exact match: the frame stops following while a second button is held too.
    if (event->buttons() != Qt::LeftButton || !m_pressedIndex.isValid() || !m_displayFrame) return;
    const QPoint pos = positionOf(event);
    if (m_displayFrame->isHidden() && isValidMove(pos)) m_displayFrame->show();
    m_displayFrame->move(pos);
}

void TableDragDelegate::procMouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex target = m_view->indexAt(positionOf(event));
    // Must run before m_pressedIndex is cleared, so that the handler can still read the source
    // index.
    if (target.isValid() && m_pressedIndex.isValid() && target != m_pressedIndex) onMouseRelease(target);
    if (m_displayFrame) m_displayFrame->hide();
    m_pressedIndex = QModelIndex();
}

}  // namespace Lyn
