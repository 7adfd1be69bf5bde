#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <deque>
#include <functional>
#include <memory>

class QAudioOutput;

namespace Lyn {

// The sound of one player: Qt Multimedia's QAudioOutput in pull mode, reading from this device, which
// hands out the decoded samples in order. It is also the player's clock: the media time of the samples
// the device has handed out, less what the output still holds. Lives on the player's thread (so do the
// output's pulls).
class MediaAudioOutput : public QIODevice {
    Q_OBJECT

public:
    // What the output holds between us and the speaker; small enough to keep pause and seek prompt.
    static constexpr int kOutputBufferMs = 200;
    // A measure this far from the running clock replaces it; nearer ones move it by 1/kEaseDivisor.
    static constexpr qint64 kResyncUs = 80000;
    static constexpr int kEaseDivisor = 8;

    explicit MediaAudioOutput(QObject* parent = nullptr);
    ~MediaAudioOutput() override;

    // Opens the default output device in a 16-bit format near 48 kHz stereo; false (and the reason) when
    // there is none or it refuses every format.
    bool open(QString* reason);
    bool isOpen() const { return m_output != nullptr; }
    int sampleRate() const { return m_format.sampleRate(); }
    int channels() const { return m_format.channelCount(); }
    int bytesPerSecond() const { return m_format.sampleRate() * m_format.channelCount() * 2; }

    // Samples whose first one has media time mediaStartUs; each byte stands for mediaUsPerByte of media
    // (more than one byte's worth of real time when played faster).
    void push(const QByteArray& samples, qint64 mediaStartUs, double mediaUsPerByte);
    // Bytes queued here and not yet handed to the output.
    qint64 queuedBytes() const { return m_queuedBytes; }
    // Media time of the next byte to be queued (the end of what is queued), or -1 when nothing was.
    qint64 queuedEndUs() const { return m_queuedEndUs; }

    // Starts pulling; false (and the reason) when the output cannot start.
    bool start(QString* reason);
    void suspend();
    void resume();
    // Drops every queued and buffered sample (seek); the output starts again on the next start().
    void dropAll();
    void stopOutput();
    void setVolume(qreal volume);

    // Media time now playing, in microseconds; -1 before any sample was handed out.
    qint64 clockUs() const;
    // Every queued sample has been handed out and the output has played what it held.
    bool isDrained() const;
    // Called once after start() when the first samples go to the output (real start of playback).
    void setFirstSamplesCallback(std::function<void()> callback) { m_firstSamples = std::move(callback); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

private:
    struct Chunk {
        QByteArray samples;
        int offset = 0;
        qint64 mediaStartUs = 0;
        double mediaUsPerByte = 0;
    };

    qint64 outputHeldBytes() const;
    qint64 nowUs() const { return m_timer.nsecsElapsed() / 1000; }
    double mediaRate() const;
    void measure();

    QAudioFormat m_format;
    std::unique_ptr<QAudioOutput> m_output;
    std::deque<Chunk> m_chunks;
    qint64 m_queuedBytes = 0;
    qint64 m_queuedEndUs = -1;
    qint64 m_handedEndUs = -1;     // media time at the end of the last byte handed out
    double m_handedUsPerByte = 0;  // media per byte of the last chunk handed out
    bool m_firstSent = false;
    // The clock between pulls: the output takes samples in large steps, so the media time it plays is
    // measured at each pull and runs on in real time in between, eased toward each new measure.
    QElapsedTimer m_timer;
    bool m_anchorValid = false;
    bool m_suspended = false;
    qint64 m_anchorMediaUs = 0;
    qint64 m_anchorTimeUs = 0;
    std::function<void()> m_firstSamples;
};

}  // namespace Lyn
