/*
 * Keeps one uid-to-group map and passes each change on to PeerViewManager, so the map and the
 * video tiles change together. Storing and looking up cast the uid to qint32 alike, so large uids
 * still match.
 */
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"

#include "Common/Camera/PeerViewManager.h"

namespace Lyn {

PKGroupMember* PKGroupMember::get() {
    static PKGroupMember members;
    return &members;
}

void PKGroupMember::addMember(uint uid, int group) {
    m_groups[static_cast<qint32>(uid)] = group;
    PeerViewManager::GetInstance()->setPeerViewPKGroup(uid, group);
}

void PKGroupMember::clear() {
    m_groups.clear();
    PeerViewManager::GetInstance()->clearAllPKGroupInfo();
}

int PKGroupMember::groupToMemberUid(uint uid) const {
    const auto it = m_groups.find(static_cast<qint32>(uid));
    return it == m_groups.end() ? -1 : it->second;
}

}  // namespace Lyn
