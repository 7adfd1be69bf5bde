#pragma once

#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/SyncTypeConvert/PKGroupScore.h"

namespace Lyn {

// The team contest; a key-value entry.
class PKMetaSyncCmd : public BaseCmd {
public:
    PKMetaSyncCmd() : BaseCmd(kSyncCmdPKMeta) {}

    bool available = true;  // contest running
    QVector<PKGroupScore> groups;
    qint32 user_info_length = 7;  // bytes of one packed member record of the contest
};

}  // namespace Lyn
