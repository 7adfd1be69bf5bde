#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A member is praised; a control message.
class PraiseCmd : public BaseCmd {
public:
    PraiseCmd() : BaseCmd(kSyncCmdPraise) {}

    quint32 uid = 0;  // member who is praised
};

}  // namespace Lyn
