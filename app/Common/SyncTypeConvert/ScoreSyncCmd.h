#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A member scored; a control message this program reads but never sends.
class ScoreSyncCmd : public BaseCmd {
public:
    ScoreSyncCmd() : BaseCmd(kSyncCmdScore) {}

    quint32 uid = 0;
    QString user_name;
    QString item_url;
};

}  // namespace Lyn
