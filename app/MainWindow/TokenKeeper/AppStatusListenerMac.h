#pragma once

#include <QtGlobal>

#include <functional>

#include "MainWindow/TokenKeeper/AppStatusListener.h"

class QTimer;

namespace Lyn {

// The timer variant: ticks every two seconds and reports a resume when more than three minutes passed
// between two ticks (the timer could not fire: the machine slept). A clock set backwards also counts,
// the difference being taken in unsigned arithmetic.
class AppStatusListenerMac : public AppStatusListener {
    Q_OBJECT

public:
    static constexpr int kTickIntervalMs = 2000;
    // A gap of this many seconds or more between two ticks is a resume.
    static constexpr quint32 kResumeGapSeconds = 181;

    explicit AppStatusListenerMac(QObject* parent);

    // Tests replace the clock (seconds since 1970); an empty function restores the system clock.
    void setClock(std::function<quint32()> clock);

public slots:
    void onTimeout();

private:
    QTimer* m_timer = nullptr;
    quint32 m_lastTick = 0;
    std::function<quint32()> m_clock;
};

}  // namespace Lyn
