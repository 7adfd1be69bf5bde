/*
 * Answers for one sticker from a stored copy of its event: clones carry that copy on, and the
 * stream and the bottom edge are read from it.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbStickerCmd.h"

#include <algorithm>
#include <limits>

PUndoWbStickerCmd::PUndoWbStickerCmd(const Lyn::BoardStickerSyncEvent& event, CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(event.object_id), ItemTypeObject, true), callback, parent),
      m_event(event) {}

PUndoWbCmd* PUndoWbStickerCmd::clone(bool isAdd) {
    auto* copy = new PUndoWbStickerCmd(m_event, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

void PUndoWbStickerCmd::doWriteStream(QDataStream& stream) {
    stream << static_cast<qint32>(TagSticker);
    writeObjectHeader(stream, m_event);
    // QDataStream writes no field names or types here, so a reader must take the fields in this
    // order and at these widths, with the color in a single byte.
    stream << static_cast<qint32>(m_event.type) << static_cast<qint8>(m_event.color)
           << static_cast<quint16>(m_event.width) << static_cast<quint16>(m_event.height)
           << static_cast<qint32>(m_event.pos_x) << static_cast<qint32>(m_event.pos_y);
}

int PUndoWbStickerCmd::getMaxY() const {
    return bottomOf(m_event.height, m_event.pos_y, m_event.page);
}

void PUndoWbStickerCmd::updateEventData(const Lyn::BoardSyncEvent* event) {
    const auto* same = dynamic_cast<const Lyn::BoardStickerSyncEvent*>(event);
    if (same && same != &m_event) m_event = *same;
}
