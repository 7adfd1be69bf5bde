#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

// A sticker.
class BoardStickerSyncEvent : public BoardSyncEvent {
public:
    BoardStickerSyncEvent() : BoardSyncEvent(kBoardObjectSticker) {}

    qint32 type = 0;  // sticker kind (hides BaseCmd::type, which stays 5)
    qint8 color = 0;  // colour index
    quint16 width = 0;
    quint16 height = 0;
    qint32 pos_x = 0;
    qint32 pos_y = 0;
};

}  // namespace Lyn
