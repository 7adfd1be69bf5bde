#pragma once

class QGraphicsSceneMouseEvent;

namespace Lyn {

// Clamps the event's scene position and last scene position into the visible part of its view, 10
// in from each edge, so a drag that leaves the view keeps reporting the border. Returns the event.
QGraphicsSceneMouseEvent* trimMouseEvent(QGraphicsSceneMouseEvent* event);

}  // namespace Lyn
