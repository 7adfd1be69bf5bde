#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Automatic stage rotation; the key-value entry 0x06000000.
class RotateStageData : public BaseCmd {
public:
    RotateStageData() : BaseCmd(kSyncCmdRotateStage) {}

    bool is_on = false;
    qint32 time = 0;  // seconds; the session bridge always writes 12, receivers only log it
};

}  // namespace Lyn
