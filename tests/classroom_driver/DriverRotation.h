#pragma once
// The rotating stage's toolbar of a driver (the member list panel's in the class window, or one the
// driver holds itself), as the teacher uses it.
//
// Commands: rotate | secs <n> | timescale <factor>
// Output: OK rotate <0|1 rotating after the start/stop button>, OK secs <the period now>, OK timescale.
#include <functional>

#include "DriverScript.h"

class PRotateStageToolbar;

namespace ClassroomDriver {

// The toolbar shown in any window (the class window's lives in the member list's panel); null when none is.
PRotateStageToolbar* shownRotationToolbar();
// toolbar: the toolbar a user could press now; null without one.
void addRotationCommands(DriverScript& script, std::function<PRotateStageToolbar*()> toolbar);

}  // namespace ClassroomDriver
