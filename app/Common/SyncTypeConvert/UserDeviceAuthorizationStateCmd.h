#pragma once

#include <QtGlobal>

#include "Common/SyncTypeConvert/BaseCmd.h"

namespace Lyn {

// A member's device-authorisation bits; a control message this program only receives.
class UserDeviceAuthorizationStateCmd : public BaseCmd {
public:
    UserDeviceAuthorizationStateCmd() : BaseCmd(kSyncCmdUserDeviceAuthorizationState) {}

    quint32 state_bits = 0;
};

}  // namespace Lyn
