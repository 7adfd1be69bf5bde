/*
 * Supplies the polygon base with the four side midpoints of its box.
 */
#include "ClassroomWindow/Board/Shape/BoardDiamondShapeObject.h"

namespace Lyn {

BoardDiamondShapeObject::BoardDiamondShapeObject(BoardObjectLayer* layer) : BoardPolygonShapeObject(layer) {}

// A box at (0,0) sized 40 by 20 gives (20,0), (40,10), (20,20), (0,10).
QPolygonF BoardDiamondShapeObject::buildShapeVertexes(const QRectF& rect) const {
    return QPolygonF({QPointF(rect.x() + rect.width() / 2, rect.y()),
                      QPointF(rect.x() + rect.width(), rect.y() + rect.height() / 2),
                      QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height()),
                      QPointF(rect.x(), rect.y() + rect.height() / 2)});
}

}  // namespace Lyn
