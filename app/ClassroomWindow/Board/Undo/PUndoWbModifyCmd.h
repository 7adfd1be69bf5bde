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
    // The object as the local user left it, as the record of its kind; nothing for a kind without one.
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return m_after.get(); }
    const Lyn::BoardSyncEvent* getBefore() const { return m_before.get(); }

    // A copy of the event of its own kind; null for a kind that is no object of the board.
    static std::shared_ptr<Lyn::BoardSyncEvent> copyEvent(const Lyn::BoardSyncEvent& event);

private:
    // A stand-alone command of the object's own kind that writes and measures its record.
    static std::unique_ptr<PUndoWbCmd> recordOf(const Lyn::BoardSyncEvent* event);

    std::shared_ptr<Lyn::BoardSyncEvent> m_before;
    std::shared_ptr<Lyn::BoardSyncEvent> m_after;
};
