/*
 * Declares the box shape whose child rectangle item takes the box unchanged, with dragging and
 * points left to the base.
 */
#pragma once

#include "ClassroomWindow/Board/Shape/BoardBoxShapeObject.h"

class QGraphicsRectItem;

namespace Lyn {

// A rectangle.
class BoardRectangleShapeObject : public BoardBoxShapeObject {
    Q_OBJECT

public:
    explicit BoardRectangleShapeObject(BoardObjectLayer* layer);

protected:
    void buildShape(const QRectF& rect) override;

private:
    QGraphicsRectItem* m_item = nullptr;
};

}  // namespace Lyn
