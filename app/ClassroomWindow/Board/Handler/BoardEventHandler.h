#pragma once

#include <QList>
#include <QString>

#include "ClassroomWindow/Board/Handler/BoardEventSender.h"
#include "ClassroomWindow/Board/Handler/BoardSyncType.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"

namespace Lyn {

class BoardScene;
class BoardSyncEvent;
class BoardView;

// The board's link to the room: stores and sends what the board does and applies what others did.
// This one carries nothing yet: every call answers its default and writes a log line.
class BoardEventHandler : public BoardEventSender {
    Q_OBJECT

public:
    BoardEventHandler(BoardScene* scene, BoardView* view);

    void handleGraphEvent(const GraphEvent* event);
    void handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* event);
    void handleWritingWriteEvents(const QList<GraphWritingWriteEvent>& events, bool indicate);
    void onUndoRequested(bool undo);
    bool canUndo() const;
    bool canRedo() const;
    int doSaveDataToFile(const QString& path);
    int doLoadDataFromFile(const QString& path, bool flag);

signals:
    void sigCanUndoChanged(bool canUndo);
    void sigCanRedoChanged(bool canRedo);
};

}  // namespace Lyn
