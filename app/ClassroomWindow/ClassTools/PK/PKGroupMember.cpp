/*
 * Hands out one process-wide member map, built on first use.
 */
#include "ClassroomWindow/ClassTools/PK/PKGroupMember.h"

namespace Lyn {

PKGroupMember* PKGroupMember::get() {
    static PKGroupMember members;
    return &members;
}

}  // namespace Lyn
