/*
 * Wraps the reliable_* C API: GUI-thread calls start and stop the transport, and its callbacks
 * come back as Qt signals. The connection state and the heartbeat status are shared between the
 * two threads, each behind its own mutex. Errors take a longer path: on_error stamps them with the
 * current generation, and onTransportError forwards them only if no teardown has happened in
 * between. Every teardown therefore has to go through destroyTransport, which moves the generation
 * on.
 */
#include "WebSocket/Listener/WebSocketListener.h"

#include <QMutexLocker>

#include <cstdio>
#include <cstring>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "PLogin/PLoginManager.h"
#include "ReliableSdk/ReliableApi.h"

namespace Lyn {

// A null text is logged as an empty one.
void logFunc(int level, const char* text) {
    RUV_LOG_INFO(QStringLiteral("level=%1").arg(level) + QStringLiteral(",") +
                 QStringLiteral("msg=%1").arg(Ruv::SecretMasker::mask(QString::fromUtf8(text ? text : ""))));
}

WebSocketListener::WebSocketListener(const QString& address, QObject* parent) : QObject(parent), m_host(address) {
    // The last colon splits the address, so "push.example.com:9669/" gives host "push.example.com"
    // and port "9669". Without a colon the whole address stays the host and the port stays empty,
    // which Connect reads as 0.
    const int colon = address.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        m_host = address.left(colon);
        m_port = address.mid(colon + 1);
        m_port.remove(QLatin1Char('/'));
    }
    // Queued from the transport thread, direct from the GUI thread (an error inside reliable_init).
    connect(this, &WebSocketListener::transportError, this, &WebSocketListener::onTransportError);
}

WebSocketListener::~WebSocketListener() = default;

QString WebSocketListener::userLogText() {
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    return QStringLiteral("PLoginManager::getInstance()->getInfo().phoneno=%1")
               .arg(RuvDebugString(Ruv::SecretMasker::maskPhone(info.phoneno))) +
           QStringLiteral(",") + QStringLiteral("PLoginManager::getInstance()->getInfo().uid=%1").arg(info.uid);
}

bool WebSocketListener::Connect() {
    setStatus(STATE_CONNECTING);
    const QByteArray host = m_host.toUtf8();
    const unsigned short port = m_port.toUShort();
    const int ret = reliable_init(this, &Lyn::logFunc, host.constData(), port);
    RUV_LOG_INFO(QStringLiteral("WebSocketListener::Connect():reliable_init=>") + QStringLiteral(":") + userLogText() +
                 QStringLiteral(",") + QStringLiteral("ret=%1").arg(ret));
    // Success leaves the state alone: on_connect_notify sets it from the transport thread,
    // possibly before this line runs, and a write here could overwrite it.
    if (ret == 0) return true;
    if (ret == -1) {
        // A transport is still running: stop it, so the next attempt starts a fresh one.
        disconnect();
        return false;
    }
    setStatus(STATE_CLOSED);
    return false;
}

// With the generation at 4, an error posted before the teardown carries 4 and one raised while
// reliable_destroy waits carries 5. Afterwards it stands at 6, so neither matches; a single step
// would let one of the two through.
int WebSocketListener::destroyTransport() {
    ++m_generation;
    const int ret = reliable_destroy();
    ++m_generation;
    return ret;
}

void WebSocketListener::onTransportError(unsigned int code, unsigned int generation) {
    if (generation != m_generation.load()) {
        RUV_LOG_INFO(QStringLiteral("error of a transport torn down since, dropped") + QStringLiteral(":") +
                     QStringLiteral("code=%1").arg(code));
        return;
    }
    emit error(code);
}

void WebSocketListener::disconnect() {
    const int ret = destroyTransport();
    setStatus(STATE_CLOSED);
    RUV_LOG_INFO(QStringLiteral("WebSocketListener::disconnect():reliable_destroy()=>") + QStringLiteral(":") +
                 userLogText() + QStringLiteral(",") + QStringLiteral("ret=%1").arg(ret));
}

