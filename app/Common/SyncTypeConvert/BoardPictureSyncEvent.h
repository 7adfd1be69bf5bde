/*
 * Carries a picture's position, 16-bit size, path and angle on top of the common board fields,
 * under object kind 2.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

// A picture.
class BoardPictureSyncEvent : public BoardSyncEvent {
public:
    BoardPictureSyncEvent() : BoardSyncEvent(kBoardObjectPicture) {}

    qint32 pos_x = 0;
    qint32 pos_y = 0;
    quint16 width = 0;
    quint16 height = 0;
    QString path;
    qint32 angle = 0;
};

}  // namespace Lyn
