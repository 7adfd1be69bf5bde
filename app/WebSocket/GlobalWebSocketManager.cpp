#include "WebSocket/GlobalWebSocketManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "ReliableSdk/ReliableApi.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

namespace {

// Values of the login message.
constexpr int kClientType = 10;
constexpr int kReconnectFlag = 2;

QString userLogText() {
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    return QStringLiteral("PLoginManager::getInstance()->getInfo().phoneno=%1")
               .arg(RuvDebugString(Ruv::SecretMasker::maskPhone(info.phoneno))) +
           QStringLiteral(",") + QStringLiteral("PLoginManager::getInstance()->getInfo().uid=%1").arg(info.uid);
}

}  // namespace

GlobalWebSocketManager* GlobalWebSocketManager::getInstance() {
    // Lives until the process ends, like every process-wide manager.
    static GlobalWebSocketManager* const instance = new GlobalWebSocketManager;
    return instance;
}

GlobalWebSocketManager::GlobalWebSocketManager()
    : m_listener(new WebSocketListener(ServerConfig::GetInstance().getUrl(ServerConfig::PushServer), this)),
      m_reconnectTimer(new QTimer(this)),
      m_createRetryTimer(new QTimer(this)) {
    m_reconnectTimer->setInterval(m_retryFirstMs);
    m_createRetryTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, m_listener, &WebSocketListener::reconnect);
    connect(m_createRetryTimer, &QTimer::timeout, this, &GlobalWebSocketManager::create);
    createConnections();
}

void GlobalWebSocketManager::createConnections() {
    connect(m_listener, &WebSocketListener::connected, this, &GlobalWebSocketManager::onConnected);
    connect(m_listener, &WebSocketListener::disconnected, this, &GlobalWebSocketManager::onDisConnected);
    connect(m_listener, &WebSocketListener::messageReceived, this, &GlobalWebSocketManager::onMessageReceived);
    connect(m_listener, &WebSocketListener::error, this, &GlobalWebSocketManager::onError);
    connect(m_listener, &WebSocketListener::reconnectFailed, this, &GlobalWebSocketManager::onReconnectFailed);
    connect(m_listener, &WebSocketListener::reconnectSucceed, this, &GlobalWebSocketManager::onReconnectSucceed);
}

void GlobalWebSocketManager::setRetryIntervals(int firstMs, int longestMs) {
    m_retryFirstMs = std::max(1, firstMs);
    m_retryLongestMs = std::max(m_retryFirstMs, longestMs);
    m_createDelayMs = m_retryFirstMs;
    m_reconnectTimer->setInterval(m_retryFirstMs);
}

int GlobalWebSocketManager::reconnectWaitMs() const {
    return m_reconnectTimer->isActive() ? m_reconnectTimer->interval() : 0;
}

bool GlobalWebSocketManager::retryPending() const {
    return m_reconnectTimer->isActive() || m_createRetryTimer->isActive();
}

bool GlobalWebSocketManager::create() {
    m_active = true;
    m_createRetryTimer->stop();
    const bool ok = m_listener->Connect();
    if (ok) {
        m_createDelayMs = m_retryFirstMs;
    } else {
        m_createRetryTimer->start(m_createDelayMs);
        m_createDelayMs = std::min(m_createDelayMs * 2, m_retryLongestMs);
    }
    return ok;
}

void GlobalWebSocketManager::destroy() {
    // After a logout nothing may log in again with the previous user's token.
    m_active = false;
    m_createRetryTimer->stop();
    m_reconnectTimer->stop();
    m_reconnectTimer->setInterval(m_retryFirstMs);
    m_createDelayMs = m_retryFirstMs;
    logoutWebSocket();
    m_listener->disconnect();
}

bool GlobalWebSocketManager::sendJson(WebSocketMsgId id, const QJsonObject& object) {
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return reliable_send_message(static_cast<unsigned short>(id), reinterpret_cast<const unsigned char*>(payload.constData()),
                                 static_cast<unsigned>(payload.size())) == 0;
}

void GlobalWebSocketManager::logoutWebSocket() {
    QJsonObject object;
    object.insert(QStringLiteral("uid"), static_cast<qint64>(PLoginManager::getInstance()->getInfo().uid));
    sendJson(WS_MSG_LOGOUT, object);
}

