#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The dice result; a control message.
class DiceGadgetPlayCmd : public BaseCmd {
public:
    DiceGadgetPlayCmd() : BaseCmd(kSyncCmdDiceGadgetPlay) {}

    quint8 number = 0;
};

}  // namespace Lyn
