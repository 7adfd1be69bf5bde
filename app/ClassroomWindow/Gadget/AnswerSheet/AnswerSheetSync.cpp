#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"

#include <map>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

QList<ASUser> getStudentList() {
    QList<ASUser> students;
    std::map<unsigned int, Parlo::UserInfo> members;
    if (Parlo::IZoneFrame* zone = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface()) {
        // A failed call leaves the map as it found it: empty.
        zone->get_remote_user_info(members);
    }
    for (const auto& entry : members) {
        if (entry.second.identity != Parlo::ezone_student) continue;
        ASUser user;
        user.uid = entry.first;
        user.page = students.size();
        user.nickName = QString::fromStdString(entry.second.nick_name);
        user.groupName = QString::fromStdString(entry.second.group_name);
        students.append(user);
    }
    return students;
}

}  // namespace Lyn
