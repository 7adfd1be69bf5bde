#include "ClassroomWindow/Board/Undo/PUndoWbModifyCmd.h"

#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BoardAudioSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"
#include "Common/SyncTypeConvert/BoardPlayerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTagSyncEvent.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"
#include "Common/SyncTypeConvert/BoardVideoSyncEvent.h"

namespace {

template <typename Event>
std::shared_ptr<Lyn::BoardSyncEvent> copyAs(const Lyn::BoardSyncEvent& event) {
    const auto* same = dynamic_cast<const Event*>(&event);
    return same ? std::make_shared<Event>(*same) : nullptr;
}

}  // namespace

PUndoWbModifyCmd::PUndoWbModifyCmd(const Lyn::BoardSyncEvent& before, const Lyn::BoardSyncEvent& after,
                                   CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(after.object_id), ItemTypeObject, true), callback, parent),
      m_before(copyEvent(before)),
      m_after(copyEvent(after)) {}

void PUndoWbModifyCmd::undo() {
    RUV_LOG_INFO(toLogString());
    if (getCallback() && isStarted() && m_before) getCallback()->doModifyObj(m_before.get());
}

void PUndoWbModifyCmd::redo() {
    if (getCallback() && isStarted() && m_after) getCallback()->doModifyObj(m_after.get());
}

PUndoWbCmd* PUndoWbModifyCmd::clone(bool isAdd) {
    auto* copy = new PUndoWbModifyCmd(*m_before, *m_after, getCallback(), nullptr);
    copy->setIsAdd(isAdd);
    return copy;
}

std::shared_ptr<Lyn::BoardSyncEvent> PUndoWbModifyCmd::copyEvent(const Lyn::BoardSyncEvent& event) {
    switch (event.object_type) {
        case Lyn::kBoardObjectTag:
            return copyAs<Lyn::BoardTagSyncEvent>(event);
        case Lyn::kBoardObjectText:
            return copyAs<Lyn::BoardTextSyncEvent>(event);
        case Lyn::kBoardObjectPicture:
            return copyAs<Lyn::BoardPictureSyncEvent>(event);
        case Lyn::kBoardObjectShape:
        case Lyn::kBoardObjectPolyline:
            return copyAs<Lyn::BoardShapeSyncEvent>(event);
        case Lyn::kBoardObjectAudio:
            return copyAs<Lyn::BoardAudioSyncEvent>(event);
        case Lyn::kBoardObjectVideo:
            return copyAs<Lyn::BoardVideoSyncEvent>(event);
        case Lyn::kBoardObjectPlayer:
            return copyAs<Lyn::BoardPlayerSyncEvent>(event);
        case Lyn::kBoardObjectSticker:
            return copyAs<Lyn::BoardStickerSyncEvent>(event);
        default:
            return nullptr;
    }
}
