#pragma once

#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"

namespace Lyn {

// A stroke of straight pieces, one subpath per segment (smart-pen strokes and peers' plain strokes);
// the round caps join the pieces on screen.
class BoardPlainWritingUnit : public BoardAbstractWritingUnit {
    Q_OBJECT

public:
    BoardPlainWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                          BoardWritingLayer* layer);

    QPainterPath outline() const override { return m_path; }
    QRectF outlineBounds() const override { return m_bounds; }
    void doAddPoints(const QPointF& p1, const QPointF& p2, bool update) override;

private:
    QPainterPath m_path;
    QRectF m_bounds;
};

}  // namespace Lyn
