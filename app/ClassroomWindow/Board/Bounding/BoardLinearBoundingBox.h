/*
 * Declares a box whose frame, pointer area and handles all come from one cached line, so the paths
 * must be rebuilt whenever that line changes.
 */
#pragma once

#include <QLineF>
#include <QPainterPathStroker>

#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"

namespace Lyn {

class BoardLineShapeObject;

// The box of lines and arrows: a band along the line with a handle on each end.
class BoardLinearBoundingBox : public BoardBoundingBox {
    Q_OBJECT

public:
    explicit BoardLinearBoundingBox(BoardLineShapeObject* object);

    QLineF getLine() const { return m_line; }
    void create() override;
    void synchronize() override;
    QRectF getBoxRect() const override { return m_boxPath.boundingRect(); }
    QPainterPath getBoxPath() const override { return m_boxPath; }
    // Painting and pointer input are clipped to this path, not to getBoxPath().
    QPainterPath shape() const override { return m_shapePath; }

protected:
    void buildControlPoints(QVector<QRectF>& points) override;
    void hoverControlPoint(int index) override;
    void adjustControlPoint(int index, const QPointF& itemPoint) override;

private:
    void takeLine();
    void buildPath();

    QPainterPath m_boxPath;
    QPainterPath m_shapePath;
    QPainterPathStroker m_boxStroker;
    QPainterPathStroker m_shapeStroker;
    // In the item's coordinates; after a drag step its smallest x and y are 0.
    QLineF m_line{0, 0, 0, 0};
    QPointer<BoardLineShapeObject> m_lineObject;
};

}  // namespace Lyn
