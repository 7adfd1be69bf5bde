#pragma once

#include <QPainterPathStroker>

#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"

namespace Lyn {

// The box of pictures, stickers and the player (4 corner handles) and of box shapes (also the 4 side
// middles). Corners keep the aspect ratio and anchor the opposite corner; no side ends below the
// minimum length.
class BoardRectangularBoundingBox : public BoardBoundingBox {
    Q_OBJECT

public:
    enum ControlPointCount { FourControlPoints = 4, EightControlPoints = 8 };

    BoardRectangularBoundingBox(ControlPointCount count, BoardStandardObject* object);

    // The item's rectangle (during and after a drag: its new one).
    QRectF getRect() const;
    double getRatio() const { return m_ratio; }
    void setMinimumLength(double length) { m_minimumLength = length; }

    void synchronize() override;
    QRectF getBoxRect() const override { return m_boxRect; }
    QPainterPath getBoxPath() const override;
    QPainterPath shape() const override;

protected:
    void buildControlPoints(QVector<QRectF>& points) override;
    void hoverControlPoint(int index) override;
    void adjustControlPoint(int index, const QPointF& itemPoint) override;

private:
    void takeItemRect();

    QRectF m_boxRect;
    double m_ratio = 1.0;
    double m_minimumLength = 50;
    QPainterPathStroker m_stroker;
    QPointer<BoardStandardObject> m_rectObject;
};

}  // namespace Lyn
