#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"

namespace Lyn {

class BoardObjectLayer;

// An open or closed polyline of any number of vertices; it draws itself. Its polygon is kept in item
// coordinates with its bounding rectangle starting at the item's origin.
class BoardPolylineShapeObject : public BoardShapeObject {
    Q_OBJECT

public:
    BoardPolylineShapeObject(bool closed, BoardObjectLayer* layer);

    bool isClosed() const { return m_closed; }
    int getVertexCount() const { return m_polygon.size(); }
    int getBoundingWidth() const;
    QPolygonF getPolygon() const { return m_polygon; }
    void adjustVertex(int index, const QPointF& point);

    QVector<QPointF> getPoints() const override;
    void setPoints(const QVector<QPointF>& points) override;
    void prepareBorderPen(const QPen& pen) override { m_pen = pen; }
    void draw(QPainter* painter) override;
    QRectF rect() const override;
    QPainterPath shape() const override;

    // Polylines are built whole; they are never dragged out.
    void handleMouseMoveEvent(QGraphicsSceneMouseEvent*) override {}
    void handleMousePressEvent(QGraphicsSceneMouseEvent*) override {}
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

protected:
    BoardBoundingBox* createBoundingBox() override;

private:
    const bool m_closed;
    QPen m_pen;
    QPolygonF m_polygon;
};

}  // namespace Lyn
