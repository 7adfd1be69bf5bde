#include "Common/ClassroomQmlTypes.h"

#include <QtQml>

#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"

namespace Lyn {

void registerClassroomQmlTypes() {
    // The QML reads only the types' enumerations; each type can also be made without a parent.
    qmlRegisterType<ChatDisplayView>("Classroom", 1, 0, "ChatDisplayView");
    qmlRegisterType<TimerGadgetsView>("Lyn.TimerGadget", 1, 0, "TimerGadget");
}

}  // namespace Lyn
