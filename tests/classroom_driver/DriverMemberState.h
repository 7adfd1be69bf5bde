#pragma once
// "ctl <uid> <0|1> <flag>...": a member-state request as any client may send it (the user list's and the
// tiles' requests); the room decides whether it stands. Answered "OK ctl <result>".
#include "DriverScript.h"

namespace ClassroomDriver {

void addMemberStateCommand(DriverScript& script);

}  // namespace ClassroomDriver
