#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Position in a slide deck.
class PPTSyncCommand : public CWStateSyncCmd {
public:
    PPTSyncCommand() : CWStateSyncCmd(kCWCmdPPT) {}

    qint32 step = -1;
    qint32 slide = -1;
    qint32 flag = 0;
};

}  // namespace Lyn
