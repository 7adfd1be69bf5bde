// The room's key-value store, its graph data and its id grants: applied live and at join.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

void ClassroomWindow::OnKVOpNotify(uint op, uint key, const QByteArray& value) {
    RUV_LOG_INFO(QStringLiteral("kv op not applied yet: op=%1, key=%2, bytes=%3").arg(op).arg(key).arg(value.size()));
}

void ClassroomWindow::OnKVSyncNotify(const QMap<unsigned int, QByteArray>& kv_data) {
    RUV_LOG_INFO(QStringLiteral("kv sync not applied yet: entries=%1").arg(kv_data.size()));
}

void ClassroomWindow::HandleCameraStateSyncCmd(const std::shared_ptr<BaseCmd>& cmd) {
    RUV_LOG_INFO(QStringLiteral("camera state not applied yet: %1").arg(cmd ? 1 : 0));
}

void ClassroomWindow::OnGraphData(uint uid, const QByteArray& data) {
    RUV_LOG_INFO(QStringLiteral("graph data not dispatched yet: uid=%1, bytes=%2").arg(uid).arg(data.size()));
}

void ClassroomWindow::OnGraphSyncData(const QMultiMap<qint32, QByteArray>& data) {
    RUV_LOG_INFO(QStringLiteral("graph sync not dispatched yet: entries=%1").arg(data.size()));
}

void ClassroomWindow::InitGadgetsView() { RUV_LOG_INFO(QStringLiteral("class-tool state fetch not made yet")); }

void ClassroomWindow::OnAtomicIdNotify(uint kind, uint base, uint limit) {
    RUV_LOG_INFO(QStringLiteral("id grant not applied yet: kind=%1, base=%2, limit=%3").arg(kind).arg(base).arg(limit));
}

}  // namespace Lyn
