#include "ClassroomWindow/Board/NewWriting/Unit/BoardSmoothWritingUnit.h"

namespace Lyn {

BoardSmoothWritingUnit::BoardSmoothWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                                               BoardWritingLayer* layer)
    : BoardAbstractWritingUnit(penWidth, color, unitId, userId, layer) {}

void BoardSmoothWritingUnit::doAddPoints(const QPointF& p1, const QPointF& p2, bool update) {
    if (p1.x() == p2.x() && p1.y() == p2.y()) return;
    if (update) prepareGeometryChange();
    if (m_path.isEmpty()) m_path.moveTo(p1);
    m_path.quadTo(p1, (p1 + p2) / 2);
    if (update) this->update();
}

void BoardSmoothWritingUnit::setPath(const QPainterPath& path) {
    prepareGeometryChange();
    m_path = path;
    limitCache();
}

void BoardSmoothWritingUnit::setPoints(const QList<QPointF>& points) {
    if (points.size() < 2) return;
    prepareGeometryChange();
    m_path = QPainterPath();
    for (int i = 1; i < points.size(); ++i) addPoints(points.at(i - 1), points.at(i), false);
    update();
}

}  // namespace Lyn
