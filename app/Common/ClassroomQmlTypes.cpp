#include "Common/ClassroomQmlTypes.h"

#include <QtQml>

#include <vector>

#include "ClassroomWindow/Canvas/Gadgets/TimerGadgetsView.h"

namespace Lyn {

namespace {

// Made on first use: registrars arrive from static initialisers of other object files.
std::vector<ClassroomQmlTypeRegistrar>& registrars() {
    static std::vector<ClassroomQmlTypeRegistrar> list;
    return list;
}

}  // namespace

bool addClassroomQmlTypeRegistrar(ClassroomQmlTypeRegistrar registrar) {
    if (registrar) registrars().push_back(registrar);
    return true;
}

void registerClassroomQmlTypes() {
    // The QML reads only the types' enumerations. A timer window belongs to the gadget manager, never
    // to a QML file.
    qmlRegisterUncreatableType<TimerGadgetsView>("Lyn.TimerGadget", 1, 0, "TimerGadget",
                                                 QStringLiteral("TimerGadget gives its states only"));
    for (const ClassroomQmlTypeRegistrar registrar : registrars()) registrar();
}

}  // namespace Lyn
