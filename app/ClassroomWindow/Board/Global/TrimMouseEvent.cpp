/*
 * Works out the visible part of the scene from the view's scroll values and size, then moves the
 * event's points into it. Scroll values are taken as scene coordinates, which fits an unscaled
 * view whose scene starts at 0, 0.
 */
#include "ClassroomWindow/Board/Global/TrimMouseEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace Lyn {

namespace {
constexpr double kTrimMargin = 10;

// When right is below left, as in a view narrower than two margins, right wins; std::clamp would
// be undefined there.
QPointF clamp(const QPointF& point, double left, double top, double right, double bottom) {
    // Raised to the left and top edges first, then lowered to the right and bottom ones.
    const double x = std::min(std::max(point.x(), left), right);
    const double y = std::min(std::max(point.y(), top), bottom);
    return QPointF(x, y);
}
}  // namespace

QGraphicsSceneMouseEvent* trimMouseEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return event;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    QWidget* widget = event->widget();
    // Scene events carry the viewport as their widget, so the view is its parent.
    auto* view = widget ? qobject_cast<QGraphicsView*>(widget->parentWidget()) : nullptr;
    if (view) {
        const QScrollBar* horizontal = view->horizontalScrollBar();
        const QScrollBar* vertical = view->verticalScrollBar();
        left = (horizontal ? horizontal->value() : 0) + kTrimMargin;
        top = (vertical ? vertical->value() : 0) + kTrimMargin;
        // Scrolled to 200 in a view 800 wide, left is 210 and right 990.
        right = left + view->width() - 2 * kTrimMargin;
        bottom = top + view->height() - 2 * kTrimMargin;
    }
    event->setScenePos(clamp(event->scenePos(), left, top, right, bottom));
    event->setLastScenePos(clamp(event->lastScenePos(), left, top, right, bottom));
    return event;
}

}  // namespace Lyn
