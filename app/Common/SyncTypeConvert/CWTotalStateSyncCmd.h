#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The highest courseware id handed out in the room; a key-value entry.
class CWTotalStateSyncCmd : public BaseCmd {
public:
    CWTotalStateSyncCmd() : BaseCmd(kSyncCmdCWTotalState) {}

    qint32 max_id = 0;
};

}  // namespace Lyn
