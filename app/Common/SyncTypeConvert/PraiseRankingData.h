#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Shows the praise ranking; a key-value entry without fields.
class PraiseRankingData : public BaseCmd {
public:
    PraiseRankingData() : BaseCmd(kSyncCmdPraiseRanking) {}
};

}  // namespace Lyn
