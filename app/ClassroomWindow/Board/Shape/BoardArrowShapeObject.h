#pragma once

#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"

class QGraphicsPolygonItem;

namespace Lyn {

// A line with an equilateral head at its tip; the shaft stops at the middle of the head's base.
class BoardArrowShapeObject : public BoardLineShapeObject {
    Q_OBJECT

public:
    explicit BoardArrowShapeObject(BoardObjectLayer* layer);

    void setBorderProperties(int width, int style, const QColor& color) override;
    QLineF getLine() const override { return m_line; }
    QPointF getEndPoint() const override { return m_line.p2(); }
    QPointF getStartPoint() const override { return m_line.p1(); }
    int getBoundingWidth() const override;
    void buildLine(const QLineF& line) override;

    int getHeadSize() const { return m_headSize; }
    QGraphicsPolygonItem* getHeadItem() const { return m_headItem; }

private:
    int m_headSize = 10;
    QLineF m_line;
    QGraphicsPolygonItem* m_headItem = nullptr;
};

}  // namespace Lyn
