#pragma once

#include <QtGlobal>

namespace Lyn {

// One participant tile on the canvas; position and size in standard units.
struct UserCameraStateItem {
    quint32 uid = 0;
    qint32 x = 0;
    qint32 y = 0;
    qint32 index = 0;
    qint32 state = 0;
    qint32 width = 0;
    qint32 height = 0;
};

}  // namespace Lyn
