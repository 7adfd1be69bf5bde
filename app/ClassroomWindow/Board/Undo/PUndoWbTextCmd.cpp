/*
 * Holds a text box's event by value and builds clones, the stream record and the bottom edge from
 * it.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"

#include <algorithm>
#include <limits>

PUndoWbTextCmd::PUndoWbTextCmd(const Lyn::BoardTextSyncEvent& event, CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(event.object_id), ItemTypeObject, true), callback, parent),
      m_event(event) {}

PUndoWbCmd* PUndoWbTextCmd::clone(bool isAdd) {
    // The clone has its own event and a null parent, but is given this command's callback. Its
    // isAdd flag comes from the caller and may differ from the one held here.
    auto* copy = new PUndoWbTextCmd(m_event, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

void PUndoWbTextCmd::doWriteStream(QDataStream& stream) {
    stream << static_cast<qint32>(TagText);
    writeObjectHeader(stream, m_event);
    stream << static_cast<qint32>(m_event.pos_x) << static_cast<qint32>(m_event.pos_y)
           << static_cast<quint16>(m_event.width) << static_cast<quint16>(m_event.height)
           << static_cast<qint8>(m_event.color) << m_event.value << static_cast<qint8>(m_event.font_size);
}

int PUndoWbTextCmd::getMaxY() const {
    return logAndGetBottom(m_event.height, m_event.pos_y, m_event.page);
}

void PUndoWbTextCmd::updateEventData(const Lyn::BoardSyncEvent* event) {
    const auto* same = dynamic_cast<const Lyn::BoardTextSyncEvent*>(event);
    if (same && same != &m_event) m_event = *same;
}
