/*
 * Paints a polyline or polygon directly, without a child item. Its vertices are stored relative to
 * the top left of their bounding rectangle, and pos() holds the rest, so setting points and moving
 * one vertex both end by shifting the polygon back to the origin.
 */
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"

#include <QPainter>

#include "ClassroomWindow/Board/Bounding/BoardPolylineBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"

namespace Lyn {

namespace {
constexpr int kBoundingMargin = 20;
}  // namespace

BoardPolylineShapeObject::BoardPolylineShapeObject(bool closed, BoardObjectLayer* layer)
    : BoardShapeObject(layer), m_closed(closed), m_pen(getBorderPen()) {}

int BoardPolylineShapeObject::getBoundingWidth() const { return getBorderWidth() + kBoundingMargin; }

// The point is in item coordinates. With vertices (0,0) and (10,10), moving the first to (-5,3)
// shifts pos() by (-5,3) and leaves (0,0) and (15,7), so the other vertex stays put on the board.
void BoardPolylineShapeObject::adjustVertex(int index, const QPointF& point) {
    prepareGeometryChange();
    if (index < 0 || index >= m_polygon.size()) return;
    m_polygon[index] = point;
    const QPointF t = m_polygon.boundingRect().topLeft();
    setPos(pos() + t);
    m_polygon.translate(-t);
    update();
}

QVector<QPointF> BoardPolylineShapeObject::getPoints() const { return m_polygon.translated(pos()); }

void BoardPolylineShapeObject::setPoints(const QVector<QPointF>& points) {
    if (!arePointsUsable(points)) return;
    m_polygon = QPolygonF(points);
    prepareGeometryChange();
    const QPointF t = m_polygon.boundingRect().topLeft();
    setPos(t);
    m_polygon.translate(-t);
    // An existing box is brought into line with the new polygon; the first call builds one.
    if (BoardBoundingBox* box = getBoundingBox()) {
        box->synchronize();
    } else {
        buildBoundingBox();
    }
}

void BoardPolylineShapeObject::draw(QPainter* painter) {
    if (!painter) return;
    painter->setPen(m_pen);
    if (m_closed) {
        painter->drawPolygon(m_polygon, Qt::OddEvenFill);
    } else {
        painter->drawPolyline(m_polygon);
    }
}

// The box's rectangle takes over from the bare polygon bounds as soon as there is a box.
QRectF BoardPolylineShapeObject::rect() const {
    if (BoardBoundingBox* box = getBoundingBox()) return box->getBoxRect();
    return m_polygon.boundingRect();
}

QPainterPath BoardPolylineShapeObject::shape() const {
    if (BoardBoundingBox* box = getBoundingBox()) return box->getBoxPath();
    return BoardShapeObject::shape();
}

BoardBoundingBox* BoardPolylineShapeObject::createBoundingBox() {
    setFlag(ItemClipsToShape);
    setFlag(ItemClipsChildrenToShape);
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    return new BoardPolylineBoundingBox(this);
}

}  // namespace Lyn
