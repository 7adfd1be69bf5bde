#pragma once

namespace Lyn {

// Registers the native types that the classroom's QML files import ("Classroom" 1.0 for the chat
// message list, "Lyn.TimerGadget" 1.0 for the count-down timer). Called once by the application
// object; each type is added here by the module that builds it.
void registerClassroomQmlTypes();

}  // namespace Lyn
