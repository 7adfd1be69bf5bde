#pragma once

#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"
#include "Common/SyncTypeConvert/BoardPictureSyncEvent.h"

// A picture the local user placed, changed or removed: a whole copy of its latest event.
class PUndoWbPictureCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbPictureCmd(const Lyn::BoardPictureSyncEvent& event, CallbackObj* callback, QUndoCommand* parent);

    PUndoWbCmd* clone(bool isAdd) override;
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    void updateEventData(const Lyn::BoardSyncEvent* event) override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return &m_event; }
    const Lyn::BoardPictureSyncEvent& getEvent() const { return m_event; }

private:
    Lyn::BoardPictureSyncEvent m_event;
};
