/*
 * Derives media time from a base pair, the media time and source time at the last start, pause
 * change or speed change, plus the source time passed since then multiplied by the speed.
 */
#include "Common/media/MediaClock.h"

namespace Lyn {

MediaClock::MediaClock() { m_timer.start(); }

void MediaClock::setTimeSource(TimeSource source) { m_source = std::move(source); }

qint64 MediaClock::sourceUs() const { return m_source ? m_source() : m_timer.nsecsElapsed() / 1000; }

void MediaClock::start(qint64 mediaUs) {
    m_running = true;
    m_baseMediaUs = mediaUs;
    m_baseSourceUs = sourceUs();
}

void MediaClock::setPaused(bool paused) {
    if (paused == m_paused) return;
    // Re-base at the change, so the paused stretch never counts.
    const qint64 now = nowUs();
    m_paused = paused;
    m_baseMediaUs = now;
    m_baseSourceUs = sourceUs();
}

// The time so far is settled at the old speed first: 10 s at 1.0, then 5 s at 2.0, gives 20 s, not
// 30.
void MediaClock::setSpeed(double speed) {
    const qint64 now = nowUs();
    m_speed = speed;
    m_baseMediaUs = now;
    m_baseSourceUs = sourceUs();
}

qint64 MediaClock::nowUs() const {
    if (!m_running) return m_baseMediaUs;
    if (m_paused) return m_baseMediaUs;
    return m_baseMediaUs + static_cast<qint64>((sourceUs() - m_baseSourceUs) * m_speed);
}

}  // namespace Lyn
