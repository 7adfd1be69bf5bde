/*
 * Draws a band between the press point and the pointer and, on each move, works out anew what it
 * touches. An Adjust band turns that area into the scene's selection. A Remove band dims the
 * removable objects it hits and keeps them in m_marked, restoring those it no longer covers; the
 * release hands the remaining ones to the scene. The band's rectangle is held in layer units while
 * hit testing runs in scene coordinates, so points are converted both ways. The release also
 * schedules the band's deletion, so one band serves one drag.
 */
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <algorithm>

#include "ClassroomWindow/Board/BoardScene.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
// A click without a drag still covers a small square.
constexpr double kClickSide = 5;
}  // namespace

BoardSelectionIndicator::BoardSelectionIndicator(Type type, BoardLayer* layer)
    : BoardLayerObject(false, layer), m_type(type), m_band(new QGraphicsRectItem(this)) {
    QPen pen(QColor(RORirode::getStyleColor(QStringLiteral("#03B5AD"))));
    // A cosmetic pen ignores the layer's transform, so the outline stays equally thin at any
    // scale.
    pen.setCosmetic(true);
    pen.setWidth(0);
    pen.setStyle(type == Adjust ? Qt::SolidLine : Qt::DashLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    m_band->setPen(pen);
    m_band->setBrush(type == Adjust ? QBrush(QColor(RORirode::getStyleColor(QStringLiteral("#4FDAE7EF"))))
                                    : QBrush(Qt::transparent));
    // m_marked exists for Remove alone; elsewhere a null pointer means that this band marks
    // nothing.
    if (type == Remove) m_marked = std::make_unique<Marked>();
}

BoardSelectionIndicator::~BoardSelectionIndicator() = default;

QRectF BoardSelectionIndicator::getBandRect() const { return m_band ? m_band->rect() : QRectF(); }

QSet<BoardLayerObject*> BoardSelectionIndicator::getMarked() const {
    QSet<BoardLayerObject*> marked;
    if (!m_marked) return marked;
    for (const QPointer<BoardLayerObject>& object : qAsConst(*m_marked)) {
        if (object) marked.insert(object.data());
    }
    return marked;
}

QRectF BoardSelectionIndicator::rect() const { return m_band ? m_band->boundingRect() : QRectF(); }

void BoardSelectionIndicator::draw(QPainter*) {}

void BoardSelectionIndicator::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A plain click of the eraser marks what lies under it.
    if (m_type == Remove) handleMouseMoveEvent(event);
}

void BoardSelectionIndicator::handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    // rect() is derived from the band, so the scene must hear of the change before setRect()
    // below.
    prepareGeometryChange();
    const QPointF a = transformToScaled(event->buttonDownScenePos(Qt::LeftButton));
    const QPointF b = transformToScaled(event->scenePos());
    const QPointF topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    QPointF bottomRight(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    m_band->setRect(QRectF(topLeft, bottomRight));
    // Both axes must match: a click at (100, 40) tests (100, 40) to (105, 45) in layer units,
    // while a level drag keeps its zero height. The drawn band is not widened.
    if (qFuzzyCompare(topLeft.x(), bottomRight.x()) && qFuzzyCompare(topLeft.y(), bottomRight.y())) {
        bottomRight = topLeft + QPointF(kClickSide, kClickSide);
    }
    QPainterPath area;
    area.addRect(QRectF(transformFromScaled(topLeft), transformFromScaled(bottomRight)));
    QGraphicsScene* board = scene();
    if (!board) return;
    if (m_type == Adjust) {
        board->setSelectionArea(area, Qt::IntersectsItemShape, QTransform());
        return;
    }
    if (!m_marked) return;
    // Starts as the old marks and loses each object hit again, leaving those the band has moved
    // off. With A and B marked and B and C hit, A is restored and B and C stay marked.
    Marked untouched = *m_marked;
    for (QGraphicsItem* item : board->items(area, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        // The band's own rectangle is no QGraphicsObject, so the cast yields null and the loop
        // passes over it.
        auto* object = qobject_cast<BoardLayerObject*>(item->toGraphicsObject());
        if (!object || !object->isRemovable()) continue;
        object->setRemoved(true);
        untouched.remove(object);
        m_marked->insert(object, QPointer<BoardLayerObject>(object));
    }
    for (auto it = untouched.constBegin(); it != untouched.constEnd(); ++it) {
        // The object may have been deleted since it was marked; the raw key is then used for
        // lookup only, never dereferenced.
        if (it.value()) it.value()->setRemoved(false);
        m_marked->remove(it.key());
    }
}

void BoardSelectionIndicator::handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    // Deletion waits for the event loop, so the members can still be used below.
    deleteLater();
    if (m_type != Remove || !m_marked) return;
    const QSet<BoardLayerObject*> marked = getMarked();
    BoardScene::deleteBoardLayerObject(marked, [](BoardLayerObject* object) { object->processRemoving(); });
}

}  // namespace Lyn
