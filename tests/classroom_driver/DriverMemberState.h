#pragma once
// "ctl <uid> <0|1> <flag>...": a member-state request as any client may send it (the user list's and the
// tiles' requests); the room decides whether it stands. Answered "OK ctl <result>". And the room model's
// events a driver reports.
#include "DriverScript.h"

class QObject;

namespace ClassroomDriver {

void addMemberStateCommand(DriverScript& script);
// The room model's events as lines, under context's life: member <uid> <identity> <on stage 0|1>,
// gone <uid>, changed <uid> <change types> <state bits>, bighead limit (a big head refused at the limit),
// stage error <code> (a stage request refused before it was sent, e.g. 3: no seat free), rotating <0|1>.
void reportRoomModel(QObject* context);

}  // namespace ClassroomDriver
