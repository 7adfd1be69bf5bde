#pragma once

#include "ClassroomWindow/Board/Shape/BoardPolygonShapeObject.h"

namespace Lyn {

// A diamond touching the middles of its box's sides.
class BoardDiamondShapeObject : public BoardPolygonShapeObject {
    Q_OBJECT

public:
    explicit BoardDiamondShapeObject(BoardObjectLayer* layer);
    QPolygonF buildShapeVertexes(const QRectF& rect) const override;
};

}  // namespace Lyn
