/*
 * Fixes object kind 5 on the shared media fields and adds none of its own.
 */
#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardMultimediaSyncEvent.h"

namespace Lyn {

// An audio object.
class BoardAudioSyncEvent : public BoardMultimediaSyncEvent {
public:
    BoardAudioSyncEvent() : BoardMultimediaSyncEvent(kBoardObjectAudio) {}
};

}  // namespace Lyn