void GlobalWebSocketManager::loginWebSocket() {
    // Carries the token: never logged.
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    QJsonObject object;
    object.insert(QStringLiteral("token"), info.token);
    object.insert(QStringLiteral("uid"), static_cast<qint64>(info.uid));
    object.insert(QStringLiteral("client_type"), kClientType);
    object.insert(QStringLiteral("reconnect"), kReconnectFlag);
    sendJson(WS_MSG_LOGIN, object);
}

void GlobalWebSocketManager::sendUserStatusChanged(WSUserStatus status) {
    QJsonObject object;
    object.insert(QStringLiteral("status"), static_cast<int>(status));
    const QJsonDocument doc(object);
    RUV_LOG_INFO(QStringLiteral("doc.toJson()=%1").arg(QString::fromUtf8(doc.toJson())));
    sendJson(WS_MSG_USER_STATUS, object);
}

void GlobalWebSocketManager::setReliableToken(const QString& token) {
    Q_UNUSED(token);
    m_listener->setToken(PLoginManager::getInstance()->getInfo().token.toLocal8Bit());
}

void GlobalWebSocketManager::onConnected() {
    // A notice that crossed a destroy finds no transport to log in on.
    if (!m_active) return;
    loginWebSocket();
    setReliableToken(QString());
    RUV_LOG_INFO(QStringLiteral("GlobalWebSocket connect successful"));
    if (HttpUiHooks::isInRoom()) {
        m_listener->setHeartBeatStatus(WS_USER_STATUS_IN_CLASS);
        sendUserStatusChanged(WS_USER_STATUS_IN_CLASS);
    }
}

void GlobalWebSocketManager::onDisConnected() { RUV_LOG_INFO(QStringLiteral("GlobalWebSocket disconnect")); }

void GlobalWebSocketManager::onMessageReceived(unsigned int msgid, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("msgid=%1").arg(msgid) + QStringLiteral(",") +
                 QStringLiteral("msg=%1").arg(Ruv::SecretMasker::mask(msg)));
    WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(msgid), msg);
}

void GlobalWebSocketManager::onError(unsigned int code) {
    RUV_LOG_CRITICAL(QStringLiteral("code=%1").arg(code));
    switch (code) {
        case 1:
            if (m_active) m_listener->destroyAndReconncet();
            RUV_LOG_INFO(QStringLiteral("ReconnectFailedTooManyTimes info=>") + QStringLiteral(":") + userLogText());
            break;
        case 2:
            onForceLogout();
            break;
        case 5:
            RUV_LOG_INFO(QStringLiteral("ReconnectFailed info=>") + QStringLiteral(":") + userLogText());
            break;
        default:
            RUV_LOG_CRITICAL(QStringLiteral("push channel stopped for this run") + QStringLiteral(":") +
                             QStringLiteral("code=%1").arg(code));
            emit websocketFatalError(Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_WS_WRONG_VERSION")));
            break;
    }
}

void GlobalWebSocketManager::onReconnectFailed() {
    if (!m_active) return;
    if (m_reconnectTimer->isActive()) {
        m_reconnectTimer->setInterval(std::min(m_reconnectTimer->interval() * 2, m_retryLongestMs));
    } else {
        m_reconnectTimer->setInterval(m_retryFirstMs);
        m_reconnectTimer->start();
    }
}

void GlobalWebSocketManager::onReconnectSucceed() {
    m_reconnectTimer->stop();
    m_reconnectTimer->setInterval(m_retryFirstMs);
}

void GlobalWebSocketManager::onForceLogout() { WebSocketJobDispatcher::getInstance()->dispatch(WS_MSG_FORCE_LOGOUT, QString()); }

void GlobalWebSocketManager::slotEnterRoom() {
    m_listener->setHeartBeatStatus(WS_USER_STATUS_IN_CLASS);
    sendUserStatusChanged(WS_USER_STATUS_IN_CLASS);
}

void GlobalWebSocketManager::slotLeaveRoom() {
    m_listener->setHeartBeatStatus(WS_USER_STATUS_NOT_IN_CLASS);
    sendUserStatusChanged(WS_USER_STATUS_NOT_IN_CLASS);
}

}  // namespace Lyn
