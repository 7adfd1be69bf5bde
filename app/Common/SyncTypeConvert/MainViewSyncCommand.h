#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Position of the board's main view.
class MainViewSyncCommand : public CWStateSyncCmd {
public:
    MainViewSyncCommand() : CWStateSyncCmd(kCWCmdMainView) {}

    qint32 pos = 0;  // vertical position, standard units
};

}  // namespace Lyn
