#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

#include "ReliableSdk/IReliableEvent.h"

namespace Lyn {

// The user's class status every heartbeat reports to the push server.
enum WSUserStatus : int {
    WS_USER_STATUS_NONE = 0,          // nothing reported yet
    WS_USER_STATUS_NOT_IN_CLASS = 2,
    WS_USER_STATUS_IN_CLASS = 3,
};

// The push transport's log callback: every transport line, whatever its level, as an info line of the
// program's log (message texts masked).
void logFunc(int level, const char* text);

// The Qt face of the push transport: starts and stops it through its C API, is its event sink and
// turns every transport event into a signal, keeps the connection state and the status the heartbeats
// carry, and passes the login token down. Lives on the GUI thread; the transport calls its
// IReliableEvent operations on the transport thread, so its signals reach receivers queued.
class WebSocketListener : public QObject, public IReliableEvent {
    Q_OBJECT

public:
    enum WebSocketState : int {
        STATE_CLOSED = 0,
        STATE_CONNECTING = 1,
        STATE_RECONNECTING = 2,
        STATE_CONNECTED = 3,
    };

    // address: host, ":" and port ("push.example.com:9669", a trailing "/" allowed).
    explicit WebSocketListener(const QString& address, QObject* parent = nullptr);
    ~WebSocketListener() override;

    // GUI thread; each blocks while the transport connects (up to 3 s plus the name lookup) or winds
    // down (up to 10 s).
    bool Connect();
    void disconnect();
    void reconnect();
    void destroyAndReconncet();

    void setToken(const QByteArray& token);
    void setHeartBeatStatus(WSUserStatus status);

    WebSocketState status() const;
    bool isClosed() const;
    bool statusEquals(WebSocketState state) const;
    void setStatus(WebSocketState state);

    QString host() const { return m_host; }
    QString port() const { return m_port; }

    // IReliableEvent
    void on_connect_notify(unsigned result) override;
    void on_disconnect_notify() override;
    void on_reconnect_notify(unsigned code) override;
    void on_error(unsigned code) override;
    void on_message(unsigned short msgid, const unsigned char* data, unsigned short len) override;
    void get_heartbeat_status(char* buffer, unsigned short capacity, unsigned short& len) override;

signals:
    void connected(unsigned int result);
    void disconnected();
    void reconnected(unsigned int notify_code);
    void reconnectFailed();
    // An error of the transport that is running (never one of a transport torn down since).
    void error(unsigned int code);
    void messageReceived(unsigned int msgid, QString msgData);
    void reconnectSucceed();
    // An error as the transport thread reports it, with the transport's generation (internal).
    void transportError(unsigned int code, unsigned int generation);

private:
    // The transport thread's errors reach the GUI thread queued; one of a transport torn down since
    // (posted before its teardown or while reliable_destroy waits for it) is dropped here.
    void onTransportError(unsigned int code, unsigned int generation);
    // reliable_destroy with the generation moved on before and after: whatever the dying transport
    // reports is stale.
    int destroyTransport();

    // "phoneno=…,uid=…" of the logged-in user for the log (the number shortened to its last digits).
    static QString userLogText();

    mutable QMutex m_heartbeatMutex;
    WSUserStatus m_heartbeatStatus = WS_USER_STATUS_NONE;
    mutable QMutex m_stateMutex;
    WebSocketState m_state = STATE_CLOSED;
    QString m_host;
    QString m_port;
    // Read by the transport thread at each error, moved on by the GUI thread around every teardown.
    std::atomic<unsigned int> m_generation{0};
};

}  // namespace Lyn
