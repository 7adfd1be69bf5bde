#pragma once

namespace Lyn {

// Registers the native types that the classroom's QML files import ("Classroom" 1.0 for the chat
// message list, "Lyn.TimerGadget" 1.0 for the count-down timer's states; a timer window itself cannot be
// made from QML). Called once by the application object.
void registerClassroomQmlTypes();

// A library above this one (the chat's message list) hands in its registration here, from a static
// initialiser of its own object file: the application object sits below the classroom libraries and
// cannot name their types. Registrations run in registerClassroomQmlTypes, in the order they came.
using ClassroomQmlTypeRegistrar = void (*)();
bool addClassroomQmlTypeRegistrar(ClassroomQmlTypeRegistrar registrar);

}  // namespace Lyn
