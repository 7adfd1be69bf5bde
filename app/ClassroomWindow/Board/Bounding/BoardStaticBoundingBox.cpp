/*
 * Frames an item with a thin outline that follows its rectangle; as there are no handles, a press
 * cannot start a resize.
 */
#include "ClassroomWindow/Board/Bounding/BoardStaticBoundingBox.h"

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

BoardStaticBoundingBox::BoardStaticBoundingBox(BoardStandardObject* object)
    : BoardBoundingBox(0, object), m_staticObject(object) {
    m_stroker.setWidth(2);
    m_stroker.setCapStyle(Qt::SquareCap);
    m_stroker.setJoinStyle(Qt::MiterJoin);
    setFlag(ItemClipsToShape);
    setFlag(ItemClipsChildrenToShape);
}

QRectF BoardStaticBoundingBox::getBoxRect() const {
    // Read from the item on each call, so no copy can fall out of date.
    return m_staticObject ? m_staticObject->rect() : QRectF(0, 0, 0, 0);
}

QPainterPath BoardStaticBoundingBox::shape() const {
    QPainterPath path;
    path.addRect(getBoxRect());
    return m_stroker.createStroke(path);
}

}  // namespace Lyn
