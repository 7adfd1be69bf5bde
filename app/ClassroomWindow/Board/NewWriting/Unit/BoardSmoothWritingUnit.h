#pragma once

#include <QList>
#include <QVector>

#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"

namespace Lyn {

// A stroke of quadratic pieces through the midpoints of its segments (mouse strokes and peers'
// smooth strokes): it ends at the midpoint of its last segment. Its bounds follow every segment; the
// path itself takes the curves when it is first asked for (drawn, hit, read), so strokes that are
// never shown (a joined class's other pages) never build theirs.
class BoardSmoothWritingUnit : public BoardAbstractWritingUnit {
    Q_OBJECT

public:
    BoardSmoothWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                           BoardWritingLayer* layer);

    QPainterPath outline() const override;
    QRectF outlineBounds() const override { return m_bounds; }
    void doAddPoints(const QPointF& p1, const QPointF& p2, bool update) override;

    void setPath(const QPainterPath& path);
    // Rebuilds the outline from scene points (the canvas's finished stroke); one point changes nothing.
    void setPoints(const QList<QPointF>& points);

private:
    // Puts the waiting curves into the path, in order, as they would have gone in one by one.
    void buildPath() const;

    // A quadratic curve from wherever the path stands.
    struct Curve {
        QPointF control;
        QPointF end;
    };

    mutable QPainterPath m_path;
    // Curves not in the path yet, each one the path takes.
    mutable QVector<Curve> m_waiting;
    // The path as it stands once the waiting curves are in: empty (nothing or a start point alone), and
    // its current point, where the next curve starts.
    bool m_pathEmpty = true;
    QPointF m_pathEnd;
    QRectF m_bounds;
};

}  // namespace Lyn
