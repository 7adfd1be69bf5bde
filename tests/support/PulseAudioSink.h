#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace SkyvaneTest {

// A private PulseAudio daemon with one null sink, for tests that play sound for real: nothing reaches a
// speaker, and what the sink plays is recorded from its monitor. The daemon runs in a temporary folder with
// its own socket; start() points this process at it (PULSE_SERVER), so every audio output opened afterwards
// (Qt Multimedia, libpulse) plays into the null sink. The monitor is read all the time on a thread of its
// own (a null sink delivers its first monitor data only after a while), and startRecording/stopRecording
// cut out what played in between. The daemon ends with the object, and with the test process however
// that ends.
//
//   PulseAudioSink sink;
//   ASSERT_TRUE(sink.start(&error)) << error;
//   sink.startRecording();  ... play ...  const QByteArray pcm = sink.stopRecording();
class PulseAudioSink {
public:
    static constexpr const char* kSinkName = "skyvane_null";
    // The recording: mono, signed 16-bit little-endian samples at this rate.
    static constexpr int kRecordRate = 48000;

    PulseAudioSink();
    ~PulseAudioSink();
    PulseAudioSink(const PulseAudioSink&) = delete;
    PulseAudioSink& operator=(const PulseAudioSink&) = delete;

    // Starts the daemon and its monitor reader; false and a reason when pulseaudio is missing or does not
    // come up. Sets PULSE_SERVER in this process unless told not to.
    bool start(QString* error, bool exportToProcess = true);
    void stop();
    bool isRunning() const;
    // "unix:<socket>", for PULSE_SERVER.
    QString serverAddress() const;
    // This process's environment pointed at the daemon, for child processes.
    QProcessEnvironment environment() const;

    // A second null sink (kToneSinkName) whose monitor becomes the default source: what plays there is
    // what every client records, and what the clients play (into the first sink) never comes back to
    // their microphones. Call it before the clients start.
    static constexpr const char* kToneSinkName = "skyvane_tone";
    bool addToneSource() const;
    // ms milliseconds of a sine of hz at half scale, mono signed 16-bit samples at kRecordRate, to a file.
    static bool writeTone(const QString& path, int hz, int ms);
    // The magnitude of one frequency in such samples (Goertzel), 0..32768 for a full-scale sine.
    static double magnitude(const QByteArray& pcm, double hz);

    // From now on what the sink plays is kept.
    bool startRecording(QString* error = nullptr);
    // What was kept so far; the recording goes on (a test waits on it for a sound to come).
    QByteArray recordedSoFar();
    // Waits until the monitor has delivered tailMs more of sound (the last of what played reaches the
    // monitor that much later), then hands over what was kept.
    QByteArray stopRecording(int tailMs = 300);

private:
    void readMonitor(void* stream);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_daemon;
    std::thread m_reader;
    std::atomic<bool> m_stopReading{false};
    std::atomic<qint64> m_totalBytes{0};
    std::mutex m_mutex;
    bool m_recording = false;
    QByteArray m_recorded;
};

}  // namespace SkyvaneTest
