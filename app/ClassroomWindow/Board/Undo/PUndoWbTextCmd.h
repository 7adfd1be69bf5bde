#pragma once

#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"
#include "Common/SyncTypeConvert/BoardTextSyncEvent.h"

// A text box the local user placed, changed or removed: a whole copy of its latest event.
class PUndoWbTextCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbTextCmd(const Lyn::BoardTextSyncEvent& event, CallbackObj* callback, QUndoCommand* parent);

    PUndoWbCmd* clone(bool isAdd) override;
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    void updateEventData(const Lyn::BoardSyncEvent* event) override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return &m_event; }
    const Lyn::BoardTextSyncEvent& getEvent() const { return m_event; }

private:
    Lyn::BoardTextSyncEvent m_event;
};
