/*
 * Holds what all undo commands share: the item's identity, the started flag and the dispatch to
 * the board's callback. undo() and redo() differ only in the direction they pass to doCallback(),
 * which either deletes the item or adds it with the events supplied by the subclass. An added
 * stroke may come back under a new unit id, which the command then takes over so that its next
 * step finds the right item. The static helpers write the common record header and work out how
 * far down an item reaches.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"

#include <limits>

#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"

// For unit 2 and user 5 the unique id is (2 << 32) | 5 = 8589934597.
PUndoWbCmd::ItemId::ItemId(qint64 unit, qint64 user, ItemType itemType, bool add)
    : unitId(unit), userId(user), uniqueId(Lyn::strokeUniqueId(unit, user)), type(itemType), isAdd(add) {}

// Identities built this way leave unitId and userId at 0; uniqueId alone names the object.
PUndoWbCmd::ItemId::ItemId(qint64 unique, ItemType itemType, bool add) : uniqueId(unique), type(itemType), isAdd(add) {}

bool PUndoWbCmd::ItemId::operator<(const ItemId& other) const {
    if (uniqueId != other.uniqueId) return uniqueId < other.uniqueId;
    if (type != other.type) return static_cast<int>(type) < static_cast<int>(other.type);
    // True only for an add compared with a removal; equal flags give false both ways, as a strict
    // ordering requires.
    return isAdd && !other.isAdd;
}

bool PUndoWbCmd::ItemId::operator==(const ItemId& other) const {
    return uniqueId == other.uniqueId && type == other.type;
}

QString PUndoWbCmd::ItemId::toLogString() const {
    return QStringLiteral("unitId=%1").arg(RuvDebugString(unitId)) + QStringLiteral(",") +
           QStringLiteral("userId=%1").arg(RuvDebugString(userId)) + QStringLiteral(",") +
           QStringLiteral("uniqueId=%1").arg(RuvDebugString(uniqueId)) + QStringLiteral(",") +
           QStringLiteral("type=%1").arg(RuvDebugString(static_cast<int>(type))) + QStringLiteral(",") +
           QStringLiteral("isAdd=%1").arg(RuvDebugString(isAdd));
}

QDebug operator<<(QDebug stream, const PUndoWbCmd::ItemId& id) {
    // The saver restores the caller's quoting once noquote() has done its work here.
    QDebugStateSaver saver(stream);
    stream.noquote() << id.toLogString();
    return stream;
}

PUndoWbCmd::PUndoWbCmd(const ItemId& itemId, CallbackObj* callback, QUndoCommand* parent)
    : QObject(nullptr), QUndoCommand(parent), m_itemId(itemId), m_callback(callback) {}

PUndoWbCmd::~PUndoWbCmd() = default;

void PUndoWbCmd::redo() {
    // QUndoStack::push() calls redo() at once, although the change is already on the board; the
    // started flag makes that first call do nothing.
    if (m_callback && m_isStarted) doCallback(m_itemId.isAdd);
}

void PUndoWbCmd::undo() {
    RUV_LOG_INFO(toLogString());
    // The opposite of the recorded change: undoing an add deletes the item, undoing a removal adds
    // it back.
    if (m_callback && m_isStarted) doCallback(!m_itemId.isAdd);
}

QString PUndoWbCmd::toLogString() const {
    return QStringLiteral("m_itemId=%1").arg(m_itemId.toLogString()) + QStringLiteral(",") +
           QStringLiteral("m_isStarted=%1").arg(RuvDebugString(m_isStarted)) + QStringLiteral(",") +
           QStringLiteral("m_callback=%1").arg(RuvDebugString(static_cast<const void*>(m_callback)));
}

void PUndoWbCmd::updateEventData(const Lyn::BoardSyncEvent*) {}

QList<Lyn::GraphEvent*> PUndoWbCmd::getAddGraphEvents() { return {}; }

Lyn::GraphEvent* PUndoWbCmd::getDelGraphEvent() { return nullptr; }

void PUndoWbCmd::setItemId(const ItemId& itemId) {
    m_itemId = itemId;
    if (Lyn::BoardSyncEvent* event = getBoardSyncEvent()) {
        // The event stores the low 16 bits as a signed number: id 40000 becomes -25536, and
        // reading it back through quint16 gives 40000 again.
        event->object_id = static_cast<qint16>(static_cast<quint16>(itemId.uniqueId & 0xFFFF));
    }
}

void PUndoWbCmd::doCallback(bool add) {
    RUV_LOG_INFO(QStringLiteral("isAdd=%1").arg(RuvDebugString(add)) + QStringLiteral(",") +
                 QStringLiteral("getItemId()=%1").arg(m_itemId.toLogString()));
    if (!m_callback) return;
    if (!add) {
        m_callback->doDeleteObj(getBoardSyncEvent(), getDelGraphEvent());
        return;
    }
    // Goes in as the current unit id and may be changed by the callback. m_itemId is passed by
    // reference, so a setItemId() made during the call is visible to the callback too.
    qint64 newUnitId = m_itemId.unitId;
    m_callback->doAddObj(getBoardSyncEvent(), getAddGraphEvents(), m_itemId, newUnitId);
    // Compared with the id as it stands after the call: if the callback has already re-keyed this
    // command to the new unit, the two are equal and nothing more is done.
    if (newUnitId != m_itemId.unitId) {
        // The stroke came back under a new unit id and nobody re-keyed this command: adopt it.
        m_itemId.unitId = newUnitId;
        m_itemId.uniqueId = Lyn::strokeUniqueId(newUnitId, m_itemId.userId);
        m_itemId.isAdd = true;
    }
}

void PUndoWbCmd::writeObjectHeader(QDataStream& stream, const Lyn::BoardSyncEvent& event) {
    // The casts fix each field's width whatever its type in the event: 6 x 4 + 1 + 4 + 2 + 2 + 4 =
    // 37 bytes. Changing the order or a width changes the record layout.
    stream << static_cast<qint32>(event.to_uid) << static_cast<qint32>(event.ver) << static_cast<qint32>(event.type)
           << static_cast<qint32>(event.cw_cmd_type) << static_cast<qint32>(event.cw_id)
           << static_cast<qint32>(event.cw_zorder) << static_cast<qint8>(event.object_type)
           << static_cast<qint32>(event.z) << static_cast<qint16>(event.page) << static_cast<qint16>(event.object_id)
           << static_cast<qint32>(event.creator_id);
}

int PUndoWbCmd::logAndGetBottom(int height, int y, int page) {
    RUV_LOG_INFO(QStringLiteral("m_event.state.size.height=%1").arg(RuvDebugString(height)) + QStringLiteral(",") +
                 QStringLiteral("m_event.state.position.y=%1").arg(RuvDebugString(y)) + QStringLiteral(",") +
                 QStringLiteral("m_event.page=%1").arg(RuvDebugString(page)));
    return bottomOf(height, y, page);
}

int PUndoWbCmd::bottomOf(int height, int y, int page) {
    // Pages count from 0: page 2, y 500 and height 300 give 2 x 10800 + 800 = 22400. The cast
    // comes before the multiplication because page 200000 alone would already exceed the int
    // range.
    const qint64 bottom = static_cast<qint64>(page) * getBaseSize().height() + y + height;
    return static_cast<int>(
        qBound<qint64>(std::numeric_limits<int>::min(), bottom, std::numeric_limits<int>::max()));
}
