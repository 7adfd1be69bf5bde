#pragma once

#include <QObject>
#include <QPointer>

class QTimer;

namespace Lyn {

class HttpReply;

// Keeps the login alive: posts the user id to the keep-alive endpoint every five minutes and takes the
// refreshed token from the reply, every two seconds while the HTTP client reports a network error. A
// tick is skipped while the previous request is still out, so a slow service never piles requests up.
// GUI thread only.
class TokenKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kKeepAliveIntervalMs = 5 * 60 * 1000;
    static constexpr int kRetryIntervalMs = 2000;

    explicit TokenKeeper(QObject* parent);
    ~TokenKeeper() override;

    void start();
    void stop();
    bool isActive() const;
    int interval() const;
    bool requestPending() const { return !m_pending.isNull(); }

    // Tests shorten both intervals; the defaults are the two above.
    void setIntervals(int keepAliveMs, int retryMs);

public slots:
    void slotTimeout();
    void slotTokenKeepAlive();
    void slotNetWorkStateChanged(int code);

private:
    QTimer* m_timer = nullptr;
    QPointer<HttpReply> m_pending;
    int m_keepAliveMs = kKeepAliveIntervalMs;
    int m_retryMs = kRetryIntervalMs;
};

}  // namespace Lyn
