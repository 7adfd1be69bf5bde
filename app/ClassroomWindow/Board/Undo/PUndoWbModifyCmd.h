#pragma once

#include <memory>

#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"

// A local change of an object another member created: undo puts back the state before the change,
// redo the state after it. The object itself is never removed or re-created through it.
class PUndoWbModifyCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbModifyCmd(const Lyn::BoardSyncEvent& before, const Lyn::BoardSyncEvent& after, CallbackObj* callback,
                     QUndoCommand* parent);

    void undo() override;
    void redo() override;
    PUndoWbCmd* clone(bool isAdd) override;
    // The object belongs to the member who made it; its own record is not this board's to write.
    void doWriteStream(QDataStream&) override {}
    int getMaxY() const override { return 0; }
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return m_after.get(); }
    const Lyn::BoardSyncEvent* getBefore() const { return m_before.get(); }

    // A copy of the event of its own kind; null for a kind that is no object of the board.
    static std::shared_ptr<Lyn::BoardSyncEvent> copyEvent(const Lyn::BoardSyncEvent& event);

private:
    std::shared_ptr<Lyn::BoardSyncEvent> m_before;
    std::shared_ptr<Lyn::BoardSyncEvent> m_after;
};
