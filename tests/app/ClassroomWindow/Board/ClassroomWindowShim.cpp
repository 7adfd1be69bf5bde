/*
 * Passes the bridge's signals on to the boards. Handwriting records go to the view manager
 * singleton, while key-value entries are parsed into commands and given to the registered views
 * whose id matches. An entry for a view that is not ready waits in one queue, shared by initial
 * and live entries, until that view's ready signal delivers it. A view has to be added before its
 * entries arrive, because an entry that matches no registered view is neither queued nor counted.
 */
#include "ClassroomWindowShim.h"

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace BoardTest {

namespace {
// Compared with the top byte of a key: 0x64000005 >> 24 gives 0x64 and is a board's, 0x65000005 is
// passed over.
constexpr quint32 kBoardKeyByte = 0x64;
constexpr uint kKVSet = 1;
constexpr uint kKVDelete = 2;
constexpr uint kAtomicObjectIds = 0;
constexpr uint kAtomicZOrder = 1;
}  // namespace

ClassroomWindowShim::ClassroomWindowShim(QObject* parent) : QObject(parent) {}

ClassroomWindowShim::~ClassroomWindowShim() = default;

void ClassroomWindowShim::connectBridge(Lyn::ZoneFrameWrapper* bridge) {
    connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_graph_data, this,
            [this](uint uid, const QByteArray& data) { OnGraphData(uid, data); });
    connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_graph_sync_data, this,
            [this](const QMultiMap<qint32, QByteArray>& data) { OnGraphSyncData(data); });
    connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_kv_sync_notify, this,
            [this](const QMap<unsigned, QByteArray>& entries) { OnKVSyncNotify(entries); });
    connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_kv_op_notify, this,
            [this](uint op, uint key, const QByteArray& data) { OnKVOpNotify(op, key, data); });
    connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_atomic_id_notify, this,
            [this](uint type, uint base, uint limit) { OnAtomicIdNotify(type, base, limit); });
}

void ClassroomWindowShim::addBoard(Lyn::BoardView* view) {
    if (!view) return;
    m_boards.append(QPointer<Lyn::BoardView>(view));
    connect(view, &Lyn::BoardView::ready, this, [this, view] { flushWaiting(view); });
}

void ClassroomWindowShim::OnGraphData(quint32 uid, const QByteArray& data) {
    // Has to come before data.at(0) and graphEventSize() read the bytes; a record that fails is
    // only counted.
    if (!Lyn::isCompleteGraphEvent(data)) {
        ++droppedRecords;
        return;
    }
    Lyn::BoardViewManager* manager = Lyn::BoardViewManager::getInstance();
    if (static_cast<quint8>(data.at(0)) == Lyn::GraphEvent::TypeWritingWrite) {
        Lyn::GraphWritingWriteEvent widened;
        if (!Lyn::widenGraphWritingWriteEvent(data, uid, &widened)) return;
        manager->dispatchGraphEvent(&widened.header, uid);
        return;
    }
    // Aligned storage of the record's own size.
    QByteArray copy = data.left(Lyn::graphEventSize(data));
    // The event is valid during this call only: copy is freed on return, as is the widened event
    // on the stack above.
    manager->dispatchGraphEvent(reinterpret_cast<const Lyn::GraphEvent*>(copy.constData()), uid);
}

void ClassroomWindowShim::OnGraphSyncData(const QMultiMap<qint32, QByteArray>& data) {
    Lyn::BoardViewManager::getInstance()->synchronizeGraphEvent(data);
}

void ClassroomWindowShim::OnKVSyncNotify(const QMap<unsigned, QByteArray>& entries) {
    // Lowered before the first entry and raised after the last, even if no key is a board's. An
    // early return from the loop would leave it lowered.
    Lyn::BoardEventHandler::setSynchronizationFinished(false);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if ((it.key() >> 24) == kBoardKeyByte) applyBoardEntry(it.value(), false);
    }
    Lyn::BoardEventHandler::setSynchronizationFinished(true);
}

void ClassroomWindowShim::OnKVOpNotify(uint operation, uint key, const QByteArray& data) {
    if ((key >> 24) != kBoardKeyByte) return;
    if (operation == kKVSet) applyBoardEntry(data, true);
    if (operation == kKVDelete) HandleDeleteKey(key);
}

void ClassroomWindowShim::HandleDeleteKey(quint32 key) {
    if ((key >> 24) != kBoardKeyByte) return;
    for (const QPointer<Lyn::BoardView>& view : qAsConst(m_boards)) {
        // A deletion is not matched against a view's id: each view still alive gets the whole key
        // and no event.
        if (view) view->handleBoardSyncEvent(Lyn::BoardSyncDelete, key, nullptr);
    }
}

void ClassroomWindowShim::OnAtomicIdNotify(uint type, uint base, uint limit) {
    if (type == kAtomicZOrder) Lyn::BoardGlobalData::getInstance()->updatePendingZObject(static_cast<int>(base));
    if (type == kAtomicObjectIds) {
        Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(static_cast<int>(base), static_cast<int>(limit));
    }
}

void ClassroomWindowShim::reset() {
    // m_boards is left as it is; a view deleted later turns its QPointer null, and the loops skip
    // it.
    m_waiting.clear();
    Lyn::BoardViewManager::getInstance()->reset();
}

void ClassroomWindowShim::applyBoardEntry(const QByteArray& data, bool live) {
    const std::shared_ptr<Lyn::BaseCmd> cmd = Lyn::ConvertJsonToSyncCmd(data);
    // Gives null both for data that yielded no command and for a command of another type, so both
    // count as dropped.
    auto* event = dynamic_cast<Lyn::BoardSyncEvent*>(cmd.get());
    if (!event) {
        ++droppedRecords;
        return;
    }
    for (const QPointer<Lyn::BoardView>& view : qAsConst(m_boards)) {
        if (!view || view->getId() != event->cw_id) continue;
        if (!view->isReady()) {
            // Applied once the board can show it, then as an entry that waited (no live mark).
            m_waiting.append({view, cmd});
            continue;
        }
        // Written right before each delivery because the command is shared: it may also be queued
        // for another view with the same id.
        event->live = live;
        view->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, event);
    }
}

void ClassroomWindowShim::flushWaiting(Lyn::BoardView* view) {
    QList<Waiting> keep;
    const QList<Waiting> waiting = m_waiting;
    // Emptied before delivery, so an entry queued by a handler meanwhile lands in m_waiting and
    // does not disturb the loop. With A1, B1, A2 queued and A ready, A1 and A2 are applied in that
    // order and B1 goes back.
    m_waiting.clear();
    for (const Waiting& entry : waiting) {
        if (entry.view != view) {
            keep.append(entry);
            continue;
        }
        // Needs no null check: applyBoardEntry queues a command only after this same cast has
        // succeeded.
        auto* event = dynamic_cast<Lyn::BoardSyncEvent*>(entry.cmd.get());
        event->live = false;
        view->handleBoardSyncEvent(Lyn::BoardSyncUpdate, 0, event);
    }
    m_waiting.append(keep);
}

}  // namespace BoardTest
