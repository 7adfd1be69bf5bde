#pragma once

#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"
#include "Common/SyncTypeConvert/BoardShapeSyncEvent.h"

// A shape or polyline the local user placed, changed or removed: a whole copy of its latest event.
class PUndoWbShapeCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbShapeCmd(const Lyn::BoardShapeSyncEvent& event, CallbackObj* callback, QUndoCommand* parent);

    PUndoWbCmd* clone(bool isAdd) override;
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    void updateEventData(const Lyn::BoardSyncEvent* event) override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return &m_event; }
    const Lyn::BoardShapeSyncEvent& getEvent() const { return m_event; }

private:
    Lyn::BoardShapeSyncEvent m_event;
};
