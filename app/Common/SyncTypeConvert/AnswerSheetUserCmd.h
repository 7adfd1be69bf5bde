#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The member of an answer-sheet page; a key-value entry.
class AnswerSheetUserCmd : public BaseCmd {
public:
    AnswerSheetUserCmd() : BaseCmd(kSyncCmdAnswerSheetUser) {}

    quint32 id = 0;  // member (uid)
    qint32 page = 0;
};

}  // namespace Lyn
