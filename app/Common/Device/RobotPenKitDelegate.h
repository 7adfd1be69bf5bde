#pragma once

#include "Common/Device/RobotPenKitDevice.h"
#include "Common/Device/RobotPenKitPoint.h"

namespace Lyn {

// The reports of the pen kit, on whichever thread the kit reports on.
class RobotPenKitDelegate {
public:
    // Device states: 2 connected, 3 connection failed, 4 disconnected, 5 and 6 (kit-internal), 7 device
    // information received, 8 firmware check wanted.
    enum DeviceState : int { Connected = 2, ConnectFailed = 3, Disconnected = 4, DeviceInfo = 7, FirmwareCheck = 8 };

    virtual ~RobotPenKitDelegate() = default;
    virtual void onDeviceState(int state) = 0;
    virtual void onDeviceEvent(int event) = 0;
    virtual void onDeviceFound(const RobotPenKitDevice& device) = 0;
    virtual void onSyncState(int state) = 0;
    virtual void onOptimizedPoint(RobotPenKitPoint& point) = 0;
};

}  // namespace Lyn
