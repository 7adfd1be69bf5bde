/*
 * Answers the gadgets' questions about the room from the ZoneFrameWrapper singleton, turning
 * failed lookups into fallback values so callers need no error handling.
 */
#include "ClassroomWindow/Canvas/Gadgets/RtcHelper.h"

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

quint32 RtcHelper::getUserId() {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!frame) return 0;
    Parlo::UserInfo info;
    return frame->get_local_user_info(info) == 0 ? info.uid : 0;
}

int RtcHelper::getUserCount() { return ZoneFrameWrapper::GetInstance()->GetStudentCount(); }

QString RtcHelper::getUserName(int uid) {
    // The race uses -1 for no winner, which must not show up as "UID:-1".
    if (uid == -1) return QString();
    Parlo::UserInfo info;
    if (ZoneFrameWrapper::GetInstance()->GetUserInfo(static_cast<uint>(uid), info)) {
        return QString::fromStdString(info.nick_name).simplified();
    }
    return QStringLiteral("UID:%1").arg(uid);
}

}  // namespace Lyn
