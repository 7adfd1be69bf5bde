/*
 * Supplies the polygon base with an apex and two bottom corners.
 */
#include "ClassroomWindow/Board/Shape/BoardTriangleShapeObject.h"

namespace Lyn {

BoardTriangleShapeObject::BoardTriangleShapeObject(BoardObjectLayer* layer) : BoardPolygonShapeObject(layer) {}

// A box at (0,0) sized 40 by 20 gives (20,0), (0,20), (40,20).
QPolygonF BoardTriangleShapeObject::buildShapeVertexes(const QRectF& rect) const {
    return QPolygonF({QPointF(rect.x() + rect.width() / 2, rect.y()), QPointF(rect.x(), rect.y() + rect.height()),
                      QPointF(rect.x() + rect.width(), rect.y() + rect.height())});
}

}  // namespace Lyn
