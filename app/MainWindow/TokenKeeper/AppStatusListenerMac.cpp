/*
 * Compares the clock at each timer tick with the one before and reports a resume when the gap is
 * too long.
 */
#include "MainWindow/TokenKeeper/AppStatusListenerMac.h"

#include <QDateTime>
#include <QTimer>

namespace Lyn {

namespace {
quint32 systemSeconds() { return static_cast<quint32>(QDateTime::currentSecsSinceEpoch()); }
}  // namespace

AppStatusListenerMac::AppStatusListenerMac(QObject* parent)
    : AppStatusListener(parent), m_timer(new QTimer(this)), m_clock(systemSeconds) {
    m_timer->setInterval(kTickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &AppStatusListenerMac::onTimeout);
    m_timer->start();
}

void AppStatusListenerMac::setClock(std::function<quint32()> clock) {
    m_clock = clock ? std::move(clock) : std::function<quint32()>(systemSeconds);
}

void AppStatusListenerMac::onTimeout() {
    const quint32 now = m_clock();
    // Zero means no tick yet, so the first one only records the time. From 1000, a tick at 1002
    // gives 2 and one at 1181 gives 181, a resume.
    if (m_lastTick != 0 && static_cast<quint32>(now - m_lastTick) >= kResumeGapSeconds) emit systemResume();
    m_lastTick = now;
}

}  // namespace Lyn
