/*
 * Adds a single text, icon, to the shared media fields and fixes object kind 6.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardMultimediaSyncEvent.h"

namespace Lyn {

// A video object.
class BoardVideoSyncEvent : public BoardMultimediaSyncEvent {
public:
    BoardVideoSyncEvent() : BoardMultimediaSyncEvent(kBoardObjectVideo) {}

    QString icon;
};

}  // namespace Lyn
