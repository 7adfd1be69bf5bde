#pragma once

#include <QVector>
#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/SyncTypeConvert/UserCameraStateItem.h"

namespace Lyn {

// The participant tiles placed on the canvas; a key-value entry.
class UserCameraStateCmd : public BaseCmd {
public:
    UserCameraStateCmd() : BaseCmd(kSyncCmdUserCameraState) {}

    QVector<UserCameraStateItem> data;
};

}  // namespace Lyn
