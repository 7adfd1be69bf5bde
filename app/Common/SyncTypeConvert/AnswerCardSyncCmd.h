#pragma once

#include <QStringList>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The answer card; a control message.
class AnswerCardSyncCmd : public BaseCmd {
public:
    AnswerCardSyncCmd() : BaseCmd(kSyncCmdAnswerCard) {}

    QStringList options;
    QStringList results;
    qint32 type = 0;  // the card action (hides BaseCmd::type, which stays 12)
};

}  // namespace Lyn
