#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Closes a class tool; a control message.
class GadgetDestroyCmd : public BaseCmd {
public:
    GadgetDestroyCmd() : BaseCmd(kSyncCmdGadgetDestroy) {}

    qint32 type = 0;  // gadget kind to close (hides BaseCmd::type, which stays 20)
};

}  // namespace Lyn
