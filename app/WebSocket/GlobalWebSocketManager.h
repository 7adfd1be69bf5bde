#pragma once

#include <QObject>
#include <QString>

#include "WebSocket/Job/Dispatcher/WebSocketMsgId.h"
#include "WebSocket/Listener/WebSocketListener.h"

class QJsonObject;
class QTimer;

namespace Lyn {

// The account's push connection after login: connects when the main window is built (create), logs in
// with the user's uid and token, tells the server whether the user is in a class, reconnects when the
// transport gives up, hands every message to the dispatcher and turns the server's stop notice into a
// forced logout. One per process, GUI thread.
//
// The main window calls create when it is built, destroy from its destructor and setReliableToken from
// its token keep-alive; the classroom window's notifier drives slotEnterRoom and slotLeaveRoom.
class GlobalWebSocketManager : public QObject {
    Q_OBJECT

public:
    // A failed start or reconnect is tried again after the first wait, each further failure doubling
    // it up to the longest (each attempt can hold the GUI thread up to the connect time-out).
    static constexpr int kRetryFirstMs = 2000;
    static constexpr int kRetryLongestMs = 30000;

    static GlobalWebSocketManager* getInstance();

    // Starts the transport; on failure a single-shot timer calls create again (backing off) until one
    // succeeds or destroy is called. Returns the listener's Connect result.
    bool create();
    // Logs out (message 103) and stops the transport; no timer connects again until the next create.
    void destroy();
    void logoutWebSocket();
    void loginWebSocket();
    void sendUserStatusChanged(WSUserStatus status);
    // Hands the logged-in user's token (the argument is not used) to the transport for its reconnect
    // and heartbeat requests.
    void setReliableToken(const QString& token);
    void createConnections();

    WebSocketListener* listener() const { return m_listener; }
    // Tests scale the retry waits down.
    void setRetryIntervals(int firstMs, int longestMs);
    // The back-off as it stands, so a test follows it without a clock: the wait before the next
    // reconnect attempt (0 while none is due), the wait the next failed create schedules, and whether
    // any attempt is due at all.
    int reconnectWaitMs() const;
    int nextCreateRetryMs() const { return m_createDelayMs; }
    bool retryPending() const;

signals:
    void websocketFatalError(const QString& detail);

public slots:
    void onConnected();
    void onDisConnected();
    void onMessageReceived(unsigned int msgid, const QString& msg);
    void onError(unsigned int code);
    void onReconnectFailed();
    void onReconnectSucceed();
    void onForceLogout();
    void slotEnterRoom();
    void slotLeaveRoom();

private:
    GlobalWebSocketManager();

    // The object as an indented JSON document on the notify channel; false when the transport did not
    // take it.
    bool sendJson(WebSocketMsgId id, const QJsonObject& object);

    WebSocketListener* m_listener;  // child
    QTimer* m_reconnectTimer;       // child, repeating
    QTimer* m_createRetryTimer;     // child, single-shot
    bool m_active = false;          // between create and destroy
    int m_retryFirstMs = kRetryFirstMs;
    int m_retryLongestMs = kRetryLongestMs;
    int m_createDelayMs = kRetryFirstMs;
};

}  // namespace Lyn
