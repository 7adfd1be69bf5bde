/*
 * Turns the vertexes a subclass computes from its box into a polygon child item, registered as the
 * backing item.
 */
#include "ClassroomWindow/Board/Shape/BoardPolygonShapeObject.h"

#include <QGraphicsPolygonItem>

namespace Lyn {

BoardPolygonShapeObject::BoardPolygonShapeObject(BoardObjectLayer* layer)
    : BoardBoxShapeObject(layer), m_item(new QGraphicsPolygonItem(this)) {
    setBackingItem(m_item);
}

void BoardPolygonShapeObject::buildShape(const QRectF& rect) { m_item->setPolygon(buildShapeVertexes(rect)); }

}  // namespace Lyn
