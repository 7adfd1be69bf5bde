/*
 * Keeps a whole picture event by value, and takes clones, the written record and the bottom edge
 * from that one copy.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbPictureCmd.h"

#include <algorithm>
#include <limits>

PUndoWbPictureCmd::PUndoWbPictureCmd(const Lyn::BoardPictureSyncEvent& event, CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(event.object_id), ItemTypeObject, true), callback, parent),
      m_event(event) {}

PUndoWbCmd* PUndoWbPictureCmd::clone(bool isAdd) {
    auto* copy = new PUndoWbPictureCmd(m_event, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

void PUndoWbPictureCmd::doWriteStream(QDataStream& stream) {
    stream << static_cast<qint32>(TagPicture);
    writeObjectHeader(stream, m_event);
    stream << static_cast<qint32>(m_event.pos_x) << static_cast<qint32>(m_event.pos_y)
           << static_cast<quint16>(m_event.width) << static_cast<quint16>(m_event.height) << m_event.path
           << static_cast<qint32>(m_event.angle);
}

int PUndoWbPictureCmd::getMaxY() const {
    return logAndGetBottom(m_event.height, m_event.pos_y, m_event.page);
}

void PUndoWbPictureCmd::updateEventData(const Lyn::BoardSyncEvent* event) {
    const auto* same = dynamic_cast<const Lyn::BoardPictureSyncEvent*>(event);
    // A null event or one of another type leaves the stored event as it is. getBoardSyncEvent
    // hands out the address of m_event, so the same object can come back here and then needs no
    // copy.
    if (same && same != &m_event) m_event = *same;
}
