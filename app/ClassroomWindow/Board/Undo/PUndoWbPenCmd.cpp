/*
 * Records one stroke as its list of segments, together with an erase event that removes it by
 * unique id. The base class asks for the segments when the stroke is to be added and for the erase
 * event when it is to be deleted. Both are handed out as pointers into this command, so receivers
 * must not delete them or keep them beyond its life.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbPenCmd.h"

#include <algorithm>
#include <limits>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

PUndoWbPenCmd::PUndoWbPenCmd(bool isGroup, qint64 unitId, qint64 userId,
                             const QList<Lyn::GraphRawWritingWriteEventV2>& segments, CallbackObj* callback,
                             QUndoCommand* parent)
    : PUndoWbCmd(ItemId(unitId, userId, ItemTypeWriting, true), callback, parent), m_segments(segments) {
    setIsGroup(isGroup);
    m_eraseEvent.header.type = Lyn::GraphEvent::TypeWritingErase;
    m_eraseEvent.header.version = 1;
    m_eraseEvent.uniqueId = getItemId().uniqueId;
    // The erase event goes to the same target as the stroke; without segments the version stays 1.
    if (!m_segments.isEmpty()) {
        m_eraseEvent.header.version = m_segments.first().header.version;
        m_eraseEvent.header.targetId = m_segments.first().header.targetId;
    }
}

PUndoWbCmd* PUndoWbPenCmd::clone(bool isAdd) {
    auto* copy = new PUndoWbPenCmd(isGroup(), getItemId().unitId, getItemId().userId, m_segments, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

void PUndoWbPenCmd::doWriteStream(QDataStream& stream) {
    // Tag and count take 8 bytes and each segment 30, so a stroke of three segments takes 98.
    stream << static_cast<qint32>(TagStroke) << static_cast<qint32>(m_segments.size());
    for (const Lyn::GraphRawWritingWriteEventV2& s : qAsConst(m_segments)) {
        stream << static_cast<qint8>(s.header.type) << static_cast<qint8>(s.header.version)
               << static_cast<qint16>(s.header.targetId) << static_cast<qint8>(s.flags) << static_cast<qint16>(s.page)
               << static_cast<qint8>(s.color) << static_cast<qint32>(s.unitId) << static_cast<qint32>(s.x1)
               << static_cast<qint32>(s.y1) << static_cast<qint32>(s.x2) << static_cast<qint32>(s.y2)
               << static_cast<qint8>(s.width) << static_cast<qint8>(s.spare);
    }
}

int PUndoWbPenCmd::getMaxY() const {
    // Starting at 0 makes an empty stroke, or one wholly above the first page, report 0, and
    // leaves only the upper limit to be cut below.
    qint64 lowest = 0;
    const qint64 pageHeight = getBaseSize().height();
    for (const Lyn::GraphRawWritingWriteEventV2& s : m_segments) {
        const qint32 y1 = s.y1;
        const qint32 y2 = s.y2;
        const qint64 page = s.page;
        // A segment on page 1 with y values 200 and 900 reaches 10800 + 900 = 11700; the pen width
        // is not counted.
        lowest = std::max(lowest, page * pageHeight + std::max(y1, y2));
    }
    return static_cast<int>(std::min<qint64>(lowest, std::numeric_limits<int>::max()));
}

QList<Lyn::GraphEvent*> PUndoWbPenCmd::getAddGraphEvents() {
    QList<Lyn::GraphEvent*> events;
    events.reserve(m_segments.size());
    // The non-const loop detaches the list from clones that share it, so the pointers lead to this
    // command's own segments. They hold until the list is changed.
    for (Lyn::GraphRawWritingWriteEventV2& segment : m_segments) events.append(&segment.header);
    return events;
}

Lyn::GraphEvent* PUndoWbPenCmd::getDelGraphEvent() {
    // Set again on each call because the stroke may have been re-keyed since construction, and the
    // old id would no longer name it.
    m_eraseEvent.uniqueId = getItemId().uniqueId;
    RUV_LOG_INFO(QStringLiteral("m_eraseEvent.uniqueId=%1").arg(RuvDebugString(static_cast<qint64>(m_eraseEvent.uniqueId))));
    return &m_eraseEvent.header;
}
