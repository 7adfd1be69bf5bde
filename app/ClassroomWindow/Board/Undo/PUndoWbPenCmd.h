#pragma once

#include <QList>

#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Undo/PUndoWbCmd.h"

// A stroke: its segments as they were sent, and the erase record that takes it off every board.
class PUndoWbPenCmd : public PUndoWbCmd {
    Q_OBJECT

public:
    PUndoWbPenCmd(bool isGroup, qint64 unitId, qint64 userId, const QList<Lyn::GraphRawWritingWriteEventV2>& segments,
                  CallbackObj* callback, QUndoCommand* parent);

    PUndoWbCmd* clone(bool isAdd) override;
    void doWriteStream(QDataStream& stream) override;
    int getMaxY() const override;
    Lyn::BoardSyncEvent* getBoardSyncEvent() override { return nullptr; }
    QList<Lyn::GraphEvent*> getAddGraphEvents() override;
    Lyn::GraphEvent* getDelGraphEvent() override;

    const QList<Lyn::GraphRawWritingWriteEventV2>& getSegments() const { return m_segments; }

private:
    QList<Lyn::GraphRawWritingWriteEventV2> m_segments;
    Lyn::GraphWritingEraseEvent m_eraseEvent;
};
