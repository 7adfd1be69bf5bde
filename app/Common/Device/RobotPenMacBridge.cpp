#include "Common/Device/RobotPenMacBridge.h"

#include <syslog.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "Common/Device/IRobotPenEngineListener.h"
#include "Common/Device/RobotPenKit.h"

namespace {

bool isUnset(double value) { return value == -1; }

// Whether a kit report came off the GUI thread and must be handed over to it first.
bool offGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

// Runs the report on the GUI thread after the ones handed over before it.
void onGuiThread(std::function<void()> report) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(report), Qt::QueuedConnection);
}

}  // namespace

RobotPenMacBridge& RobotPenMacBridge::sharedInstance() {
    // A function-local static: made once, thread-safe, never destroyed before exit.
    static RobotPenMacBridge* instance = new RobotPenMacBridge();
    return *instance;
}

RobotPenMacBridge::RobotPenMacBridge() {
    Lyn::RobotPenKit& kit = Lyn::RobotPenKit::shared();
    kit.setBleTransport(true, false);
    kit.setDelegate(this);
    kit.setPointMode(false, true, false);
    kit.setSceneSize(kSceneWidth, kSceneHeight, true);
    kit.setStrokeWidth(kStrokeWidth);
    kit.setSendRawWhileOptimizing(false);
}

void RobotPenMacBridge::log(const std::string& text) const { syslog(LOG_USER | LOG_INFO, "%s", text.c_str()); }

void RobotPenMacBridge::searchDev() {
    dataSource.clear();
    Lyn::RobotPenKit& kit = Lyn::RobotPenKit::shared();
    if (connectDevice) kit.disconnect();
    kit.startScan(false);
}

void RobotPenMacBridge::stopSearch() { Lyn::RobotPenKit::shared().stopScan(); }

std::vector<std::string> RobotPenMacBridge::getDevList() const {
    std::vector<std::string> names;
    names.reserve(kListCapacity);
    for (const Lyn::RobotPenKitDevice& device : dataSource) names.push_back(device.name);
    return names;
}

bool RobotPenMacBridge::connectDev(int index) {
    if (index < 0 || index >= static_cast<int>(dataSource.size())) return false;
    Lyn::RobotPenKit::shared().connectDevice(dataSource[static_cast<size_t>(index)]);
    return true;
}

void RobotPenMacBridge::disconnectDev() {
    if (connectDevice) Lyn::RobotPenKit::shared().disconnect();
}

void RobotPenMacBridge::onDevConnected() {
    log("设备连接成功");
    Lyn::RobotPenKit::shared().stopScan();
}

void RobotPenMacBridge::onDevConnectFailed() {
    log("设备连接失败");
    // Further pens can still be found.
    Lyn::RobotPenKit::shared().startScan(false);
    if (cb) cb->OnRobotPenConnectFailed();
}

void RobotPenMacBridge::onDevDisconnect() {
    log("设备断开");
    connectDevice.reset();
    if (cb) cb->OnRobotPenDisConnected();
}

void RobotPenMacBridge::onGetDevInfo() {
    log("获取信息成功");
    connectDevice = Lyn::RobotPenKit::shared().connectedDevice();
    if (!connectDevice) return;
    log(connectDevice->description());
    if (cb) cb->OnRobotPenConnected(connectDevice->name);
}

void RobotPenMacBridge::onDeviceState(int state) {
    if (offGuiThread()) return onGuiThread([this, state] { onDeviceState(state); });
    switch (state) {
        case Connected:
            onDevConnected();
            break;
        case ConnectFailed:
            onDevConnectFailed();
            break;
        case Disconnected:
            onDevDisconnect();
            break;
        case DeviceInfo:
            onGetDevInfo();
            break;
        default:
            // 5, 6 and the firmware check (8) are not acted on.
            break;
    }
}

void RobotPenMacBridge::onDeviceEvent(int event) {
    if (offGuiThread()) return onGuiThread([this, event] { onDeviceEvent(event); });
    char line[32];
    std::snprintf(line, sizeof line, "tuype = %d", event);
    log(line);
}

void RobotPenMacBridge::onDeviceFound(const Lyn::RobotPenKitDevice& device) {
    if (offGuiThread()) return onGuiThread([this, device] { onDeviceFound(device); });
    if (std::find(dataSource.begin(), dataSource.end(), device) == dataSource.end()) dataSource.push_back(device);
    if (cb) cb->OnRobotPenFound(device.name);
}

void RobotPenMacBridge::onSyncState(int state) {
    if (offGuiThread()) return onGuiThread([this, state] { onSyncState(state); });
    static const char* const texts[] = {"同步笔记错误", "有未同步笔记", "没有未同步笔记", "同步成功",
                                        "开始同步",     "停止同步",     "同步完成"};
    if (state >= 0 && state <= 6) log(texts[state]);
}

void RobotPenMacBridge::onOptimizedPoint(Lyn::RobotPenKitPoint& point) {
    // The kit's scene is the board's, seen from the other side. The kit's own point is mirrored in place,
    // on the kit's thread; the rest runs on the GUI thread with a copy.
    point.optimizedX = static_cast<float>(kSceneWidth) - point.optimizedX;
    point.optimizedY = static_cast<float>(kSceneHeight) - point.optimizedY;
    if (offGuiThread()) {
        const Lyn::RobotPenKitPoint mirrored = point;
        return onGuiThread([this, mirrored] { onMirroredPoint(mirrored); });
    }
    onMirroredPoint(point);
}

void RobotPenMacBridge::onMirroredPoint(const Lyn::RobotPenKitPoint& point) {
    const double x = point.optimizedX;
    const double y = point.optimizedY;
    switch (point.touchState) {
        case Lyn::RobotPenKitPoint::Down:
            if (cb) cb->OnRobotPenDown(static_cast<int>(x), static_cast<int>(y));
            // The first writing step starts at the pen-down point, so no segment of the stroke is lost.
            last_point_x = x;
            last_point_y = y;
            return;
        case Lyn::RobotPenKitPoint::Up:
            if (cb) cb->OnRobotPenUp(static_cast<int>(x), static_cast<int>(y));
            last_point_x = -1;
            last_point_y = -1;
            return;
        case Lyn::RobotPenKitPoint::Hovering:
        case Lyn::RobotPenKitPoint::Writing: {
            if (isUnset(last_point_x) || isUnset(last_point_y)) {
                last_point_x = x;
                last_point_y = y;
                return;
            }
            const bool writing = point.touchState == Lyn::RobotPenKitPoint::Writing;
            const double space = writing ? min_down_point_space : min_hover_point_space;
            // Small moves add up: the last point stays until one of the distances reaches the space.
            if (std::fabs(last_point_x - x) < space && std::fabs(last_point_y - y) < space) return;
            Lyn::PenData data;
            data.touching = writing ? 1 : 0;
            data.from = {last_point_x, last_point_y};
            data.to = {x, y};
            if (cb) cb->OnRobotPenData(data);
            last_point_x = x;
            last_point_y = y;
            return;
        }
        default:
            return;
    }
}
