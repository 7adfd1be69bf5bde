/*
 * Frames a polyline with a band stroked along its outline. The polygon stays with the item: a
 * dragged vertex is handed to it, and outline and handles are then read back, so the box holds no
 * vertex copy of its own.
 */
#include "ClassroomWindow/Board/Bounding/BoardPolylineBoundingBox.h"

#include <QCursor>

#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"

namespace Lyn {

namespace {
constexpr double kHandleSize = 10;
}  // namespace

// The number of handles is fixed to the vertex count at this moment.
BoardPolylineBoundingBox::BoardPolylineBoundingBox(BoardPolylineShapeObject* object)
    : BoardBoundingBox(object ? object->getVertexCount() : 0, object), m_polylineObject(object) {
    if (object) {
        const int width = object->getBoundingWidth();
        for (QPainterPathStroker* stroker : {&m_boxStroker, &m_shapeStroker}) {
            stroker->setCapStyle(Qt::SquareCap);
            stroker->setJoinStyle(Qt::MiterJoin);
        }
        m_boxStroker.setWidth(width);
        m_shapeStroker.setWidth(width + 2);
    }
    setFlag(ItemClipsToShape);
    setFlag(ItemClipsChildrenToShape);
}

void BoardPolylineBoundingBox::create() {
    buildOutlinePath();
    BoardBoundingBox::create();
}

void BoardPolylineBoundingBox::synchronize() {
    prepareGeometryChange();
    buildOutlinePath();
    BoardBoundingBox::synchronize();
}

void BoardPolylineBoundingBox::buildOutlinePath() {
    if (!m_polylineObject) return;
    const QPolygonF polygon = m_polylineObject->getPolygon();
    QPainterPath path;
    if (m_polylineObject->isClosed()) {
        path.addPolygon(polygon);
        // addPolygon() leaves the outline open, so the edge back to the first vertex is added
        // here.
        path.closeSubpath();
    } else if (!polygon.isEmpty()) {
        path.moveTo(polygon.first());
        for (int i = 1; i < polygon.size(); ++i) path.lineTo(polygon.at(i));
    }
    // simplified() merges the parts where the stroke overlaps itself, as at corners, into one
    // outline.
    m_boxPath = m_boxStroker.createStroke(path).simplified();
    m_shapePath = m_shapeStroker.createStroke(path).simplified();
}

void BoardPolylineBoundingBox::buildControlPoints(QVector<QRectF>& points) {
    if (!m_polylineObject) return;
    const QPolygonF polygon = m_polylineObject->getPolygon();
    // If the item has gained or lost vertices since construction, the handles keep their old
    // places rather than being matched to the wrong vertices.
    if (points.isEmpty() || points.size() != polygon.size()) return;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF c = polygon.at(i);
        points[i] = QRectF(c.x() - kHandleSize / 2, c.y() - kHandleSize / 2, kHandleSize, kHandleSize);
    }
}

void BoardPolylineBoundingBox::hoverControlPoint(int) { setCursor(Qt::SizeAllCursor); }

void BoardPolylineBoundingBox::adjustControlPoint(int index, const QPointF& p) {
    if (!m_polylineObject) return;
    m_polylineObject->adjustVertex(index, p);
    // The item may have moved its origin for the new vertex, so the box takes its position again.
    setPos(m_polylineObject->pos());
    buildOutlinePath();
}

}  // namespace Lyn
