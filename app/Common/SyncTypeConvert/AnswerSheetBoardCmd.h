#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// The board that holds the answer sheet; a key-value entry.
class AnswerSheetBoardCmd : public BaseCmd {
public:
    AnswerSheetBoardCmd() : BaseCmd(kSyncCmdAnswerSheetBoard) {}

    qint32 boardId = 0;
};

}  // namespace Lyn
