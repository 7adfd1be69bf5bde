#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Common/Device/RobotPenKitDelegate.h"

namespace Lyn {
class IRobotPenEngineListener;
}

// The process-wide receiver of every pen-kit report: configures the kit once, keeps the pens found since
// the last search and the connected pen, and turns reports into calls on one listener. Made on first use
// and never destroyed. A kit may report on any thread (a radio stack's own): a report that comes off the
// GUI thread is handed to it with a copy of its data, in the kit's order, so what the bridge keeps and
// every listener call live on the GUI thread only and it takes no locks. Its calls into the kit are made
// on the GUI thread. Its lines go to the system log, not to the program's log files.
class RobotPenMacBridge : public Lyn::RobotPenKitDelegate {
public:
    // The standard board space the kit optimizes points into.
    static constexpr int kSceneWidth = 19200;
    static constexpr int kSceneHeight = 10800;
    static constexpr float kStrokeWidth = 1.2f;
    static constexpr int kListCapacity = 10;

    static RobotPenMacBridge& sharedInstance();

    void setEventCb(Lyn::IRobotPenEngineListener* listener) { cb = listener; }
    void searchDev();
    void stopSearch();
    std::vector<std::string> getDevList() const;
    bool connectDev(int index);
    void disconnectDev();

    void onDevConnected();
    void onDevConnectFailed();
    void onDevDisconnect();
    void onGetDevInfo();

    // Lyn::RobotPenKitDelegate
    void onDeviceState(int state) override;
    void onDeviceEvent(int event) override;
    void onDeviceFound(const Lyn::RobotPenKitDevice& device) override;
    void onSyncState(int state) override;
    void onOptimizedPoint(Lyn::RobotPenKitPoint& point) override;

    // For tests: the last point passed on ((-1, -1): none) and whether a pen is connected.
    double lastPointX() const { return last_point_x; }
    double lastPointY() const { return last_point_y; }
    bool hasConnectedDevice() const { return connectDevice.has_value(); }

private:
    RobotPenMacBridge();
    void log(const std::string& text) const;
    // A point already mirrored into the board's side, on the GUI thread.
    void onMirroredPoint(const Lyn::RobotPenKitPoint& point);

    Lyn::IRobotPenEngineListener* cb = nullptr;
    int min_down_point_space = 1;
    int min_hover_point_space = 1;
    double last_point_x = -1;
    double last_point_y = -1;
    std::vector<Lyn::RobotPenKitDevice> dataSource;
    std::optional<Lyn::RobotPenKitDevice> connectDevice;
};
