#pragma once

#include <QObject>
#include <QTimer>

namespace Lyn {

class DelayClock;

// A single-shot timer on Qt's timers, or on a DelayClock once one is set. GUI thread.
class DelayTimer : public QObject {
    Q_OBJECT
public:
    explicit DelayTimer(QObject* parent = nullptr);
    ~DelayTimer() override;

    // Null returns to Qt's timers. A running timer is stopped. The clock must outlive the timer or be
    // unset first.
    void setClock(DelayClock* clock);
    DelayClock* clock() const { return m_clock; }
    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;
    // The clock's time the timer fires at; -1 when it is not running on a clock.
    qint64 dueMs() const { return m_due; }
    // Called by the clock at the due time.
    void expire();

signals:
    void timeout();

private:
    QTimer m_timer;
    DelayClock* m_clock = nullptr;
    int m_interval = 0;
    qint64 m_due = -1;
};

}  // namespace Lyn
