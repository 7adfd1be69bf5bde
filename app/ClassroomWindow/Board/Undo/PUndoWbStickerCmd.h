#pragma once

#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"
#include "Common/SyncTypeConvert/BoardStickerSyncEvent.h"

// A sticker the local user placed, changed or removed: a whole copy of its latest event.
class PUndoWbStickerCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbStickerCmd(const Lyn::BoardStickerSyncEvent& event, CallbackObj* callback, QUndoCommand* parent);

    PUndoWbCmd* clone(bool isAdd) override;
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    void updateEventData(const Lyn::BoardSyncEvent* event) override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return &m_event; }
    const Lyn::BoardStickerSyncEvent& getEvent() const { return m_event; }

private:
    Lyn::BoardStickerSyncEvent m_event;
};
