#pragma once

#include <QElapsedTimer>
#include <QString>

namespace Ruv {

// A stopwatch that logs its id and elapsed milliseconds on request and when it ends.
class AutoTimer {
public:
    explicit AutoTimer(const QString& id);
    ~AutoTimer();
    AutoTimer(const AutoTimer&) = delete;
    AutoTimer& operator=(const AutoTimer&) = delete;

    int msec() const;
    void doLog(const QString& text);

private:
    QString m_id;
    QElapsedTimer m_timer;
};

}  // namespace Ruv
