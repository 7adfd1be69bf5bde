#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The classroom window state; a key-value entry this program reads but never writes.
class WindowStateSyncCmd : public BaseCmd {
public:
    WindowStateSyncCmd() : BaseCmd(kSyncCmdWindowState) {}

    qint32 state = 0;
};

}  // namespace Lyn
