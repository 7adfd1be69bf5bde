#pragma once
// The peers driver's parts take the classroom driver's script under their old names until they go.
#include "DriverScript.h"

namespace PeersDriver {
using ClassroomDriver::out;
using PeersScript = ClassroomDriver::DriverScript;
}  // namespace PeersDriver
