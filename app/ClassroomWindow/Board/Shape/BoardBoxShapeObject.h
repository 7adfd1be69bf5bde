#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <memory>

#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"

class QAbstractGraphicsShapeItem;
class QGraphicsEllipseItem;
class QGraphicsLineItem;

namespace Lyn {

class BoardObjectLayer;

// A shape defined by its box (ellipse, rectangle, triangle, diamond), drawn by a backing child item.
// While it is dragged out a 45-degree guide line shows near the diagonal and the far corner snaps to it.
class BoardBoxShapeObject : public BoardShapeObject {
    Q_OBJECT

public:
    explicit BoardBoxShapeObject(BoardObjectLayer* layer);
    ~BoardBoxShapeObject() override;

    QVector<QPointF> getPoints() const override;
    void setPoints(const QVector<QPointF>& points) override;
    QPointF getBorderWidthOffset() const;
    void setBackingItem(QAbstractGraphicsShapeItem* item);
    QAbstractGraphicsShapeItem* getBackingItem() const { return m_backingItem; }
    void prepareBorderPen(const QPen& pen) override;
    QRectF rect() const override;
    void draw(QPainter*) override {}
    QPainterPath shape() const override;
    void normalize();

    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    QGraphicsLineItem* getGuideLine() const { return m_guideLine; }
    QGraphicsEllipseItem* getSnapMarker() const { return m_snapMarker; }

protected:
    virtual void buildShape(const QRectF& rect) = 0;
    BoardBoundingBox* createBoundingBox() override;

private slots:
    void onBoundingBoxResized();
    void onBoundingBoxResizing();

private:
    // Builds the shape on this outline (item coordinates) and keeps it for getPoints.
    void setOutline(const QRectF& rect);

    std::unique_ptr<QPointF> m_startPoint;
    // The outline the drag has spanned so far, in layer units.
    QSizeF m_dragExtent{0, 0};
    QGraphicsLineItem* m_guideLine = nullptr;
    QGraphicsEllipseItem* m_snapMarker = nullptr;
    QAbstractGraphicsShapeItem* m_backingItem = nullptr;
    // The rectangle the shape is built on, pen centred on it; the shape's points are its corners.
    QRectF m_outline;
};

}  // namespace Lyn
