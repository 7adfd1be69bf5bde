#pragma once

// What the classroom window and the board courseware do for the boards until they exist: widen live
// segments with the writer's uid (OnGraphData), replay the room's initial ink (OnGraphSyncData), frame
// the initial key-value entries with setSynchronizationFinished and apply board entries without the live
// mark (OnKVSyncNotify), apply live entries with the mark once a board is ready and queue them until
// then (OnKVOpNotify), route deleted board keys as deletions (HandleDeleteKey), hand z orders and id
// blocks to the board data (OnAtomicIdNotify), and forget every board on teardown (reset).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <memory>

#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {
class BaseCmd;
class ZoneFrameWrapper;
}  // namespace Lyn

namespace BoardTest {

class ClassroomWindowShim : public QObject {
public:
    explicit ClassroomWindowShim(QObject* parent = nullptr);
    ~ClassroomWindowShim() override;

    // Every receiver above on the bridge's signals.
    void connectBridge(Lyn::ZoneFrameWrapper* bridge);
    // A board courseware's view: its entries arrive through this shim.
    void addBoard(Lyn::BoardView* view);

    void OnGraphData(quint32 uid, const QByteArray& data);
    void OnGraphSyncData(const QMultiMap<qint32, QByteArray>& data);
    void OnKVSyncNotify(const QMap<unsigned, QByteArray>& entries);
    void OnKVOpNotify(uint operation, uint key, const QByteArray& data);
    void HandleDeleteKey(quint32 key);
    void OnAtomicIdNotify(uint type, uint base, uint limit);
    void reset();

    int droppedRecords = 0;

private:
    struct Waiting {
        QPointer<Lyn::BoardView> view;
        std::shared_ptr<Lyn::BaseCmd> cmd;
    };
    void applyBoardEntry(const QByteArray& data, bool live);
    void flushWaiting(Lyn::BoardView* view);

    QList<QPointer<Lyn::BoardView>> m_boards;
    QList<Waiting> m_waiting;
};

}  // namespace BoardTest
