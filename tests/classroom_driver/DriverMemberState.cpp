/*
 * Passes member-state requests to the zone wrapper and prints the room model's signals as lines.
 * The two halves are independent: the answer to "ctl" is only the wrapper's return value, while a
 * change in the room shows up through the signals.
 */
#include "DriverMemberState.h"

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace ClassroomDriver {

void addMemberStateCommand(DriverScript& script) {
    script.add(QStringLiteral("ctl"), [](const QStringList& a) {
        QList<Parlo::UserStateFlag> flags;
        // "ctl 7 1 2 3" asks for flags 2 and 3 to be set on member 7; a second word other than "1"
        // clears them. Without flags the request goes out with an empty list.
        for (int i = 2; i < a.size(); ++i) flags << static_cast<Parlo::UserStateFlag>(a[i].toUInt());
        out(QStringLiteral("OK ctl %1").arg(Lyn::ZoneFrameWrapper::GetInstance()->SetUserCtlValue(
            a.value(0).toUInt(), flags, a.value(1) == QLatin1String("1"))));
    });
}

// The context is the receiver of every connection, so destroying it ends the reports. Calling this
// twice with living contexts prints each event twice.
void reportRoomModel(QObject* context) {
    PUserManager* users = PUserManager::getInstance();
    QObject::connect(users, &PUserManager::sigUserAdd, context, [](const QSharedPointer<PUser>& user) {
        const Parlo::UserInfo info = user->getInfo();
        out(QStringLiteral("member %1 %2 %3").arg(info.uid).arg(info.identity).arg(user->IsOnStage()));
    });
    QObject::connect(users, &PUserManager::sigUserDel, context, [](uint uid, bool) { out(QStringLiteral("gone %1").arg(uid)); });
    QObject::connect(users, &PUserManager::sigDataChanged, context,
                     [users](uint32_t uid, PUser::ChangeTypes types, const QVariant&) {
                         // The signal carries only the uid, so the member is looked up when it
                         // arrives. One no longer in the model is still reported, with 0 for its
                         // state bits.
                         const QSharedPointer<PUser> user = users->getUser(uid);
                         out(QStringLiteral("changed %1 %2 %3")
                                 .arg(uid)
                                 .arg(static_cast<int>(types))
                                 .arg(user ? user->getInfo().state_bits : 0u));
                     });
    QObject::connect(PStageManager::getInstance(), &PStageManager::sigReachMaxBigHead, context,
                     [] { out(QStringLiteral("bighead limit")); });
    QObject::connect(PStageManager::getInstance(), &PStageManager::sigRotateErrorHappend, context,
                     [](int code) { out(QStringLiteral("stage error %1").arg(code)); });
    QObject::connect(PStageManager::getInstance(), &PStageManager::sigRotatingChanged, context,
                     [](bool on) { out(QStringLiteral("rotating %1").arg(on ? 1 : 0)); });
}

}  // namespace ClassroomDriver
