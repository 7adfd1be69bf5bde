/*
 * Gives items drawn by a child widget their extent and their bounding box, while their own draw()
 * paints nothing.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardAVMediaObject.h"

#include <QMetaObject>

#include "ClassroomWindow/Board/Bounding/BoardStaticBoundingBox.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaWidget.h"

namespace Lyn {

BoardAVMediaObject::BoardAVMediaObject(bool squeezable, BoardMediaWidget* widget, BoardMultimediaLayer* layer)
    : BoardMediaObject(squeezable, widget, layer) {
    // Built once the creator has set ids and the item has its place.
    QMetaObject::invokeMethod(this, "buildBoundingBox", Qt::QueuedConnection);
}

// The widget decides the item's size; without one the item has no extent.
QRectF BoardAVMediaObject::rect() const { return m_widget ? m_widget->boundingRect() : QRectF(); }

void BoardAVMediaObject::draw(QPainter*) {}

// Hands back the box already built, so a repeated call does not allocate a second one.
BoardBoundingBox* BoardAVMediaObject::createBoundingBox() {
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    return new BoardStaticBoundingBox(this);
}

}  // namespace Lyn
