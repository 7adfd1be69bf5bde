#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace Lyn {

// The player's wall clock, for media without sound output (no device, no audio stream, or the sound has
// ended before the pictures): media time that runs at the playing speed from where it was started, and
// stands while paused. The time source is injectable (tests); by default a monotonic timer.
class MediaClock {
public:
    using TimeSource = std::function<qint64()>;  // monotonic microseconds

    MediaClock();

    void setTimeSource(TimeSource source);
    void start(qint64 mediaUs);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    void setPaused(bool paused);
    void setSpeed(double speed);
    qint64 nowUs() const;

private:
    qint64 sourceUs() const;

    TimeSource m_source;
    QElapsedTimer m_timer;
    bool m_running = false;
    bool m_paused = false;
    double m_speed = 1.0;
    qint64 m_baseMediaUs = 0;
    qint64 m_baseSourceUs = 0;
};

}  // namespace Lyn
