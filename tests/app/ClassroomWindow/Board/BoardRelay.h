#pragma once

// Pairs boards of one process in the room's place: what one board's scene announces reaches the
// others as the records a board receives (34-byte segments with the writer's uid, 12-byte erases)
// and as pointer calls. Positions travel as the room carries them: (page, offset) in the standard
// space, with the process-wide local view size switched to the sender's and then the receiver's.
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>

#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Handler/GraphEvent.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingData.h"

namespace BoardTest {

class BoardRelay : public QObject {
public:
    // Every board's local view size is its own widget size.
    void link(Lyn::BoardView* from, const QList<Lyn::BoardView*>& to);

    // The record the room would hand a receiver for one segment of the sender.
    static Lyn::GraphWritingWriteEvent makeWriteRecord(Lyn::BoardView* from, const Lyn::BoardWritingData& data);
    static Lyn::GraphWritingEraseEvent makeEraseRecord(Lyn::BoardView* from, qint64 uniqueId);
    static void useLocalSize(Lyn::BoardView* view);

    int segmentsRelayed = 0;
    int erasesRelayed = 0;
};

}  // namespace BoardTest
