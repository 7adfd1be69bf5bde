/*
 * Keeps two copies of an object's event, from before and after a change, and hands one or the
 * other to the callback's doModifyObj() on undo or redo. Both copies are made by copyEvent(),
 * which picks the concrete event class from object_type. For saving and measuring, recordOf()
 * wraps the later state in a temporary command of the object's own kind, so the record format
 * stays in that kind's class.
 */
#include "ClassroomWindow/Board/Undo/PUndoWbModifyCmd.h"

#include "ClassroomWindow/Board/Undo/PUndoWbPictureCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbShapeCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbStickerCmd.h"
#include "ClassroomWindow/Board/Undo/PUndoWbTextCmd.h"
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

// Copies through the concrete class, since copying through the base would cut off the derived
// fields. Gives null when the event's real class does not match the one its object_type announced.
template <typename Event>
std::shared_ptr<Lyn::BoardSyncEvent> copyAs(const Lyn::BoardSyncEvent& event) {
    const auto* same = dynamic_cast<const Event*>(&event);
    return same ? std::make_shared<Event>(*same) : nullptr;
}

}  // namespace

// The temporary command gets no callback and no parent: it serves only to write or measure, cannot
// act on a board, and dies with the returned pointer.
std::unique_ptr<PUndoWbCmd> PUndoWbModifyCmd::recordOf(const Lyn::BoardSyncEvent* event) {
    if (!event) return nullptr;
    if (const auto* text = dynamic_cast<const Lyn::BoardTextSyncEvent*>(event))
        return std::make_unique<PUndoWbTextCmd>(*text, nullptr, nullptr);
    if (const auto* shape = dynamic_cast<const Lyn::BoardShapeSyncEvent*>(event))
        return std::make_unique<PUndoWbShapeCmd>(*shape, nullptr, nullptr);
    if (const auto* sticker = dynamic_cast<const Lyn::BoardStickerSyncEvent*>(event))
        return std::make_unique<PUndoWbStickerCmd>(*sticker, nullptr, nullptr);
    if (const auto* picture = dynamic_cast<const Lyn::BoardPictureSyncEvent*>(event))
        return std::make_unique<PUndoWbPictureCmd>(*picture, nullptr, nullptr);
    // Tag, audio, video and player events end here; copyEvent() copies them, so their changes can
    // be undone, but they have no record.
    return nullptr;
}

void PUndoWbModifyCmd::doWriteStream(QDataStream& stream) {
    // Without a record not even a tag is written, so the stream stays as it was.
    if (const auto record = recordOf(m_after.get())) record->doWriteStream(stream);
}

int PUndoWbModifyCmd::getMaxY() const {
    const auto record = recordOf(m_after.get());
    return record ? record->getMaxY() : 0;
}

PUndoWbModifyCmd::PUndoWbModifyCmd(const Lyn::BoardSyncEvent& before, const Lyn::BoardSyncEvent& after,
                                   CallbackObj* callback, QUndoCommand* parent)
    : PUndoWbCmd(ItemId(static_cast<quint16>(after.object_id), ItemTypeObject, true), callback, parent),
      m_before(copyEvent(before)),
      m_after(copyEvent(after)) {}

void PUndoWbModifyCmd::undo() {
    RUV_LOG_INFO(toLogString());
    // Calls the callback directly instead of going through doCallback(), which would delete or add
    // the object; isAdd therefore has no influence here. A kind that could not be copied leaves
    // the pointer null and the step does nothing.
    if (getCallback() && isStarted() && m_before) getCallback()->doModifyObj(m_before.get());
}

void PUndoWbModifyCmd::redo() {
    if (getCallback() && isStarted() && m_after) getCallback()->doModifyObj(m_after.get());
}

PUndoWbCmd* PUndoWbModifyCmd::clone(bool isAdd) {
    // The copy has its own events and no parent, so the caller owns it. It begins unstarted and
    // ignores undo and redo until start() is called.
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
        // Polylines travel in the shape event, so both kinds share one copy.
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
