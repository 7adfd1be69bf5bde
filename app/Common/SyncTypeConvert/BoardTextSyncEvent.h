#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BoardSyncEvent.h"

namespace Lyn {

// A text box.
class BoardTextSyncEvent : public BoardSyncEvent {
public:
    BoardTextSyncEvent() : BoardSyncEvent(kBoardObjectText) {}

    qint32 pos_x = 0;
    qint32 pos_y = 0;
    quint16 width = 0;
    quint16 height = 0;
    qint8 color = 0;  // colour index
    QString value;  // the text
    qint8 font_size = 0;
};

}  // namespace Lyn
