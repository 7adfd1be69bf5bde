#include "Common/ClassroomQmlTypes.h"

#include <QtQml>

#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"

namespace Lyn {

void registerClassroomQmlTypes() {
    // The QML reads only the types' enumerations; the chat list can also be made without a parent.
    qmlRegisterType<ChatDisplayView>("Classroom", 1, 0, "ChatDisplayView");
    // A timer window belongs to the gadget manager, never to a QML file.
    qmlRegisterUncreatableType<TimerGadgetsView>("Lyn.TimerGadget", 1, 0, "TimerGadget",
                                                 QStringLiteral("TimerGadget gives its states only"));
}

}  // namespace Lyn
