#pragma once
// Levels of what a null sink's monitor carries, read while its recording goes on: a test waits until the
// level it expects is there instead of recording for a fixed while.
#include <QByteArray>
#include <QtGlobal>

#include <cmath>

#include "PulseAudioSink.h"

namespace DeviceTest {

// The root mean square of mono signed 16-bit samples.
inline double rms(const QByteArray& pcm) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const int n = pcm.size() / 2;
    if (n == 0) return 0;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / n);
}

// A recording of the sink's monitor from now on, read in turns (the few samples between two turns aside).
class MonitorRecording {
public:
    explicit MonitorRecording(SkyvaneTest::PulseAudioSink& sink) : m_sink(sink), m_ok(sink.startRecording()) {}
    ~MonitorRecording() { m_sink.stopRecording(0); }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool ok() const { return m_ok; }
    // The level of the last ms milliseconds recorded; -1 while less than that has been.
    double levelOfLast(int ms) {
        m_pcm += m_sink.stopRecording(0);
        m_ok = m_sink.startRecording() && m_ok;
        const int bytes = ms * (SkyvaneTest::PulseAudioSink::kRecordRate / 1000) * 2;
        if (m_pcm.size() < bytes) return -1;
        return rms(m_pcm.right(bytes));
    }

private:
    SkyvaneTest::PulseAudioSink& m_sink;
    bool m_ok;
    QByteArray m_pcm;
};

}  // namespace DeviceTest
