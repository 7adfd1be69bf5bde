#pragma once

class QGraphicsSceneMouseEvent;

namespace Lyn {

// Whatever takes the mouse moves and the release of a press the board scene routed to it.
class IBoardMouseEventHandler {
public:
    virtual void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) = 0;
    virtual void handleMousePressEvent(QGraphicsSceneMouseEvent* event) = 0;
    virtual void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) = 0;

protected:
    // Never deleted through the interface: the handlers are graphics items owned by their layer.
    ~IBoardMouseEventHandler() = default;
};

}  // namespace Lyn
