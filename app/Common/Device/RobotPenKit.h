#pragma once

#include <optional>

#include "Common/Device/RobotPenKitDelegate.h"

namespace Lyn {

// The smart-pen kit: scans for pens, connects one and reports its points. A platform part behind this
// interface: the program runs a kit that finds no pens (no pen radio protocol exists for this platform),
// tests install a scripted one before the pen bridge's first use. It is driven from the GUI thread; its
// reports may come on any thread (a radio stack's own), and the pen bridge hands them to the GUI thread.
class RobotPenKit {
public:
    virtual ~RobotPenKit() = default;

    // The installed kit; a kit without pens unless setShared gave another one (not owned).
    static RobotPenKit& shared();
    static void setShared(RobotPenKit* kit);

    virtual void setBleTransport(bool bleOn, bool usbOn) = 0;
    virtual void setDelegate(RobotPenKitDelegate* delegate) = 0;
    virtual void setPointMode(bool raw, bool optimized, bool transform) = 0;
    virtual void setSceneSize(int width, int height, bool horizontal) = 0;
    virtual void setStrokeWidth(float width) = 0;
    virtual void setSendRawWhileOptimizing(bool send) = 0;
    virtual void startScan(bool allDevices) = 0;
    virtual void stopScan() = 0;
    virtual void connectDevice(const RobotPenKitDevice& device) = 0;
    virtual void disconnect() = 0;
    virtual std::optional<RobotPenKitDevice> connectedDevice() const = 0;
};

}  // namespace Lyn