void WebSocketListener::reconnect() {
    setStatus(STATE_RECONNECTING);
    if (Connect()) {
        emit reconnectSucceed();
    } else {
        emit reconnectFailed();
    }
}

void WebSocketListener::destroyAndReconncet() {
    const int ret = destroyTransport();
    RUV_LOG_INFO(QStringLiteral("WebSocketListener::destroyAndReconncet():reliable_destroy()=>") +
                 QStringLiteral(":") + userLogText() + QStringLiteral(",") + QStringLiteral("ret=%1").arg(ret));
    // A non-zero result ends the call without a new connection and without either reconnect
    // signal.
    if (ret != 0) return;
    reconnect();
}

void WebSocketListener::setToken(const QByteArray& token) {
    // The length goes along with the pointer, so the token's bytes need no terminator.
    reliable_set_token(reinterpret_cast<const unsigned char*>(token.constData()), static_cast<unsigned>(token.size()));
}

void WebSocketListener::setHeartBeatStatus(WSUserStatus status) {
    // The transport thread reads this value in get_heartbeat_status, hence the lock.
    QMutexLocker lock(&m_heartbeatMutex);
    m_heartbeatStatus = status;
}

WebSocketListener::WebSocketState WebSocketListener::status() const {
    QMutexLocker lock(&m_stateMutex);
    return m_state;
}

bool WebSocketListener::isClosed() const { return statusEquals(STATE_CLOSED); }

bool WebSocketListener::statusEquals(WebSocketState state) const {
    QMutexLocker lock(&m_stateMutex);
    return m_state == state;
}

void WebSocketListener::setStatus(WebSocketState state) {
    QMutexLocker lock(&m_stateMutex);
    m_state = state;
}

void WebSocketListener::on_connect_notify(unsigned result) {
    // The state changes before the signal goes out, so a slot that asks for status() sees the new
    // one. setStatus has released its mutex by then, so such a slot cannot deadlock.
    setStatus(STATE_CONNECTED);
    emit connected(result);
}

void WebSocketListener::on_disconnect_notify() {
    setStatus(STATE_CLOSED);
    emit disconnected();
}

void WebSocketListener::on_reconnect_notify(unsigned code) { emit reconnected(code); }

void WebSocketListener::on_error(unsigned code) {
    // Every error ends or restarts the transport: nothing is connected any more.
    setStatus(STATE_CLOSED);
    // The generation is read here, when the error occurs, and not when the GUI thread handles it;
    // otherwise a stale error would always look current.
    emit transportError(code, m_generation.load());
}

void WebSocketListener::on_message(unsigned short msgid, const unsigned char* data, unsigned short len) {
    QString text;
    if (data) {
        const char* bytes = reinterpret_cast<const char*>(data);
        // The text ends at the first zero byte or after len bytes, whichever comes first, so the
        // buffer need not be terminated. Null data still emits a message, with empty text.
        text = QString::fromUtf8(bytes, static_cast<int>(strnlen(bytes, len)));
    }
    emit messageReceived(msgid, text);
}

void WebSocketListener::get_heartbeat_status(char* buffer, unsigned short capacity, unsigned short& len) {
    // Set first, so that every early return reports an empty status.
    len = 0;
    if (!buffer || capacity == 0) return;
    int status;
    {
        QMutexLocker lock(&m_heartbeatMutex);
        status = m_heartbeatStatus;
    }
    const int written = std::snprintf(buffer, capacity, "{\"status\":%d}", status);
    // snprintf returns the length the full text needs, not what fitted. Status 2 needs 12
    // characters: a capacity of 64 gives len 12, while a capacity of 8 holds 7 and the terminator,
    // so len is 7.
    if (written > 0) len = static_cast<unsigned short>(written < capacity ? written : capacity - 1);
}

}  // namespace Lyn
