#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

// What the audio, video and player objects of a board share.
class BoardMultimediaSyncEvent : public BoardSyncEvent {
public:
    explicit BoardMultimediaSyncEvent(qint8 objectType) : BoardSyncEvent(objectType) {}

    qint32 key = 0;
    qint32 pos = 0;
    qint32 time = 0;
    bool loop = false;
    bool play = false;
    QString name;
    QString url;
    qint32 pos_x = 0;
    qint32 pos_y = 0;
};

}  // namespace Lyn
