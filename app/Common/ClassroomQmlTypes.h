#pragma once

namespace Lyn {

// Registers the native types that the classroom's QML files import ("Classroom" 1.0 for the chat
// message list, "Lyn.TimerGadget" 1.0 for the count-down timer's states; a timer window itself cannot be
// made from QML). Called once by the application object.
void registerClassroomQmlTypes();

}  // namespace Lyn
