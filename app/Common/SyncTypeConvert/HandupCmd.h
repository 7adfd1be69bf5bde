#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A member raised the hand; a control message.
class HandupCmd : public BaseCmd {
public:
    HandupCmd() : BaseCmd(kSyncCmdHandup) {}

    quint32 uid = 0;  // member who raised the hand
};

}  // namespace Lyn
