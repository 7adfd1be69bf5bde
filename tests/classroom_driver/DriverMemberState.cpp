#include "DriverMemberState.h"

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace ClassroomDriver {

void addMemberStateCommand(DriverScript& script) {
    script.add(QStringLiteral("ctl"), [](const QStringList& a) {
        QList<Parlo::UserStateFlag> flags;
        for (int i = 2; i < a.size(); ++i) flags << static_cast<Parlo::UserStateFlag>(a[i].toUInt());
        out(QStringLiteral("OK ctl %1").arg(Lyn::ZoneFrameWrapper::GetInstance()->SetUserCtlValue(
            a.value(0).toUInt(), flags, a.value(1) == QLatin1String("1"))));
    });
}

}  // namespace ClassroomDriver
