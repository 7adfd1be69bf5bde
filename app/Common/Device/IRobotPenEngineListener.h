#pragma once

#include <string>

#include "Common/Device/PenData.h"

namespace Lyn {

// What the pen engine reports to its one listener (the class window), on the GUI thread, one at a time
// and in the order of the pen kit's reports. Names are UTF-8.
class IRobotPenEngineListener {
public:
    enum DeviceStatus : int { StatusNone = 0, StatusConnected = 1, StatusDisconnected = 2 };

    virtual ~IRobotPenEngineListener() = default;
    virtual void OnRobotPenFound(const std::string& name) = 0;
    virtual void OnRobotPenConnected(const std::string& name) = 0;
    virtual void OnRobotPenConnectFailed() = 0;
    virtual void OnRobotPenDisConnected() = 0;
    // Firmware update progress; this engine never reports it.
    virtual void OnRobotPenUpdateProgress(int progress) = 0;
    virtual void OnRobotPenDown(int x, int y) = 0;
    virtual void OnRobotPenUp(int x, int y) = 0;
    virtual void OnRobotPenData(const PenData& data) = 0;
    // A change of the pen device's status; this engine never reports it.
    virtual void OnRobotPenChanged(DeviceStatus status) = 0;
};

}  // namespace Lyn
