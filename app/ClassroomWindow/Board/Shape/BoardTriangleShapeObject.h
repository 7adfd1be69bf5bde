#pragma once

#include "ClassroomWindow/Board/Shape/BoardPolygonShapeObject.h"

namespace Lyn {

// A triangle standing on the bottom of its box, its apex at the middle of the top.
class BoardTriangleShapeObject : public BoardPolygonShapeObject {
    Q_OBJECT

public:
    explicit BoardTriangleShapeObject(BoardObjectLayer* layer);
    QPolygonF buildShapeVertexes(const QRectF& rect) const override;
};

}  // namespace Lyn
