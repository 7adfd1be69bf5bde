// The board's undo history: recording, stepping, and the commands' callbacks that remove and
// re-create items on the board and in the room.
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

namespace {

// Marks the time a command acts on the board; restores the mark however the call ends.
class CallbackScope {
public:
    // Saves the old value instead of assuming false, so when one callback runs inside another, the
    // end of the inner scope leaves the mark set until the outer one finishes.
    explicit CallbackScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~CallbackScope() { m_flag = m_saved; }

private:
    // Held by reference, so the flag must outlive the scope; the callbacks below pass the
    // handler's own m_inCallback.
    bool& m_flag;
    bool m_saved;
};

}  // namespace

// Ownership follows clone. With false the handler takes cmd over, so the caller must not use it
// afterwards; with true the caller keeps cmd and only a copy goes on the stack.
void BoardEventHandler::addUndoWbCmd(PUndoWbCmd* cmd, bool clone, bool isGroup) {
    if (!cmd) {
        RUV_LOG_WARNING(QStringLiteral("cmd is null"));
        return;
    }
    if (m_inCallback) {
        // A change made by undo or redo itself is part of that step, not a new one; pushing now would
        // cut the stack under the step that is running.
        RUV_LOG_INFO(QStringLiteral("not recorded while a step runs") + QStringLiteral(":") +
                     QStringLiteral("itemId=%1").arg(cmd->getItemId().toLogString()));
        // A command handed over for good has no other owner left to free it, while one offered for
        // cloning still belongs to the caller.
        if (!clone) delete cmd;
        return;
    }
    if (clone) cmd = cmd->clone(false);
    // Set after cloning, so the flag lands on the command that enters the stack and a cloned
    // original stays as it was.
    cmd->setIsGroup(isGroup);
    // Taken before the push, because QUndoStack::push() deletes the undone commands above the
    // current index and, at an undo limit, the oldest one.
    const int before = m_undoStack.count();
    // The map does not own the command. The stack deletes commands on its own, and the QPointer
    // then reads null instead of dangling.
    m_commandMap.insert(cmd->getItemId(), QPointer<PUndoWbCmd>(cmd));
    // push() calls the command's redo() at once, so that first redo() runs before start().
    m_undoStack.push(cmd);
    cmd->start();
    // A push that deletes nothing adds exactly one. With 5 commands of which 2 are undone, the
    // push drops those 2 and leaves 4, not 6, so the map now holds entries of deleted commands.
    if (m_undoStack.count() != before + 1) purgeDeadCommands();
}

void BoardEventHandler::purgeDeadCommands() {
    // The loop walks a copy, because removing from the map while iterating over it would
    // invalidate the iterator.
    const CommandMap copy = m_commandMap;
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it) {
        if (it.value()) continue;
        RUV_LOG_INFO(QStringLiteral("key=%1").arg(it.key().toLogString()));
        m_commandMap.remove(it.key());
    }
}

// True undoes, false redoes. The stack's index names the next command to redo, so the one to undo
// sits just below it. At index 4 an undo looks at commands 3 and 2; if both are flagged, two undos
// run and the index ends at 2.
void BoardEventHandler::onUndoRequested(bool on) {
    const int index = m_undoStack.index();
    // command() answers null for an index out of range, so at either end of the stack the missing
    // target or neighbour leads to a single step, which the checks in the loop may still refuse.
    const auto* target = dynamic_cast<const PUndoWbCmd*>(m_undoStack.command(on ? index - 1 : index));
    const auto* neighbour = dynamic_cast<const PUndoWbCmd*>(m_undoStack.command(on ? index - 2 : index + 1));
    // A group is two neighbours that both carry the flag; a flagged step never takes an unrelated one.
    const int steps = target && target->isGroup() && neighbour && neighbour->isGroup() ? 2 : 1;
    for (int i = 0; i < steps; ++i) {
        if (on) {
            if (!m_undoStack.canUndo()) break;
            m_undoStack.undo();
        } else {
            if (!m_undoStack.canRedo()) break;
            m_undoStack.redo();
        }
    }
}

