/*
 * Keeps a copy of the item's line and derives the drawn band, the wider pointer band and both end
 * handles from it. The copy is read from the item on create() and synchronize(), but during a drag
 * it is changed here first and getLine() gives the result.
 */
#include "ClassroomWindow/Board/Bounding/BoardLinearBoundingBox.h"

#include <QCursor>
#include <algorithm>

#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"

namespace Lyn {

namespace {
constexpr double kHandleSize = 10;

QRectF centredHandle(const QPointF& centre) {
    return QRectF(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize);
}
}  // namespace

BoardLinearBoundingBox::BoardLinearBoundingBox(BoardLineShapeObject* object)
    : BoardBoundingBox(2, object), m_lineObject(object) {
    if (object) {
        const int width = object->getBoundingWidth();
        m_boxStroker.setWidth(width);
        // One unit wider on each side than the drawn band, which leaves the band's edge inside the
        // clip shape.
        m_shapeStroker.setWidth(width + 2);
    }
    setFlag(ItemClipsToShape);
    setFlag(ItemClipsChildrenToShape);
}

void BoardLinearBoundingBox::takeLine() {
    if (!m_lineObject) return;
    m_line = m_lineObject->getLine();
    buildPath();
}

void BoardLinearBoundingBox::create() {
    takeLine();
    BoardBoundingBox::create();
}

void BoardLinearBoundingBox::synchronize() {
    prepareGeometryChange();
    // The line comes first, because the base call places the handles from it.
    takeLine();
    BoardBoundingBox::synchronize();
}

void BoardLinearBoundingBox::buildPath() {
    QPainterPath path(m_line.p1());
    path.lineTo(m_line.p2());
    m_boxPath = m_boxStroker.createStroke(path);
    m_shapePath = m_shapeStroker.createStroke(path);
}

void BoardLinearBoundingBox::buildControlPoints(QVector<QRectF>& points) {
    if (points.size() > 0) points[0] = centredHandle(m_line.p1());
    if (points.size() > 1) points[1] = centredHandle(m_line.p2());
}

void BoardLinearBoundingBox::hoverControlPoint(int index) {
    if (index == 0 || index == 1) setCursor(Qt::SizeAllCursor);
}

void BoardLinearBoundingBox::adjustControlPoint(int index, const QPointF& p) {
    if (index == 0) m_line.setP1(p);
    if (index == 1) m_line.setP2(p);
    // The smaller x and y of both ends become the new origin. Dragging end 0 of (0, 0)-(100, 50)
    // to (-20, 10) gives t = (-20, 10): the item moves by t and the line becomes (0, 0)-(120, 40),
    // so position plus line leaves the other end where it was.
    const QPointF t(std::min(m_line.x1(), m_line.x2()), std::min(m_line.y1(), m_line.y2()));
    if (m_lineObject) {
        m_lineObject->setPos(m_lineObject->pos() + t);
        setPos(m_lineObject->pos());
    }
    m_line.translate(-t);
    buildPath();
}

}  // namespace Lyn
