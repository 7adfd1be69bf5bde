#pragma once

#include <QtGlobal>
#include <map>

namespace Lyn {

// The process-wide registry of contest members by team; it also marks the members' video tiles. The
// contest's close and the class window's teardown and rebuild empty it.
class PKGroupMember {
public:
    static PKGroupMember* get();

    // Sets the uid's group (replacing an earlier one) and shows the team icon on the member's tile.
    void addMember(uint uid, int group);
    // Empties the registry and hides the team icon on every tile.
    void clear();
    // The uid's group, -1 when the uid is in no team. A tile asks when it is shown.
    int groupToMemberUid(uint uid) const;
    int size() const { return static_cast<int>(m_groups.size()); }

private:
    std::map<qint32, int> m_groups;
};

}  // namespace Lyn
