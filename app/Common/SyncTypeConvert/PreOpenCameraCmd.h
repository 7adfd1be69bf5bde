#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// Opens the camera in advance; a control message without fields.
class PreOpenCameraCmd : public BaseCmd {
public:
    PreOpenCameraCmd() : BaseCmd(kSyncCmdPreOpenCamera) {}
};

}  // namespace Lyn
