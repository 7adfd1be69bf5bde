#include "Common/ClassroomQmlTypes.h"

namespace Lyn {

void registerClassroomQmlTypes() {
    // Each native type the classroom's QML imports is registered here, version 1.0, once its class
    // exists, for example qmlRegisterType<Lyn::ChatDisplayView>("Classroom", 1, 0, "ChatDisplayView")
    // and qmlRegisterType<Lyn::TimerGadgetsView>("Lyn.TimerGadget", 1, 0, "TimerGadget"). The QML
    // reads only their enumerations, so each type must be constructible without a parent. No
    // stand-in types are registered in the meantime: an import of a module that is not here yet
    // fails loudly instead of reading made-up values.
}

}  // namespace Lyn
