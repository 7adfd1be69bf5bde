#pragma once

#include <QPainterPathStroker>

#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"

namespace Lyn {

// A frame without handles (text boxes, audio and video items); only its 2-unit outline takes the pointer.
class BoardStaticBoundingBox : public BoardBoundingBox {
    Q_OBJECT

public:
    explicit BoardStaticBoundingBox(BoardStandardObject* object);

    QRectF getBoxRect() const override;
    QPainterPath getBoxPath() const override { return QPainterPath(); }
    QPainterPath shape() const override;

protected:
    void buildControlPoints(QVector<QRectF>&) override {}
    void hoverControlPoint(int) override {}
    void adjustControlPoint(int, const QPointF&) override {}

private:
    QPainterPathStroker m_stroker;
    QPointer<BoardStandardObject> m_staticObject;
};

}  // namespace Lyn
