/*
 * Declares a box that keeps only the stroked paths and asks the item for its vertices each time it
 * builds them or places the handles.
 */
#pragma once

#include <QPainterPathStroker>

#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"

namespace Lyn {

class BoardPolylineShapeObject;

// The box of polylines: a band along the outline with a handle on each vertex.
class BoardPolylineBoundingBox : public BoardBoundingBox {
    Q_OBJECT

public:
    explicit BoardPolylineBoundingBox(BoardPolylineShapeObject* object);

    void create() override;
    void synchronize() override;
    QRectF getBoxRect() const override { return m_boxPath.boundingRect(); }
    QPainterPath getBoxPath() const override { return m_boxPath; }
    QPainterPath shape() const override { return m_shapePath; }

protected:
    void buildControlPoints(QVector<QRectF>& points) override;
    void hoverControlPoint(int index) override;
    void adjustControlPoint(int index, const QPointF& itemPoint) override;

private:
    void buildOutlinePath();

    QPainterPath m_boxPath;
    // Stroked 2 units wider than m_boxPath, so that clipping to shape() does not cut the band at
    // its edge.
    QPainterPath m_shapePath;
    QPainterPathStroker m_boxStroker;
    QPainterPathStroker m_shapeStroker;
    QPointer<BoardPolylineShapeObject> m_polylineObject;
};

}  // namespace Lyn
