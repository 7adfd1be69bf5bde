#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

#include <QGraphicsSceneHoverEvent>

namespace Lyn {

namespace {
constexpr double kUnorderedZ = 1000000;
}  // namespace

BoardStandardObject::BoardStandardObject(bool squeezable, BoardLayer* layer) : BoardLayerObject(squeezable, layer) {
    setZValue(kUnorderedZ);
}

void BoardStandardObject::setZ(int z) {
    if (z == m_z) return;
    m_z = z;
    setZValue(z);
}

void BoardStandardObject::remove() { destroy(); }

void BoardStandardObject::clearHover(QGraphicsSceneHoverEvent* event) { hoverLeaveEvent(event); }

}  // namespace Lyn
