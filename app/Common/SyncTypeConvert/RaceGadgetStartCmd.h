#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A race starts; a control message.
class RaceGadgetStartCmd : public BaseCmd {
public:
    RaceGadgetStartCmd() : BaseCmd(kSyncCmdRaceGadgetStart) {}

    quint32 uid = 0;  // member the race starts for
    quint8 student = 0;  // race flag set by the gadget
};

}  // namespace Lyn
