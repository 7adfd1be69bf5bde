#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace Lyn {

class HttpReply;

// Keeps the login alive: posts the user id to the keep-alive endpoint every five minutes and takes the
// refreshed token from the reply, every two seconds while the HTTP client reports a network error. A
// tick is skipped while the previous request is still out, so a slow service never piles requests up;
// a request out for a whole keep-alive interval is given up at the next tick (its transfer stopped) and
// a new one goes, so one answer that never comes cannot end the keep-alive. GUI thread only.
class TokenKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kKeepAliveIntervalMs = 5 * 60 * 1000;
    static constexpr int kRetryIntervalMs = 2000;
    // How much earlier than a whole interval a tick may find the request's age. The keep-alive timer (a
    // coarse one of minutes) fires on a grid of whole seconds, and the request goes out a little after
    // its tick, so the next tick reads a whole interval less that delay and the dispatch jitter.
    static constexpr qint64 kTickToleranceMs = kKeepAliveIntervalMs / 20;
    // A request still unanswered after this long is given up at that tick: the first tick a whole
    // interval after the one that posted it (setIntervals leaves it alone).
    static constexpr qint64 kGiveUpAfterMs = kKeepAliveIntervalMs - kTickToleranceMs;

    explicit TokenKeeper(QObject* parent);
    ~TokenKeeper() override;

    void start();
    void stop();
    bool isActive() const;
    int interval() const;
    bool requestPending() const { return !m_pending.isNull(); }

    // Tests shorten both intervals; the defaults are the two above.
    void setIntervals(int keepAliveMs, int retryMs);
    // Monotonic milliseconds the age of a request is read on; null: the system's monotonic clock.
    void setClock(std::function<qint64()> clock);

public slots:
    void slotTimeout();
    void slotTokenKeepAlive();
    void slotNetWorkStateChanged(int code);

private:
    qint64 nowMs() const;
    // Stops the pending request's transfer; nothing of it reaches the keeper any more.
    void abandonPending();

    QTimer* m_timer = nullptr;
    QPointer<HttpReply> m_pending;
    qint64 m_pendingSinceMs = 0;
    std::function<qint64()> m_clock;
    int m_keepAliveMs = kKeepAliveIntervalMs;
    int m_retryMs = kRetryIntervalMs;
};

}  // namespace Lyn
