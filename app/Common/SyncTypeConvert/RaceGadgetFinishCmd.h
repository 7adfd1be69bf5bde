#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The race result; a control message.
class RaceGadgetFinishCmd : public BaseCmd {
public:
    RaceGadgetFinishCmd() : BaseCmd(kSyncCmdRaceGadgetFinish) {}

    quint32 uid = 0;  // member named by the result
};

}  // namespace Lyn
