#pragma once

#include <QByteArray>

struct sonicStreamStruct;

namespace Lyn {

// Changes the tempo of interleaved 16-bit samples without changing their pitch (Sonic). At speed 1 the
// samples pass through untouched. One thread at a time.
class MediaTempo {
public:
    static constexpr double kMinSpeed = 0.25;
    static constexpr double kMaxSpeed = 4.0;

    MediaTempo();
    ~MediaTempo();
    MediaTempo(const MediaTempo&) = delete;
    MediaTempo& operator=(const MediaTempo&) = delete;

    void configure(int sampleRate, int channels);
    // Clamped to [kMinSpeed, kMaxSpeed].
    void setSpeed(double speed);
    double speed() const { return m_speed; }

    // Samples in, the samples ready so far out (Sonic keeps some back while it works at speeds other than 1).
    QByteArray process(const QByteArray& samples);
    // The samples it still holds (end of the stream).
    QByteArray drain();
    // Drops what it holds (seek, speed back to 1).
    void reset();

private:
    QByteArray readAvailable();

    sonicStreamStruct* m_stream = nullptr;
    int m_rate = 48000;
    int m_channels = 2;
    double m_speed = 1.0;
};

}  // namespace Lyn
