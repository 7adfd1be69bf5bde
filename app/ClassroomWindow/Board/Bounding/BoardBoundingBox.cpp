/*
 * Runs the pointer handling, visibility and painting common to the bounding boxes, while
 * subclasses supply the geometry of frame and handles. A press on a handle stores its index, and
 * until the release that index sends mouse moves to the subclass, which changes its shape before
 * the handles are rebuilt and resizing() goes out. Visibility hangs on the hover and selection
 * flags, so a change to either ends in refreshVisibility(). create() has to follow construction,
 * because the constructor cannot reach the subclass's pure virtual geometry.
 */
#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/TrimMouseEvent.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

namespace {
constexpr double kHandleSize = 10;
constexpr double kHitMargin = 5;
constexpr double kShownZ = 10000;
const QColor kFrameColor(QStringLiteral("#999999"));

QGraphicsItem* boundingLayerOf(BoardStandardObject* object) {
    BoardScene* board = object ? object->getBoardScene() : nullptr;
    return board ? board->getBoundingLayer() : nullptr;
}
}  // namespace

BoardBoundingBox::BoardBoundingBox(int count, BoardStandardObject* object)
    : BoardObject(boundingLayerOf(object)), m_object(object) {
    // Only the number of handles is settled here; they all sit at the origin until
    // buildControlPoints() places them.
    for (int i = 0; i < count; ++i) m_controlPoints.append(QRectF(0, 0, kHandleSize, kHandleSize));
    setVisible(false);
    setAcceptedMouseButtons(Qt::LeftButton);
    if (object) setPos(object->pos());
}

void BoardBoundingBox::create() { buildControlPoints(m_controlPoints); }

void BoardBoundingBox::synchronize() {
    if (m_object) setPos(m_object->pos());
    buildControlPoints(m_controlPoints);
}

bool BoardBoundingBox::isFocused() const {
    const QGraphicsScene* current = scene();
    if (!current) return false;
    const bool focused = hasFocus() || (m_object && m_object->hasFocus());
    // With two items selected, neither box counts as focused, even if its item has the focus.
    return focused && current->selectedItems().size() == 1;
}

void BoardBoundingBox::setSelected(bool selected) {
    // This is the box's own flag, not the scene's selection, which isFocused() counts separately.
    m_selected = selected;
    update();
    refreshVisibility();
}

int BoardBoundingBox::hitControlPoint(const QPointF& point) const {
    for (int i = 0; i < m_controlPoints.size(); ++i) {
        // With a handle from (0, 0) to (10, 10), the point (-4, 12) still hits, since the grown
        // square runs from (-5, -5) to (15, 15).
        if (m_controlPoints.at(i).adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin).contains(point)) return i;
    }
    return -1;
}

void BoardBoundingBox::draw(QPainter* painter) {
    if (!painter) return;
    QPen pen(Qt::transparent, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    if (m_selected || m_hovered) pen.setColor(kFrameColor);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QPainterPath path = getBoxPath();
    if (path.isEmpty()) {
        painter->drawRect(getBoxRect());
    } else {
        painter->drawPath(path);
    }
    if (!isFocused() && !isAdjusting()) return;
    painter->setPen(QPen(kFrameColor, 0, Qt::SolidLine));
    painter->setBrush(Qt::white);
    for (const QRectF& handle : qAsConst(m_controlPoints)) painter->drawRect(handle);
}

void BoardBoundingBox::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!m_selected) {
        BoardObject::mousePressEvent(event);
        return;
    }
    const int hit = hitControlPoint(event->pos());
    if (hit != -1) {
        m_adjustingIndex = hit;
        // Accepting the press makes the box the mouse grabber, so the following moves and the
        // release arrive here even outside the handle.
        event->accept();
        return;
    }
    m_adjustingIndex = -1;
    BoardObject::mousePressEvent(event);
}

void BoardBoundingBox::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!isAdjusting()) {
        BoardObject::mouseMoveEvent(event);
        return;
    }
    // Qt needs this call before the bounding rectangle changes, or its scene index goes stale and
    // old pixels may stay.
    prepareGeometryChange();
    trimMouseEvent(event);
    const QPointF point = m_object ? m_object->transformToActualScaled(event->scenePos()) : event->scenePos();
    adjustControlPoint(m_adjustingIndex, point);
    buildControlPoints(m_controlPoints);
    emit resizing();
}

void BoardBoundingBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!isAdjusting()) {
        BoardObject::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal, so that slots on resized() find isAdjusting() false.
    m_adjustingIndex = -1;
    if (m_object) m_object->setFocus(Qt::OtherFocusReason);
    emit resized();
}

void BoardBoundingBox::refreshHovered(const QPointF& position) {
    // The layer decides whether the pointer counts as inside, hence the mapping to its
    // coordinates; without a layer the flag keeps its value.
    if (QGraphicsItem* layer = parentItem()) m_hovered = layer->contains(mapToParent(position));
    update();
    refreshVisibility();
}

void BoardBoundingBox::refreshVisibility() {
    const bool shown = m_hovered || m_selected;
    setVisible(shown);
    if (shown) setZValue(kShownZ);
}

void BoardBoundingBox::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    BoardObject::hoverEnterEvent(event);
    if (parentItem()) refreshHovered(event->pos());
}

void BoardBoundingBox::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    m_hovered = false;
    update();
    refreshVisibility();
    BoardObject::hoverLeaveEvent(event);
}

void BoardBoundingBox::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    BoardObject::hoverMoveEvent(event);
    if (parentItem()) refreshHovered(event->pos());
    const int hit = (isFocused() || isAdjusting()) ? hitControlPoint(event->pos()) : -1;
    if (hit != -1) {
        hoverControlPoint(hit);
    } else {
        setCursor(Qt::ArrowCursor);
    }
    update();
}

}  // namespace Lyn
