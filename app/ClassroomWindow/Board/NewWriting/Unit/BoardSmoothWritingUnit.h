#pragma once

#include <QList>

#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"

namespace Lyn {

// A stroke of quadratic pieces through the midpoints of its segments (mouse strokes and peers'
// smooth strokes): it ends at the midpoint of its last segment.
class BoardSmoothWritingUnit : public BoardAbstractWritingUnit {
    Q_OBJECT

public:
    BoardSmoothWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                           BoardWritingLayer* layer);

    QPainterPath outline() const override { return m_path; }
    QRectF outlineBounds() const override { return m_bounds; }
    void doAddPoints(const QPointF& p1, const QPointF& p2, bool update) override;

    void setPath(const QPainterPath& path);
    // Rebuilds the outline from scene points (the canvas's finished stroke); one point changes nothing.
    void setPoints(const QList<QPointF>& points);

private:
    QPainterPath m_path;
    QRectF m_bounds;
};

}  // namespace Lyn
