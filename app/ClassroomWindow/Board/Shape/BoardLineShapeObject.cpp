/*
 * Handles a straight line from mouse drag to finished board object. Press stores the start, moves
 * redraw the child line item in layer units, and release splits the two points into an item
 * position plus a local line, builds the bounding box and emits created. Points set from code take
 * the same split, and later resizing of the box feeds its line back into the child item.
 */
#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>

#include "ClassroomWindow/Board/Bounding/BoardLinearBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"

namespace Lyn {

namespace {
// Marks a drag point as not set; press replaces it in m_startPoint and release puts it back in
// both points.
const QPointF kUnset(-1, -1);
constexpr int kBoundingMargin = 20;

// Takes the smaller x and the smaller y separately, so the result may be neither point: (10,50)
// and (30,20) give (10,20).
QPointF minimum(const QPointF& a, const QPointF& b) { return QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())); }
}  // namespace

BoardLineShapeObject::BoardLineShapeObject(BoardObjectLayer* layer)
    : BoardShapeObject(layer), m_lineItem(new QGraphicsLineItem(this)) {
    setFlag(ItemHasNoContents);
    m_lineItem->setPen(getBorderPen());
}

QLineF BoardLineShapeObject::getLine() const { return m_lineItem ? m_lineItem->line() : QLineF(); }

QPointF BoardLineShapeObject::getEndPoint() const { return m_lineItem ? m_lineItem->line().p2() : QPointF(0, 0); }

QPointF BoardLineShapeObject::getStartPoint() const { return m_lineItem ? m_lineItem->line().p1() : QPointF(0, 0); }

int BoardLineShapeObject::getBoundingWidth() const { return getBorderWidth() + kBoundingMargin; }

void BoardLineShapeObject::buildLine(const QLineF& line) {
    if (m_lineItem) m_lineItem->setLine(line);
}

// Once the bounding box exists, its path replaces the line's own outline for hit tests and, with
// the flags set in createBoundingBox, for clipping.
QPainterPath BoardLineShapeObject::shape() const {
    if (auto* box = getBoundingBox()) return box->getBoxPath();
    return m_lineItem ? m_lineItem->shape() : QPainterPath();
}

void BoardLineShapeObject::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event) m_startPoint = transformToScaled(event->scenePos());
}

void BoardLineShapeObject::handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    // QPointF compares fuzzily.
    if (!event || m_startPoint == kUnset) return;
    m_endPoint = transformToScaled(event->scenePos());
    // The scene must hear of the change before the line moves, or it keeps stale bounds for the
    // item.
    prepareGeometryChange();
    buildLine(QLineF(m_startPoint, m_endPoint));
}

void BoardLineShapeObject::handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    if (m_startPoint == kUnset) return;
    if (m_endPoint == kUnset || m_endPoint == m_startPoint) {
        // A click, or a drag back to where it began: no line anyone could see or select, so the item
        // goes and nothing goes to the room.
        m_startPoint = kUnset;
        m_endPoint = kUnset;
        destroy();
        return;
    }
    // From (10,50) to (30,20) the item moves to (10,20) and the local line runs (0,30) to (20,0),
    // so getPoints still returns the original points.
    const QPointF t = minimum(m_startPoint, m_endPoint);
    setPos(t);
    buildLine(QLineF(m_startPoint - t, m_endPoint - t));
    buildBoundingBox();
    m_startPoint = kUnset;
    m_endPoint = kUnset;
    emit created();
}

QVector<QPointF> BoardLineShapeObject::getPoints() const { return {pos() + getStartPoint(), pos() + getEndPoint()}; }

void BoardLineShapeObject::setPoints(const QVector<QPointF>& points) {
    // A list of any other length, or one with an unusable point, leaves the line as it was.
    if (points.size() != 2 || !arePointsUsable(points)) return;
    prepareGeometryChange();
    const QPointF t = minimum(points[0], points[1]);
    setPos(t);
    buildLine(QLineF(points[0] - t, points[1] - t));
    if (BoardBoundingBox* box = getBoundingBox()) {
        box->synchronize();
    } else {
        buildBoundingBox();
    }
}

void BoardLineShapeObject::prepareBorderPen(const QPen& pen) {
    if (m_lineItem) m_lineItem->setPen(pen);
}

QRectF BoardLineShapeObject::rect() const { return m_lineItem ? m_lineItem->boundingRect() : QRectF(); }

BoardBoundingBox* BoardLineShapeObject::createBoundingBox() {
    setFlag(ItemClipsToShape);
    setFlag(ItemClipsChildrenToShape);
    // Reusing the existing box keeps the two resize signals from being connected a second time.
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    auto* box = new BoardLinearBoundingBox(this);
    connect(box, &BoardBoundingBox::resizing, this, &BoardLineShapeObject::onBoundingBoxResizing);
    connect(box, &BoardBoundingBox::resized, this, &BoardLineShapeObject::onBoundingBoxResized);
    return box;
}

void BoardLineShapeObject::onBoundingBoxResized() {}

void BoardLineShapeObject::onBoundingBoxResizing() {
    prepareGeometryChange();
    // The box's line goes in unshifted, so it has to be in this item's coordinates; pos() stays as
    // it is.
    if (auto* box = qobject_cast<BoardLinearBoundingBox*>(getBoundingBox())) buildLine(box->getLine());
}

}  // namespace Lyn
