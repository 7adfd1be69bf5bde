/*
 * Gives each board item its scene lookups, its drawing hook and its removal. Entering or leaving a
 * scene passes through itemChange, which calls one of two virtual handlers; destroy() takes the
 * item out of its scene and so reaches the second of them. Outside a scene the lookups return
 * fallback values or null.
 */
#include "ClassroomWindow/Board/BoardObject.h"

#include <QGraphicsScene>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {

BoardObject::BoardObject(QGraphicsItem* parent) : QGraphicsObject(parent) {}

void BoardObject::handleAddedToSceneEvent(QGraphicsScene*) {}

void BoardObject::handleRemovedFromSceneEvent(QGraphicsScene*) {}

void BoardObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) { draw(painter); }

double BoardObject::getSceneWidth() const { return scene() ? scene()->sceneRect().width() : 0; }

double BoardObject::getSceneHeight() const { return scene() ? scene()->sceneRect().height() : 0; }

QSizeF BoardObject::getSceneSize() const { return scene() ? scene()->sceneRect().size() : QSizeF(-1, -1); }

QRectF BoardObject::getSceneRect() const { return scene() ? scene()->sceneRect() : QRectF(0, 0, 0, 0); }

BoardView* BoardObject::getBoardView() const { return scene() ? qobject_cast<BoardView*>(scene()->parent()) : nullptr; }

BoardScene* BoardObject::getBoardScene() const { return qobject_cast<BoardScene*>(scene()); }

// deleteLater only queues the deletion, so the object is still whole while removeItem calls back
// into itemChange and while directly connected slots of destroyed run.
void BoardObject::destroy() {
    deleteLater();
    if (QGraphicsScene* current = scene()) current->removeItem(this);
    emit destroyed();
}

QVariant BoardObject::itemChange(GraphicsItemChange change, const QVariant& value) {
    // Qt sends ItemSceneChange before the switch, so scene() still gives the old scene here. A
    // move straight from one scene to another calls neither handler.
    if (change == ItemSceneChange) {
        auto* next = value.value<QGraphicsScene*>();
        QGraphicsScene* current = scene();
        if (!current && next) {
            handleAddedToSceneEvent(next);
        } else if (current && !next) {
            handleRemovedFromSceneEvent(current);
        }
    }
    return QGraphicsObject::itemChange(change, value);
}

}  // namespace Lyn
