#pragma once

#include "ClassroomWindow/Board/Shape/BoardBoxShapeObject.h"

class QGraphicsEllipseItem;

namespace Lyn {

// An ellipse inscribed in its box.
class BoardCircleShapeObject : public BoardBoxShapeObject {
    Q_OBJECT

public:
    explicit BoardCircleShapeObject(BoardObjectLayer* layer);

protected:
    void buildShape(const QRectF& rect) override;

private:
    QGraphicsEllipseItem* m_item = nullptr;
};

}  // namespace Lyn
