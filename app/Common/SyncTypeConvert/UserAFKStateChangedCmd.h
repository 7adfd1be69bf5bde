#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A member's away state; a control message this program only receives.
class UserAFKStateChangedCmd : public BaseCmd {
public:
    UserAFKStateChangedCmd() : BaseCmd(kSyncCmdUserAFKStateChanged) {}

    quint32 uid = 0;
    qint32 state = 0;  // 1: away
};

}  // namespace Lyn