// Takes an object off the board by syncEvent, applies graphEvent, or does both; either may be
// null.
void BoardEventHandler::doDeleteObj(const BoardSyncEvent* syncEvent, const GraphEvent* graphEvent) {
    CallbackScope scope(m_inCallback);
    if (syncEvent) {
        RUV_LOG_INFO(QStringLiteral("boardSyncEvent=%1").arg(RuvDebugString(static_cast<const void*>(syncEvent))) +
                     QStringLiteral(",") +
                     QStringLiteral("boardSyncEvent->objectId=%1").arg(RuvDebugString(syncEvent->object_id)));
        const quint16 id = static_cast<quint16>(syncEvent->object_id);
        // The object leaves the table before the scene removes it, so a lookup by id during the
        // removal no longer finds it. The QPointer is null when the item is already gone.
        QPointer<BoardStandardObject> item = m_objects.take(id);
        m_lastEvents.remove(id);
        if (item && m_scene) m_scene->removeElement(item.data());
        deleteKeyValue(static_cast<short>(id));
    }
    if (!graphEvent) return;
    RUV_LOG_INFO(QStringLiteral("grapEvent->type=%1").arg(RuvDebugString(static_cast<int>(graphEvent->type))));
    // Applied as a live record (an erase quietly, so it is not recorded again), and an erase told to
    // the room.
    handleGraphEvent(graphEvent);
    if (graphEvent->type == GraphEvent::TypeWritingErase) {
        sendGraphEvent(graphEvent, static_cast<int>(sizeof(GraphWritingEraseEvent)), true);
    }
}

// newUnitId is written only when a writing segment is found; otherwise the caller's value stays as
// it was.
void BoardEventHandler::doAddObj(const BoardSyncEvent* syncEvent, const QList<GraphEvent*>& graphEvents,
                                 const PUndoWbCmd::ItemId& itemId, qint64& newUnitId) {
    RUV_LOG_FUNC();
    CallbackScope scope(m_inCallback);
    RUV_LOG_INFO(QStringLiteral("boardSyncEvent=%1").arg(RuvDebugString(static_cast<const void*>(syncEvent))) +
                 QStringLiteral(",") + QStringLiteral("grapEvents.size()=%1").arg(graphEvents.size()) +
                 QStringLiteral(",") + QStringLiteral("itemId=%1").arg(itemId.toLogString()) + QStringLiteral(",") +
                 QStringLiteral("newUnitId=%1").arg(RuvDebugString(newUnitId)));
    if (syncEvent) {
        const quint16 oldId = static_cast<quint16>(syncEvent->object_id);
        const quint16 newId = BoardGlobalData::getInstance()->newObjectId();
        // Without a room-given id the object would share key and table slot with others.
        if (newId == 0 || !isValidObjectId(newId)) {
            RUV_LOG_WARNING(QStringLiteral("no object id from the room: object not re-created") +
                            QStringLiteral(":") + QStringLiteral("objectId=%1").arg(RuvDebugString(oldId)));
        } else {
            // Recorded commands still name the old id. When object 5 comes back as 9, the entries
            // keyed 5 move to 9, so a later step finds the new object.
            updateIdMap(oldId, newId, PUndoWbCmd::ItemTypeObject);
            // The command's own event carries the new id whether or not the index still named it.
            auto* event = const_cast<BoardSyncEvent*>(syncEvent);
            event->object_id = static_cast<qint16>(newId);
            handleBoardSyncEvent(BoardSyncUpdate, 0, event);
            // doDeleteObj drops the room's entry together with the object, so a re-created object
            // needs its entry written again, under the new key.
            updateKeyValue(static_cast<short>(newId), event);
        }
    }
    bool first = true;
    qint32 unitId = 0;
    for (GraphEvent* graphEvent : graphEvents) {
        if (!graphEvent) {
            RUV_LOG_WARNING(QStringLiteral("GraphRawWritingWriteEventV2 is null"));
            continue;
        }
        if (graphEvent->type != GraphEvent::TypeWritingWrite) continue;
        // The cast relies on the packed layout with the common header in front. Each such pointer
        // must lead to a full 30-byte segment, since that many bytes are sent below.
        auto* segment = reinterpret_cast<GraphRawWritingWriteEventV2*>(graphEvent);
        if (first) {
            first = false;
            // One new unit id, taken at the first segment, serves the whole stroke; an id per
            // segment would break it into separate strokes.
            unitId = BoardGlobalData::getInstance()->newUnitId();
            newUnitId = unitId;
            updateIdMap(itemId.unitId, itemId.userId, unitId, PUndoWbCmd::ItemTypeWriting);
        }
        // Written into the passed record itself, so the bytes sent to the room below carry the new
        // id too.
        segment->unitId = unitId;
        const GraphWritingWriteEvent handled =
            toGraphWritingWriteEvent(*segment, static_cast<int>(static_cast<quint32>(itemId.userId)));
        if (m_scene) m_scene->handleWritingWriteEvent(&handled, false);
        sendGraphEvent(graphEvent, static_cast<int>(sizeof(GraphRawWritingWriteEventV2)), true);
    }
}

