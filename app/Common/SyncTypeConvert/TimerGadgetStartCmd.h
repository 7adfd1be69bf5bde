#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A timer starts; a control message.
class TimerGadgetStartCmd : public BaseCmd {
public:
    TimerGadgetStartCmd() : BaseCmd(kSyncCmdTimerGadgetStart) {}

    qint32 time = 0;  // timer length
};

}  // namespace Lyn
