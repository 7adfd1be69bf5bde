#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

// A block of board-object ids the room handed to the creator.
class BoardTagSyncEvent : public BoardSyncEvent {
public:
    BoardTagSyncEvent() : BoardSyncEvent(kBoardObjectTag) {}

    qint32 base = 0;  // first id of the block
    qint32 limit = 0;
};

}  // namespace Lyn
