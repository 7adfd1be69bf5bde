#pragma once

#include <QHash>

namespace Lyn {

// The team contest's map of member uid to contest group. So far only the lookup the tiles make; the
// contest fills it.
class PKGroupMember {
public:
    static PKGroupMember* get();

    // The member's contest group, -1 when the member is in none.
    int groupToMemberUid(unsigned int uid) const { return m_groups.value(uid, -1); }
    // Forgets every group (a class window's teardown).
    void clear() { m_groups.clear(); }

private:
    QHash<unsigned int, int> m_groups;
};

}  // namespace Lyn
