#pragma once

#include <QtGlobal>

namespace Lyn {

// One point of a board shape, in standard units.
struct BoardSyncPoint {
    qint32 p = 0;  // board page of the point
    qint32 x = 0;
    qint32 y = 0;
};

}  // namespace Lyn
