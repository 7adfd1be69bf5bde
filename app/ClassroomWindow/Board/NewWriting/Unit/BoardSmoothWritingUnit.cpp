#include "ClassroomWindow/Board/NewWriting/Unit/BoardSmoothWritingUnit.h"

#include <algorithm>

namespace Lyn {

namespace {

// The exact bounds of a quadratic piece: its ends and, per axis, the turning point inside it.
QRectF quadBounds(const QPointF& a, const QPointF& c, const QPointF& e) {
    double left = std::min(a.x(), e.x()), right = std::max(a.x(), e.x());
    double top = std::min(a.y(), e.y()), bottom = std::max(a.y(), e.y());
    auto extreme = [](double p0, double p1, double p2, double& low, double& high) {
        const double d = p0 - 2 * p1 + p2;
        if (d == 0) return;
        const double t = (p0 - p1) / d;
        if (t <= 0 || t >= 1) return;
        const double v = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
        low = std::min(low, v);
        high = std::max(high, v);
    };
    extreme(a.x(), c.x(), e.x(), left, right);
    extreme(a.y(), c.y(), e.y(), top, bottom);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF unite(const QRectF& bounds, const QRectF& piece) {
    if (bounds.isNull()) return piece;
    if (piece.isNull()) return bounds;
    return bounds.united(piece);
}

}  // namespace

BoardSmoothWritingUnit::BoardSmoothWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                                               BoardWritingLayer* layer)
    : BoardAbstractWritingUnit(penWidth, color, unitId, userId, layer) {}

void BoardSmoothWritingUnit::doAddPoints(const QPointF& p1, const QPointF& p2, bool update) {
    if (p1.x() == p2.x() && p1.y() == p2.y()) return;
    if (update) prepareGeometryChange();
    if (m_path.isEmpty()) {
        m_path.moveTo(p1);
        m_bounds = QRectF();
    }
    const QPointF start = m_path.currentPosition();
    const QPointF end = (p1 + p2) / 2;
    m_path.quadTo(p1, end);
    m_bounds = unite(m_bounds, quadBounds(start, p1, end));
    if (update) this->update();
}

void BoardSmoothWritingUnit::setPath(const QPainterPath& path) {
    prepareGeometryChange();
    m_path = path;
    m_bounds = path.boundingRect();
    limitCache();
}

void BoardSmoothWritingUnit::setPoints(const QList<QPointF>& points) {
    if (points.size() < 2) return;
    prepareGeometryChange();
    m_path = QPainterPath();
    m_bounds = QRectF();
    for (int i = 1; i < points.size(); ++i) addPoints(points.at(i - 1), points.at(i), false);
    update();
}

}  // namespace Lyn
