#pragma once

#include <QString>
#include <QtGlobal>

namespace Lyn {

// The room as the gadgets see it: who the local user is, how many students there are, a member's name.
class RtcHelper {
public:
    // The local user's uid; 0 without a session or when the session cannot say.
    static quint32 getUserId();
    // The students in the room, the local user included when a student.
    static int getUserCount();
    // The member's nick name (white space simplified), "UID:<uid>" for an unknown member, empty for -1.
    static QString getUserName(int uid);
};

}  // namespace Lyn
