/*
 * Draws the box shape as an ellipse child item, registered as the backing item and resized through
 * buildShape.
 */
#include "ClassroomWindow/Board/Shape/BoardCircleShapeObject.h"

#include <QGraphicsEllipseItem>

namespace Lyn {

BoardCircleShapeObject::BoardCircleShapeObject(BoardObjectLayer* layer)
    : BoardBoxShapeObject(layer), m_item(new QGraphicsEllipseItem(this)) {
    setBackingItem(m_item);
}

void BoardCircleShapeObject::buildShape(const QRectF& rect) { m_item->setRect(rect); }

}  // namespace Lyn
