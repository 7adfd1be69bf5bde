#include "ClassroomWindow/Board/NewWriting/Unit/BoardSmoothWritingUnit.h"

#include <algorithm>
#include <cmath>

namespace Lyn {

namespace {

// Room made for the waiting curves when the first one comes (strokes run to tens of segments).
constexpr int kFirstCurves = 16;

// The exact bounds of a quadratic piece: its ends and, per axis, the turning point inside it.
QRectF quadBounds(const QPointF& a, const QPointF& c, const QPointF& e) {
    double left = std::min(a.x(), e.x()), right = std::max(a.x(), e.x());
    double top = std::min(a.y(), e.y()), bottom = std::max(a.y(), e.y());
    auto extreme = [](double p0, double p1, double p2, double& low, double& high) {
        // The curve turns inside only where the control value lies beyond both ends.
        if (p1 >= low && p1 <= high) return;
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

// QRectF::united of two upright rectangles, inline: it runs for every segment.
QRectF unite(const QRectF& bounds, const QRectF& more) {
    if (bounds.isNull()) return more;
    if (more.isNull()) return bounds;
    const double left = std::min(bounds.x(), more.x());
    const double right = std::max(bounds.x() + bounds.width(), more.x() + more.width());
    const double top = std::min(bounds.y(), more.y());
    const double bottom = std::max(bounds.y() + bounds.height(), more.y() + more.height());
    return QRectF(left, top, right - left, bottom - top);
}

bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Whether QPainterPath::quadTo from `start` adds a curve: it ignores points that are no numbers and a
// curve that stays on its point.
bool addsCurve(const QPointF& start, const QPointF& control, const QPointF& end) {
    return finite(control) && finite(end) && !(start == control && control == end);
}

// QPainterPath::quadTo from a known current point. Qt keeps a quadratic curve as the cubic one of the
// same shape; adding that cubic directly spares quadTo's second look-up of the current point, and the
// path gets the same elements. What quadTo ignores still goes through it.
void addQuad(QPainterPath& path, const QPointF& start, const QPointF& control, const QPointF& end) {
    if (!finite(control) || !finite(end)) {
        path.quadTo(control, end);
        return;
    }
    if (start == control && control == end) return;
    path.cubicTo(QPointF((start.x() + 2 * control.x()) / 3, (start.y() + 2 * control.y()) / 3),
                 QPointF((end.x() + 2 * control.x()) / 3, (end.y() + 2 * control.y()) / 3), end);
}

}  // namespace

BoardSmoothWritingUnit::BoardSmoothWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                                               BoardWritingLayer* layer)
    : BoardAbstractWritingUnit(penWidth, color, unitId, userId, layer) {}

QPainterPath BoardSmoothWritingUnit::outline() const {
    buildPath();
    return m_path;
}

void BoardSmoothWritingUnit::buildPath() const {
    if (m_waiting.isEmpty()) return;
    // Room for all of them at once: a curve is three elements.
    m_path.reserve(m_path.elementCount() + 3 * m_waiting.size());
    for (const Curve& curve : qAsConst(m_waiting)) addQuad(m_path, m_path.currentPosition(), curve.control, curve.end);
    m_waiting = QVector<Curve>();
}

void BoardSmoothWritingUnit::doAddPoints(const QPointF& p1, const QPointF& p2, bool update) {
    if (p1.x() == p2.x() && p1.y() == p2.y()) return;
    if (update) prepareOutlineChange();
    if (m_pathEmpty) {
        // Nothing waits while the path is empty: the start point goes in at once.
        m_path.moveTo(p1);
        m_pathEnd = p1;
        m_bounds = QRectF();
    }
    // The curve towards the segment's midpoint, from where the path stands.
    const QPointF start = m_pathEnd;
    const QPointF end = (p1 + p2) / 2;
    if (addsCurve(start, p1, end)) {
        if (m_waiting.isEmpty()) m_waiting.reserve(kFirstCurves);
        m_waiting.append(Curve{p1, end});
        m_pathEmpty = false;
        m_pathEnd = end;
    }
    m_bounds = unite(m_bounds, quadBounds(start, p1, end));
    if (update) changed();
}

void BoardSmoothWritingUnit::setPath(const QPainterPath& path) {
    prepareGeometryChange();
    m_path = path;
    m_waiting = QVector<Curve>();
    m_pathEmpty = path.isEmpty();
    m_pathEnd = path.currentPosition();
    m_bounds = path.boundingRect();
    limitCache();
    changed();
}

void BoardSmoothWritingUnit::setPoints(const QList<QPointF>& points) {
    if (points.size() < 2) return;
    prepareGeometryChange();
    m_path = QPainterPath();
    m_waiting = QVector<Curve>();
    m_pathEmpty = true;
    m_pathEnd = QPointF();
    m_bounds = QRectF();
    for (int i = 1; i < points.size(); ++i) addPoints(points.at(i - 1), points.at(i), false);
    changed();
}

}  // namespace Lyn
