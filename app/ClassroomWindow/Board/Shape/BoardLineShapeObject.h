/*
 * Declares the straight-line shape, whose geometry lives in a child line item rather than in
 * fields of its own. The two stored points serve just the drag that creates the line; afterwards
 * the reported points are the item position plus the child's local ends.
 */
#pragma once

#include <QLineF>
#include <QPainterPath>

#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"

class QGraphicsLineItem;

namespace Lyn {

class BoardObjectLayer;

// A straight line between two points, drawn by a child line item.
class BoardLineShapeObject : public BoardShapeObject {
    Q_OBJECT

public:
    explicit BoardLineShapeObject(BoardObjectLayer* layer);

    virtual QLineF getLine() const;
    virtual QPointF getEndPoint() const;
    virtual QPointF getStartPoint() const;
    virtual int getBoundingWidth() const;
    virtual void buildLine(const QLineF& line);
    QPainterPath shape() const override;

    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    QVector<QPointF> getPoints() const override;
    void setPoints(const QVector<QPointF>& points) override;
    void prepareBorderPen(const QPen& pen) override;
    QRectF rect() const override;
    void draw(QPainter*) override {}

protected:
    BoardBoundingBox* createBoundingBox() override;
    QGraphicsLineItem* getLineItem() const { return m_lineItem; }

private slots:
    void onBoundingBoxResized();
    void onBoundingBoxResizing();

private:
    // (-1,-1) means no drag is under way, and moves or a release are then ignored.
    QPointF m_startPoint{-1, -1};
    QPointF m_endPoint{-1, -1};
    // Child of this item, which deletes it.
    QGraphicsLineItem* m_lineItem = nullptr;
};

}  // namespace Lyn
