#pragma once

#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

class QGraphicsSceneHoverEvent;

namespace Lyn {

// Base of the items a user places as one object (pictures, text, shapes, stickers, media): what the
// room knows of them (object id, creator, stacking order) and the two announcements.
class BoardStandardObject : public BoardLayerObject {
    Q_OBJECT

public:
    // Stacked above every room-ordered item until the room gives it its order.
    BoardStandardObject(bool squeezable, BoardLayer* layer);

    int getZ() const { return m_z; }
    void setZ(int z);
    quint16 getObjectId() const { return m_objectId; }
    void setObjectId(quint16 id) { m_objectId = id; }
    quint32 getCreatorId() const { return m_creatorId; }
    void setCreatorId(quint32 id) { m_creatorId = id; }

    void remove();
    void clearHover(QGraphicsSceneHoverEvent* event);

signals:
    // Made by the local user: to be announced to the room.
    void created();
    // Its stored state changed.
    void modified();

private:
    int m_z = -1;
    quint16 m_objectId = 0;
    quint32 m_creatorId = 0;
};

}  // namespace Lyn
