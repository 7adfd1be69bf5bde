/*
 * Turns presses near a widget's edges into resizes and presses in its title strip into moves. A
 * press is matched against nine rectangles kept in step with the widget's size, and the action
 * found is held in m_action until the release. Mouse moves with no action held only pick the
 * cursor for the zone under the pointer; with one held they also drive the geometry. The release
 * compares the position or size with the one stored at the press and signals if it differs.
 */
#include "Common/ui/ResizableWidget.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <utility>

namespace Lyn {

ResizableWidget::ResizableWidget(int borderMargin, int titlebarHeight, QWidget* parent, const QSize& size,
                                 const QSize& minimumSize, const QSize& maximumSize)
    : QWidget(parent), m_borderMargin(borderMargin), m_titlebarHeight(titlebarHeight) {
    setMouseTracking(true);
    // The widget filters its own events, so eventFilter sees ChildAdded for each child added from
    // here on.
    installEventFilter(this);
    // A negative width or height, as in the default (-1, -1), means not given; zero counts as a
    // real value.
    auto valid = [](const QSize& s) { return s.width() >= 0 && s.height() >= 0; };
    if (valid(size)) resize(size);
    if (valid(minimumSize)) setMinimumSize(minimumSize);
    if (valid(maximumSize)) setMaximumSize(maximumSize);
    // Needed here because Qt holds back the resize event of a hidden widget until it is shown.
    updateZones();
}

// A QRect built from two points includes both corners, hence the -1 terms that keep neighbouring
// zones from sharing pixels. With border 8, title height 30 and size 200 x 100, the top zone
// covers x 8-191, y 0-7 and the title x 8-191, y 8-37, exactly 30 rows.
void ResizableWidget::updateZones() {
    const int w = width();
    const int h = height();
    const int b = m_borderMargin;
    m_top = QRect(QPoint(b, 0), QPoint(w - b - 1, b - 1));
    m_left = QRect(QPoint(0, b), QPoint(b - 1, h - b - 1));
    m_right = QRect(QPoint(w - b, b), QPoint(w - 1, h - b - 1));
    m_bottom = QRect(QPoint(b, h - b), QPoint(w - b - 1, h - 1));
    m_topLeft = QRect(QPoint(0, 0), QPoint(b - 1, b - 1));
    m_topRight = QRect(QPoint(w - b, 0), QPoint(w - 1, b - 1));
    m_bottomLeft = QRect(QPoint(0, h - b), QPoint(b - 1, h - 1));
    m_bottomRight = QRect(QPoint(w - b, h - b), QPoint(w - 1, h - 1));
    m_title = QRect(QPoint(b, b), QPoint(w - b - 1, b - 1 + m_titlebarHeight));
}

ResizableWidget::Action ResizableWidget::getActionFromPoint(const QPoint& p) const {
    const std::pair<const QRect*, Action> zones[] = {
        {&m_top, Top},         {&m_left, Left},         {&m_right, Right},           {&m_bottom, Bottom},
        {&m_topLeft, TopLeft}, {&m_topRight, TopRight}, {&m_bottomLeft, BottomLeft}, {&m_bottomRight, BottomRight},
        {&m_title, Move},
    };
    // The first match wins, which matters only when the widget is so small that zones overlap.
    for (const auto& zone : zones) {
        if (zone.first->contains(p)) return zone.second;
    }
    return None;
}

void ResizableWidget::setCursorFromAction(Action action) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m_resizable) {
        switch (action) {
            case Top:
            case Bottom:
                shape = Qt::SizeVerCursor;
                break;
            case Left:
            case Right:
                shape = Qt::SizeHorCursor;
                break;
            case TopLeft:
            case BottomRight:
                shape = Qt::SizeFDiagCursor;
                break;
            case TopRight:
            case BottomLeft:
                shape = Qt::SizeBDiagCursor;
                break;
            default:
                break;
        }
    }
    setCursor(shape);
}

// The point is in parent coordinates, like geometry(). QRect's edge setters leave the opposite
// edge in place and so change the size, where moveTop or moveLeft would shift the whole rectangle.
void ResizableWidget::setGeometryFromPoint(const QPoint& p) {
    QRect g = geometry();
    switch (m_action) {
        case Top:
            g.setTop(p.y());
            break;
        case Left:
            g.setLeft(p.x());
            break;
        case Right:
            g.setRight(p.x());
            break;
        case Bottom:
            g.setBottom(p.y());
            break;
        case TopLeft:
            g.setTopLeft(p);
            break;
        case TopRight:
            g.setTopRight(p);
            break;
        case BottomLeft:
            g.setBottomLeft(p);
            break;
        case BottomRight:
            g.setBottomRight(p);
            break;
        default:
            return;
    }
    setGeometry(g);
}

bool ResizableWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Filtering the child too brings its own later ChildAdded events here, so widgets nested
        // in it are picked up as well.
        if (child && child->isWidgetType()) child->installEventFilter(this);
    } else if (event->type() == QEvent::Enter && watched != this) {
        // Otherwise a resize cursor set at the border would carry over to a child that has no
        // cursor of its own.
        setCursor(Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void ResizableWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateZones();
}

void ResizableWidget::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const Action action = getActionFromPoint(event->localPos().toPoint());
    // The two permissions are checked only at the press, so clearing one in mid-drag does not stop
    // that drag.
    if (action == None || (action == Move && m_movable) || (isResizeAction(action) && m_resizable)) {
        m_action = action;
    }
    if (m_action == Move) {
        const QPoint global = event->screenPos().toPoint();
        // With the left edge at 100 and the pointer at 340 the offset is -240; a move to 360 then
        // puts the edge at 120, so the grabbed spot stays under the pointer.
        m_dragOffset = QPoint(geometry().left() - global.x(), geometry().top() - global.y());
        m_pressPos = pos();
    } else if (isResizeAction(m_action)) {
        m_pressSize = size();
    }
}

void ResizableWidget::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint local = event->localPos().toPoint();
    // During a drag the held action decides the cursor, since the pointer may run outside its
    // zone.
    setCursorFromAction(m_action == None ? getActionFromPoint(local) : m_action);
    if (m_action == Move) {
        move(event->screenPos().toPoint() + m_dragOffset);
    } else if (isResizeAction(m_action)) {
        setGeometryFromPoint(mapToParent(local));
    }
}

void ResizableWidget::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (m_action == Move) {
        // The signals go out before m_action is cleared, so a directly connected slot still sees
        // isMoving() or isResizing() as true.
        if (pos() != m_pressPos) emit moved();
        m_pressPos = QPoint();
        m_dragOffset = QPoint();
    } else if (isResizeAction(m_action)) {
        if (size() != m_pressSize) emit resized();
        m_pressSize = QSize(-1, -1);
    }
    m_action = None;
}

}  // namespace Lyn
