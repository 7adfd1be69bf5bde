/*
 * Carries the board's graph records and object entries to the room and holds back what cannot go
 * yet. Graph records are simply tried and kept when the facade answers that it is outside a room,
 * while object writes check the room status first. Both kinds share one queue, m_outbox, so their
 * relative order survives a disconnection. Each new send first tries to empty that queue, and a
 * successful connect does the same.
 */
#include "ClassroomWindow/Board/Handler/BoardEventSender.h"

#include <cstring>

#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {

// What get_status() answers while the facade is inside a room.
constexpr int kStatusInRoom = 2;
// What send_graph_data answers outside a room.
constexpr int kNotInRoom = -1;

}  // namespace

BoardEventSender::BoardEventSender(QObject* parent) : QObject(parent) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    // Fetched once and kept; the methods below test this pointer rather than ask the bridge again.
    m_zoneFrame = bridge->GetZoneFrameInterface();
    // The bridge reports connects from the library's thread: queued to this thread.
    connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, this, [this](uint result) {
        // Only result 0 counts as connected; after any other result the queue stays as it is.
        if (result == 0) flushOutbox();
    });
}

BoardEventSender::~BoardEventSender() = default;

// The id goes through quint16 so that a negative one cannot sign-extend into the top byte. Id 5
// gives 0x64000005.
quint32 BoardEventSender::makeObjectKey(short id) const {
    return kObjectKeyBase | static_cast<quint32>(static_cast<quint16>(id));
}

bool BoardEventSender::inRoom() const { return m_zoneFrame && m_zoneFrame->get_status() == kStatusInRoom; }

void BoardEventSender::updateKeyValue(short id, const BoardSyncEvent* event) {
    if (!event) return;
    if (!isValidObjectId(id)) {
        RUV_LOG_WARNING(QStringLiteral("object id out of range, not stored") + QStringLiteral(":") +
                     QStringLiteral("id=%1").arg(RuvDebugString(static_cast<int>(id))));
        return;
    }
    // The board id travels in the caller's own event: what it keeps afterwards carries it too.
    const_cast<BoardSyncEvent*>(event)->cw_id = m_targetId;
    const quint32 key = makeObjectKey(id);
    // Must follow the stamp: a kept entry is turned into JSON right here, and a later change to
    // cw_id would not reach it.
    if (keptWhileOut(Pending::KVSet, key, event)) return;
    ZoneFrameWrapper::GetInstance()->KVSet(key, event);
}

void BoardEventSender::deleteKeyValue(short id) {
    if (!isValidObjectId(id)) {
        RUV_LOG_WARNING(QStringLiteral("object id out of range, not deleted") + QStringLiteral(":") +
                     QStringLiteral("id=%1").arg(RuvDebugString(static_cast<int>(id))));
        return;
    }
    const quint32 key = makeObjectKey(id);
    // A delete queues like a set, so it cannot overtake an older set of the same key that is still
    // waiting.
    if (keptWhileOut(Pending::KVDelete, key, nullptr)) return;
    ZoneFrameWrapper::GetInstance()->KVDelete(key);
}

void BoardEventSender::sendGraphEvent(const GraphEvent* event, int length, bool flag) {
    if (!event) return;
    // The stamp lands in the caller's record: the undo commands keep the board id they were sent with.
    const_cast<GraphEvent*>(event)->targetId = m_targetId;
    if (!m_zoneFrame || length <= 0) return;
    Pending pending;
    pending.kind = Pending::Graph;
    pending.flag = flag;
    // Older records go first. If the flush cannot empty the queue, this record joins the end
    // instead of being sent ahead of them.
    if (!m_outbox.empty()) {
        flushOutbox();
        if (!m_outbox.empty()) {
            pending.bytes = QByteArray(reinterpret_cast<const char*>(event), length);
            keep(std::move(pending));
            return;
        }
    }
    const int result = m_zoneFrame->send_graph_data(flag ? Parlo::kPenFlagStroke : Parlo::kPenFlagPointer,
                                                    reinterpret_cast<unsigned char*>(const_cast<GraphEvent*>(event)),
                                                    length);
    // Only this answer leads to a retry. The bytes are copied because the record remains the
    // caller's.
    if (result == kNotInRoom) {
        pending.bytes = QByteArray(reinterpret_cast<const char*>(event), length);
        keep(std::move(pending));
    }
}

