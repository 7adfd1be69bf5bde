#include "ClassroomWindow/Board/Shape/BoardBoxShapeObject.h"

#include <QAbstractGraphicsShapeItem>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPathStroker>
#include <cmath>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
constexpr double kGuideDistance = 50;
constexpr double kSnapDistance = 15;
constexpr double kMarkerRadius = 8;
constexpr int kHitBand = 50;
// A box shape released with less extent than this is dropped rather than sent.
constexpr double kMinimumExtent = 4;

QPointF minimum(const QPointF& a, const QPointF& b) { return QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())); }
QPointF maximum(const QPointF& a, const QPointF& b) { return QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())); }

// The foot of the perpendicular from a point onto the infinite line through a and b.
QPointF project(const QPointF& point, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double length = QPointF::dotProduct(d, d);
    if (length == 0) return line.p1();
    const double t = QPointF::dotProduct(point - line.p1(), d) / length;
    return line.p1() + t * d;
}
}  // namespace

BoardBoxShapeObject::BoardBoxShapeObject(BoardObjectLayer* layer) : BoardShapeObject(layer) {}

BoardBoxShapeObject::~BoardBoxShapeObject() = default;

QVector<QPointF> BoardBoxShapeObject::getPoints() const {
    if (!qobject_cast<BoardRectangularBoundingBox*>(getBoundingBox())) return {};
    // The corners of the outline itself: exactly what setPoints was given, whatever the pen.
    return {pos() + m_outline.topLeft(), pos() + m_outline.bottomRight()};
}

void BoardBoxShapeObject::setPoints(const QVector<QPointF>& points) {
    if (points.size() != 2 || !arePointsUsable(points)) return;
    prepareGeometryChange();
    // The outline runs through the given corners; the pen straddles it as it does while dragging, so a
    // shape sent and received again keeps its size on every board.
    setPos(points[0]);
    setOutline(QRectF(QPointF(0, 0), points[1] - points[0]));
    if (BoardBoundingBox* box = getBoundingBox()) {
        box->synchronize();
    } else {
        buildBoundingBox();
    }
}

QPointF BoardBoxShapeObject::getBorderWidthOffset() const {
    const int half = getBorderWidth() / 2;
    return QPointF(half, half);
}

void BoardBoxShapeObject::setBackingItem(QAbstractGraphicsShapeItem* item) {
    m_backingItem = item;
    if (m_backingItem) m_backingItem->setPen(getBorderPen());
}

void BoardBoxShapeObject::prepareBorderPen(const QPen& pen) {
    if (m_backingItem) m_backingItem->setPen(pen);
}

QRectF BoardBoxShapeObject::rect() const { return m_backingItem ? m_backingItem->boundingRect() : QRectF(); }

QPainterPath BoardBoxShapeObject::shape() const {
    if (!m_backingItem) return QPainterPath();
    QPainterPath outline = m_backingItem->shape();
    outline.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(getBorderWidth() + kHitBand);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::BevelJoin);
    return stroker.createStroke(outline);
}

void BoardBoxShapeObject::normalize() {
    prepareGeometryChange();
    if (!m_backingItem) return;
    // The outline moves to the item's origin; the item moves by as much, so nothing shifts on screen.
    setPos(pos() + m_outline.topLeft());
    setOutline(QRectF(QPointF(0, 0), m_outline.size()));
}

void BoardBoxShapeObject::setOutline(const QRectF& rect) {
    m_outline = rect;
    buildShape(rect);
}

void BoardBoxShapeObject::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    m_startPoint = std::make_unique<QPointF>(transformToScaled(event->scenePos()));
    m_dragExtent = QSizeF(0, 0);
    const QPointF start = *m_startPoint;
    double right = start.x();
    if (BoardView* view = getBoardView()) {
        right = transformToScaled(QRectF(0, 0, view->width(), view->height())).right();
    }
    delete m_guideLine;
    delete m_snapMarker;
    m_guideLine = new QGraphicsLineItem(QLineF(start, QPointF(right, start.y() + right - start.x())), this);
    m_guideLine->setPen(
        QPen(QColor(RORirode::getStyleColor(QStringLiteral("#F3A7A7"))), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    m_guideLine->hide();
    const QColor marker(RORirode::getStyleColor(QStringLiteral("#E84F4F")));
    m_snapMarker = new QGraphicsEllipseItem(this);
    m_snapMarker->setPen(QPen(marker));
    m_snapMarker->setBrush(marker);
    m_snapMarker->hide();
}

void BoardBoxShapeObject::handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!event || !m_startPoint) return;
    prepareGeometryChange();
    const QPointF p = transformToScaled(event->scenePos());
    const QPointF a = minimum(*m_startPoint, p);
    QPointF b = maximum(*m_startPoint, p);
    if (m_guideLine && m_snapMarker) {
        const QPointF foot = project(b, m_guideLine->line());
        const double d = std::abs(b.x() - foot.x()) + std::abs(b.y() - foot.y());
        m_guideLine->setVisible(d < kGuideDistance);
        m_snapMarker->setVisible(d < kSnapDistance);
        if (m_snapMarker->isVisible()) {
            b = foot;
            m_snapMarker->setRect(
                QRectF(foot - QPointF(kMarkerRadius, kMarkerRadius), QSizeF(2 * kMarkerRadius, 2 * kMarkerRadius)));
        }
    }
    m_dragExtent = QRectF(a, b).size();
    setOutline(QRectF(a, b));
}

void BoardBoxShapeObject::handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    delete m_guideLine;
    m_guideLine = nullptr;
    delete m_snapMarker;
    m_snapMarker = nullptr;
    m_startPoint.reset();
    normalize();
    if (std::max(m_dragExtent.width(), m_dragExtent.height()) < kMinimumExtent) {
        // A click or a tiny drag: nothing anyone could see or select, so nothing goes to the room.
        destroy();
        return;
    }
    buildBoundingBox();
    emit created();
}

BoardBoundingBox* BoardBoxShapeObject::createBoundingBox() {
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    auto* box = new BoardRectangularBoundingBox(BoardRectangularBoundingBox::EightControlPoints, this);
    connect(box, &BoardBoundingBox::resizing, this, &BoardBoxShapeObject::onBoundingBoxResizing);
    connect(box, &BoardBoundingBox::resized, this, &BoardBoxShapeObject::onBoundingBoxResized);
    return box;
}

void BoardBoxShapeObject::onBoundingBoxResized() {}

void BoardBoxShapeObject::onBoundingBoxResizing() {
    prepareGeometryChange();
    // The box frames the drawn shape, pen included; the outline lies half a pen inside it, as it did
    // before the handle moved.
    const double h = getBorderPen().widthF() / 2;
    if (auto* box = qobject_cast<BoardRectangularBoundingBox*>(getBoundingBox())) {
        setOutline(box->getRect().adjusted(h, h, -h, -h));
    }
}

}  // namespace Lyn
