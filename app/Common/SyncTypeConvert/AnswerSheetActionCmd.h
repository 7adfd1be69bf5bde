#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// An answer-sheet action on a page; a key-value entry.
class AnswerSheetActionCmd : public BaseCmd {
public:
    AnswerSheetActionCmd() : BaseCmd(kSyncCmdAnswerSheetAction) {}

    qint32 page = 0;
    qint32 action = 0;  // Lyn::ASAction
};

}  // namespace Lyn