// Returns false when the caller should write to the room itself, and true when the write has been
// queued.
bool BoardEventSender::keptWhileOut(int kind, quint32 key, const BoardSyncEvent* event) {
    if (!m_zoneFrame || (m_outbox.empty() && inRoom())) return false;
    // What waits goes first; a write that still cannot go waits behind it.
    flushOutbox();
    if (m_outbox.empty() && inRoom()) return false;
    Pending pending;
    pending.kind = static_cast<Pending::Kind>(kind);
    pending.key = key;
    if (event) pending.bytes = ConvertSyncCmdToJson(event);
    keep(std::move(pending));
    return true;
}

// False means the room refused and the record must stay queued; true lets flushOutbox() remove it.
bool BoardEventSender::sendPending(const Pending& pending) const {
    switch (pending.kind) {
        case Pending::Graph: {
            // A local copy, because the facade takes a non-const pointer and the queued record is
            // const here.
            QByteArray bytes = pending.bytes;
            return m_zoneFrame->send_graph_data(pending.flag ? Parlo::kPenFlagStroke : Parlo::kPenFlagPointer,
                                                reinterpret_cast<unsigned char*>(bytes.data()),
                                                bytes.size()) != kNotInRoom;
        }
        case Pending::KVSet: {
            if (!inRoom()) return false;
            const std::shared_ptr<BaseCmd> cmd = ConvertJsonToSyncCmd(pending.bytes);
            // An entry that does not convert back is passed over and still reported as done, since
            // false would block everything behind it.
            if (cmd) ZoneFrameWrapper::GetInstance()->KVSet(pending.key, cmd.get());
            return true;
        }
        case Pending::KVDelete:
            if (!inRoom()) return false;
            ZoneFrameWrapper::GetInstance()->KVDelete(pending.key);
            return true;
    }
    return true;
}

void BoardEventSender::flushOutbox() {
    if (!m_zoneFrame) return;
    const size_t waiting = m_outbox.size();
    while (!m_outbox.empty()) {
        // Stops at the first refusal, as skipping ahead would break the order. A record is popped
        // only after it has gone: with 10 waiting and the 8th refused, 7 are sent and 3 left.
        if (!sendPending(m_outbox.front())) break;
        m_outbox.pop_front();
    }
    // An emptied queue ends the spell, so the next overflow is logged again.
    if (m_outbox.empty()) m_outboxOverflowed = false;
    if (waiting > 0) {
        RUV_LOG_INFO(QStringLiteral("sent what waited for the room") + QStringLiteral(":") +
                     QStringLiteral("sent=%1").arg(RuvDebugString(static_cast<qulonglong>(waiting - m_outbox.size()))) +
                     QStringLiteral(",") +
                     QStringLiteral("left=%1").arg(RuvDebugString(static_cast<qulonglong>(m_outbox.size()))));
    }
}

void BoardEventSender::keep(Pending pending) {
    if (static_cast<int>(m_outbox.size()) >= m_outboxLimit) {
        // One line per spell out of the room, not one per record.
        if (!m_outboxOverflowed) {
            RUV_LOG_WARNING(QStringLiteral("out of the room too long: oldest waiting board records dropped") +
                            QStringLiteral(":") + QStringLiteral("limit=%1").arg(RuvDebugString(m_outboxLimit)));
        }
        m_outboxOverflowed = true;
        // The limit is at least 1, so the queue cannot be empty here. At a limit of 3 with 3
        // waiting, the oldest goes and the new one makes 3 again.
        m_outbox.pop_front();
    }
    m_outbox.push_back(std::move(pending));
}

}  // namespace Lyn
