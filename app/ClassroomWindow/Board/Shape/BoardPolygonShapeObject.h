#pragma once

#include <QPolygonF>

#include "ClassroomWindow/Board/Shape/BoardBoxShapeObject.h"

class QGraphicsPolygonItem;

namespace Lyn {

// A polygon whose vertices follow from its box.
class BoardPolygonShapeObject : public BoardBoxShapeObject {
    Q_OBJECT

public:
    explicit BoardPolygonShapeObject(BoardObjectLayer* layer);

    virtual QPolygonF buildShapeVertexes(const QRectF& rect) const = 0;

protected:
    void buildShape(const QRectF& rect) override;

private:
    QGraphicsPolygonItem* m_item = nullptr;
};

}  // namespace Lyn
