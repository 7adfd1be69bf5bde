/*
 * Keeps a copy of a shape event for clones and for the written record, and finds the shape's
 * bottom edge by going through its points.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbShapeCmd.h"

#include <algorithm>
#include <limits>

PUndoWbShapeCmd::PUndoWbShapeCmd(const Lyn::BoardShapeSyncEvent& event, CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(event.object_id), ItemTypeObject, true), callback, parent),
      m_event(event) {}

PUndoWbCmd* PUndoWbShapeCmd::clone(bool isAdd) {
    auto* copy = new PUndoWbShapeCmd(m_event, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

void PUndoWbShapeCmd::doWriteStream(QDataStream& stream) {
    stream << static_cast<qint32>(TagShape);
    writeObjectHeader(stream, m_event);
    stream << static_cast<qint32>(m_event.type) << static_cast<qint32>(m_event.width)
           << static_cast<qint32>(m_event.style) << static_cast<qint32>(m_event.color)
           << static_cast<qint32>(m_event.points.size());
    // The point count written just before tells a reader how many triples of 32-bit numbers
    // follow.
    for (const Lyn::BoardSyncPoint& point : qAsConst(m_event.points)) {
        stream << static_cast<qint32>(point.p) << static_cast<qint32>(point.x) << static_cast<qint32>(point.y);
    }
}

int PUndoWbShapeCmd::getMaxY() const {
    qint64 lowest = 0;
    for (const Lyn::BoardSyncPoint& point : m_event.points) {
        // With a base height of 600, a point with p 2 and y 50 gives 2 * 600 + 50 = 1250. Widening
        // p first keeps the product from overflowing an int, and a shape with no points stays at
        // 0.
        lowest = std::max<qint64>(lowest, static_cast<qint64>(point.p) * getBaseSize().height() + point.y);
    }
    return static_cast<int>(std::min<qint64>(lowest, std::numeric_limits<int>::max()));
}

void PUndoWbShapeCmd::updateEventData(const Lyn::BoardSyncEvent* event) {
    const auto* same = dynamic_cast<const Lyn::BoardShapeSyncEvent*>(event);
    if (same && same != &m_event) m_event = *same;
}
