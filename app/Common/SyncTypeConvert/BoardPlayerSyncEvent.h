/*
 * Extends the shared media fields with a 16-bit size and two keys of its own, under object kind 7.
 */
#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardMultimediaSyncEvent.h"

namespace Lyn {

// A media player object.
class BoardPlayerSyncEvent : public BoardMultimediaSyncEvent {
public:
    BoardPlayerSyncEvent() : BoardMultimediaSyncEvent(kBoardObjectPlayer) {}

    qint32 mid = 0;
    bool max = false;
    quint16 width = 0;
    quint16 height = 0;
};

}  // namespace Lyn