// The object keeps its id here, unlike in doAddObj, so no command has to be re-keyed.
void BoardEventHandler::doModifyObj(const BoardSyncEvent* syncEvent) {
    CallbackScope scope(m_inCallback);
    if (!syncEvent) return;
    const quint16 id = static_cast<quint16>(syncEvent->object_id);
    // Someone removed the object meanwhile: it stays removed.
    if (!m_objects.value(id)) {
        RUV_LOG_INFO(QStringLiteral("object gone, change not restored") + QStringLiteral(":") +
                     QStringLiteral("objectId=%1").arg(RuvDebugString(id)));
        return;
    }
    auto* event = const_cast<BoardSyncEvent*>(syncEvent);
    handleBoardSyncEvent(BoardSyncUpdate, 0, event);
    updateKeyValue(static_cast<short>(id), event);
}

// An item can have one key with the add flag and one without, so both are offered for renaming; a
// key that is not in the map is skipped.
void BoardEventHandler::updateIdMap(qint64 objectId, qint64 newObjectId, PUndoWbCmd::ItemType type) {
    RUV_LOG_INFO(QStringLiteral("objectId=%1").arg(RuvDebugString(objectId)) + QStringLiteral(",") +
                 QStringLiteral("newObjectId=%1").arg(RuvDebugString(newObjectId)) + QStringLiteral(",") +
                 QStringLiteral("itemType=%1").arg(RuvDebugString(static_cast<int>(type))));
    updateIdMap({{PUndoWbCmd::ItemId(objectId, type, true), PUndoWbCmd::ItemId(newObjectId, type, true)},
                 {PUndoWbCmd::ItemId(objectId, type, false), PUndoWbCmd::ItemId(newObjectId, type, false)}});
}

// A stroke is identified by unit id and writer together. Only the unit id changes; the writer's id
// is carried over.
void BoardEventHandler::updateIdMap(qint64 unitId, qint64 userId, qint64 newUnitId, PUndoWbCmd::ItemType type) {
    RUV_LOG_INFO(QStringLiteral("unitId=%1").arg(RuvDebugString(unitId)) + QStringLiteral(",") +
                 QStringLiteral("userId=%1").arg(RuvDebugString(userId)) + QStringLiteral(",") +
                 QStringLiteral("newUnitId=%1").arg(RuvDebugString(newUnitId)) + QStringLiteral(",") +
                 QStringLiteral("itemType=%1").arg(RuvDebugString(static_cast<int>(type))));
    updateIdMap({{PUndoWbCmd::ItemId(unitId, userId, type, true), PUndoWbCmd::ItemId(newUnitId, userId, type, true)},
                 {PUndoWbCmd::ItemId(unitId, userId, type, false),
                  PUndoWbCmd::ItemId(newUnitId, userId, type, false)}});
}

void BoardEventHandler::updateIdMap(const QList<QPair<PUndoWbCmd::ItemId, PUndoWbCmd::ItemId>>& pairs) {
    for (const auto& pair : pairs) {
        // Equality ignores the add flag; the exact key is what is looked up.
        auto it = m_commandMap.find(pair.first);
        if (it == m_commandMap.end() || it.key().isAdd != pair.first.isAdd) continue;
        // Copied out first, because erase() invalidates the iterator.
        QPointer<PUndoWbCmd> cmd = it.value();
        m_commandMap.erase(it);
        // Command and key change together; with only the key moved, the command would go on naming
        // the old item.
        if (cmd) cmd->setItemId(pair.second);
        m_commandMap.insert(pair.second, cmd);
    }
}

}  // namespace Lyn
