/*
 * Draws the box shape as a rectangle child item, registered as the backing item and resized
 * through buildShape.
 */
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"

#include <QGraphicsRectItem>

namespace Lyn {

BoardRectangleShapeObject::BoardRectangleShapeObject(BoardObjectLayer* layer)
    : BoardBoxShapeObject(layer), m_item(new QGraphicsRectItem(this)) {
    setBackingItem(m_item);
}

void BoardRectangleShapeObject::buildShape(const QRectF& rect) { m_item->setRect(rect); }

}  // namespace Lyn
