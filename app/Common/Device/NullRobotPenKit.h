#pragma once

#include "Common/Device/RobotPenKit.h"

namespace Lyn {

// The program's pen kit: scans find nothing, so no pen is ever listed or connected.
class NullRobotPenKit : public RobotPenKit {
public:
    void setBleTransport(bool, bool) override {}
    void setDelegate(RobotPenKitDelegate*) override {}
    void setPointMode(bool, bool, bool) override {}
    void setSceneSize(int, int, bool) override {}
    void setStrokeWidth(float) override {}
    void setSendRawWhileOptimizing(bool) override {}
    void startScan(bool) override {}
    void stopScan() override {}
    void connectDevice(const RobotPenKitDevice&) override {}
    void disconnect() override {}
    std::optional<RobotPenKitDevice> connectedDevice() const override { return std::nullopt; }
};

}  // namespace Lyn
