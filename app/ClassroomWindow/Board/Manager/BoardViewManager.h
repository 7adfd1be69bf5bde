#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtGlobal>

#include "ClassroomWindow/Board/BoardAction.h"
#include "ClassroomWindow/Board/Global/Singleton.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"

namespace Lyn {

class BoardView;

// The process-wide registry of the classroom's boards by board id: it hands live graph records to the
// board they name, keeps ink for boards that are missing or cannot show it yet, replays the room's
// initial ink when a class is entered, and gives every board the current tool. GUI thread only.
class BoardViewManager : public QObject, public Utility::Singleton<BoardViewManager> {
    Q_OBJECT
    friend class Utility::Singleton<BoardViewManager>;

public:
    // Gives the view the current tool and holds it under its id (replacing an earlier one).
    void addBoard(BoardView* view);
    // Forgets the view, when it is the one held under its id.
    void removeBoard(BoardView* view);
    void setAction(BoardAction action);
    BoardAction getAction() const { return m_action; }

    // One live record of the member `senderUid`: a pointer or erase record as received, or a segment
    // already widened to the handled form. An erase counts only from the stroke's writer or a teacher
    // or admin.
    void dispatchGraphEvent(const GraphEvent* event, quint32 senderUid);
    // The room's initial graph records per writer uid, each uid's most recent first.
    void synchronizeGraphEvent(const QMultiMap<qint32, QByteArray>& data);
    void reset();
    void handWriteEvents(BoardView* view, const QList<GraphWritingWriteEvent>& segments, const QSet<qint64>& erased);

    BoardView* getBoard(short id) const { return m_boards.value(id).data(); }
    int pendingSegmentCount(short id) const { return m_pendingSegments.value(id).size(); }
    int pendingEraseCount(short id) const { return m_pendingErases.value(id).size(); }

    // Whether the member may take this stroke off the boards: its writer, a teacher or an admin.
    static bool mayErase(quint32 senderUid, qint64 uniqueId);

public slots:
    void processPendingGraphEvents();

private:
    BoardViewManager() = default;
    void replayPending(BoardView* view);

    BoardAction m_action = ActionNone;
    QHash<short, QPointer<BoardView>> m_boards;
    QHash<short, QList<GraphWritingWriteEvent>> m_pendingSegments;
    QHash<short, QList<GraphWritingEraseEvent>> m_pendingErases;
};

}  // namespace Lyn
