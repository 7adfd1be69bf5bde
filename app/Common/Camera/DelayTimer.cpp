/*
 * Runs one delay on either a QTimer or a DelayClock, with both paths ending in the same timeout()
 * signal.
 */
#include "Common/Camera/DelayTimer.h"

#include "Common/Camera/DelayClock.h"

namespace Lyn {

DelayTimer::DelayTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DelayTimer::timeout);
}

DelayTimer::~DelayTimer() { stop(); }

void DelayTimer::setClock(DelayClock* clock) {
    stop();
    m_clock = clock;
}

void DelayTimer::start() {
    stop();
    if (m_clock) {
        m_due = m_clock->nowMs() + m_interval;
        m_clock->watch(this);
    } else {
        m_timer.start(m_interval);
    }
}

void DelayTimer::start(int ms) {
    m_interval = ms;
    start();
}

void DelayTimer::stop() {
    m_timer.stop();
    if (m_clock && m_due >= 0) m_clock->unwatch(this);
    m_due = -1;
}

bool DelayTimer::isActive() const { return m_clock ? m_due >= 0 : m_timer.isActive(); }

void DelayTimer::expire() {
    if (m_due < 0) return;
    // The watch and the due time are cleared before the signal, so a slot that calls start() from
    // timeout() arms a new delay that stays armed.
    if (m_clock) m_clock->unwatch(this);
    m_due = -1;
    emit timeout();
}

}  // namespace Lyn
