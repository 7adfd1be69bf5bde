#pragma once

#include <QString>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A slide-animation trigger; a control message.
class PPTTriggerSyncCommand : public BaseCmd {
public:
    PPTTriggerSyncCommand() : BaseCmd(kSyncCmdPPTTrigger) {}

    qint32 cw_id = -1;  // courseware id of the slide deck
    QString element_id;  // triggered slide element
    qint32 flag = 0;
    qint32 value = 0;
};

}  // namespace Lyn
