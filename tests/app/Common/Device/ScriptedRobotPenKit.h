/*
 * Records pen kit commands as short texts in calls, in the order they arrive, and pushes scripted
 * reports straight into the delegate registered through setDelegate. The report methods use that
 * pointer directly, so a delegate must be set, and still be alive, before the first report.
 */
#pragma once
// A pen kit driven by the test: records what the bridge asked for and delivers the reports the test
// scripts, on the calling thread (the GUI thread, or a worker as a radio stack's would).
#include <optional>
#include <string>
#include <vector>

#include "Common/Device/RobotPenKit.h"

namespace DeviceTest {

class ScriptedRobotPenKit : public Lyn::RobotPenKit {
public:
    // Flags follow each other without a separator: bleOn true and usbOn false give "transport 10".
    void setBleTransport(bool bleOn, bool usbOn) override { log("transport " + flag(bleOn) + flag(usbOn)); }
    void setDelegate(Lyn::RobotPenKitDelegate* d) override {
        delegate = d;
        log("delegate");
    }
    void setPointMode(bool raw, bool optimized, bool transform) override {
        log("points " + flag(raw) + flag(optimized) + flag(transform));
    }
    void setSceneSize(int width, int height, bool horizontal) override {
        log("scene " + std::to_string(width) + "x" + std::to_string(height) + flag(horizontal));
    }
    // std::to_string prints six decimals and the first three characters are kept, so 1.5 becomes
    // "1.500000" and is logged as "width 1.5".
    void setStrokeWidth(float width) override { log("width " + std::to_string(width).substr(0, 3)); }
    void setSendRawWhileOptimizing(bool send) override { log("raw while optimizing " + flag(send)); }
    void startScan(bool allDevices) override { log("scan " + flag(allDevices)); }
    void stopScan() override { log("stop scan"); }
    void connectDevice(const Lyn::RobotPenKitDevice& device) override { log("connect " + device.identifier); }
    void disconnect() override { log("disconnect"); }
    std::optional<Lyn::RobotPenKitDevice> connectedDevice() const override { return connected; }

    // Reports.
    void found(const std::string& id, const std::string& name) { delegate->onDeviceFound({id, name}); }
    void state(int value) { delegate->onDeviceState(value); }
    void point(float x, float y, int touch) {
        Lyn::RobotPenKitPoint p;
        p.optimizedX = x;
        p.optimizedY = y;
        p.touchState = touch;
        delegate->onOptimizedPoint(p);
        // Set after the delegate returns, so a delegate reading it during the callback still sees
        // the previous point.
        lastPoint = p;
    }

    std::vector<std::string> calls;
    // Set by the test itself; connectDevice and disconnect log their call and leave it unchanged.
    std::optional<Lyn::RobotPenKitDevice> connected;
    Lyn::RobotPenKitDelegate* delegate = nullptr;
    Lyn::RobotPenKitPoint lastPoint;

private:
    static std::string flag(bool on) { return on ? "1" : "0"; }
    void log(const std::string& call) { calls.push_back(call); }
};

}  // namespace DeviceTest
