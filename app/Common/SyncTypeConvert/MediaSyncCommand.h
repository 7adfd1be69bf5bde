#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/CWStateSyncCmd.h"

namespace Lyn {

// Audio or video playback.
class MediaSyncCommand : public CWStateSyncCmd {
public:
    MediaSyncCommand() : CWStateSyncCmd(kCWCmdMedia) {}

    qint32 pos = 0;
    qint32 flag = 0;
    bool necessary = true;
};

}  // namespace Lyn
