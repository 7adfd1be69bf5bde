/*
 * Works on the layer's items as a group: it ends their hover, finds the text under a point and
 * reports changes when a drag ends. Child items are told apart by qobject_cast, so those of other
 * classes are passed over.
 */
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

BoardObjectLayer::BoardObjectLayer(BoardScene* scene) : BoardLayer(true, scene) {}

bool BoardObjectLayer::removeUnit(quint64, bool, bool) { return true; }

void BoardObjectLayer::clearHover() {
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    for (QGraphicsItem* child : childItems()) {
        if (auto* object = qobject_cast<BoardStandardObject*>(child->toGraphicsObject())) object->clearHover(&leave);
    }
}

BoardTextObject* BoardObjectLayer::getTextItem(const QPointF& scenePoint) {
    for (QGraphicsItem* child : childItems()) {
        auto* text = qobject_cast<BoardTextObject*>(child->toGraphicsObject());
        // contains() expects the item's own coordinates, hence the mapping from the scene first.
        if (text && text->contains(text->mapFromScene(scenePoint))) return text;
    }
    return nullptr;
}

void BoardObjectLayer::handleMouseMoveEvent(QGraphicsSceneMouseEvent*) {}

void BoardObjectLayer::handleMousePressEvent(QGraphicsSceneMouseEvent*) {}

void BoardObjectLayer::handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    QGraphicsScene* board = scene();
    if (!board) return;
    // The selection belongs to the whole scene, so standard items under another parent would be
    // reported too. selectedItems() returns a list of its own, which a slot changing the selection
    // does not disturb.
    for (QGraphicsItem* item : board->selectedItems()) {
        if (auto* object = qobject_cast<BoardStandardObject*>(item->toGraphicsObject())) emit object->modified();
    }
}

}  // namespace Lyn
