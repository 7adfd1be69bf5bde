#include "Common/media/MediaTempo.h"

#include <algorithm>

extern "C" {
#include <sonic.h>
}

namespace Lyn {

MediaTempo::MediaTempo() = default;

MediaTempo::~MediaTempo() {
    if (m_stream) sonicDestroyStream(m_stream);
}

void MediaTempo::configure(int sampleRate, int channels) {
    m_rate = sampleRate;
    m_channels = channels;
    reset();
}

void MediaTempo::setSpeed(double speed) {
    speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    if (speed == m_speed) return;
    m_speed = speed;
    if (m_stream) sonicSetSpeed(m_stream, static_cast<float>(m_speed));
}

void MediaTempo::reset() {
    if (m_stream) {
        sonicDestroyStream(m_stream);
        m_stream = nullptr;
    }
}

QByteArray MediaTempo::process(const QByteArray& samples) {
    if (m_speed == 1.0 && !m_stream) return samples;
    if (!m_stream) {
        m_stream = sonicCreateStream(m_rate, m_channels);
        if (!m_stream) return samples;
        sonicSetSpeed(m_stream, static_cast<float>(m_speed));
    }
    const int frames = static_cast<int>(samples.size() / (2 * m_channels));
    if (frames > 0) {
        sonicWriteShortToStream(m_stream, reinterpret_cast<short*>(const_cast<char*>(samples.constData())), frames);
    }
    QByteArray out = readAvailable();
    // Back at speed 1 with nothing held: the stream goes, and samples pass through again.
    if (m_speed == 1.0 && sonicSamplesAvailable(m_stream) == 0) reset();
    return out;
}

QByteArray MediaTempo::readAvailable() {
    QByteArray out;
    const int available = sonicSamplesAvailable(m_stream);
    if (available <= 0) return out;
    out.resize(available * 2 * m_channels);
    const int read = sonicReadShortFromStream(m_stream, reinterpret_cast<short*>(out.data()), available);
    out.resize(std::max(0, read) * 2 * m_channels);
    return out;
}

QByteArray MediaTempo::drain() {
    if (!m_stream) return {};
    sonicFlushStream(m_stream);
    QByteArray out = readAvailable();
    reset();
    return out;
}

}  // namespace Lyn
