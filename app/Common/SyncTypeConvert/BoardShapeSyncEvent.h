#pragma once

#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"
#include "Common/SyncTypeConvert/BoardSyncPoint.h"

namespace Lyn {

// A straight shape (object kind 3) or, with object_type set to 4 by its sender, a polyline.
class BoardShapeSyncEvent : public BoardSyncEvent {
public:
    BoardShapeSyncEvent() : BoardSyncEvent(kBoardObjectShape) {}

    qint32 type = 0;  // shape kind (hides BaseCmd::type, which stays 5)
    qint32 width = 0;  // border width
    qint32 style = 0;  // border style
    qint32 color = 0;  // colour index
    QVector<BoardSyncPoint> points;
};

}  // namespace Lyn
