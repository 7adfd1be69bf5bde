#pragma once

#include <QtGlobal>

namespace Lyn {

// Whether a class window, its canvas and its courseware views show a live class or a replay.
enum ClassMode : qint32 {
    ClassModeLive = 0,
    ClassModeReplay = 1,
};

}  // namespace Lyn
