/*
 * Plays queued 16-bit samples on the default audio device and derives a media clock from what the
 * device has consumed. open() settles the format, push() queues chunks, and start() lets the
 * device pull them through readData(). The clock is an anchor, a media time paired with a timer
 * time, from which clockUs() extrapolates; pulls correct it using the amount the device still
 * holds. suspend() and resume() freeze and continue the clock, and dropAll() resets queue and
 * clock together.
 */
#include "Common/media/MediaAudioOutput.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <algorithm>
#include <cstring>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

MediaAudioOutput::MediaAudioOutput(QObject* parent) : QIODevice(parent) { m_timer.start(); }

MediaAudioOutput::~MediaAudioOutput() { stopOutput(); }

bool MediaAudioOutput::open(QString* reason) {
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull()) {
        if (reason) *reason = QStringLiteral("no audio output device");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    if (!device.isFormatSupported(format)) {
        format = device.nearestFormat(format);
        // The nearest format may differ in anything. Only the rate and a mono or stereo layout may
        // vary, because the byte arithmetic below assumes 2-byte samples.
        if (format.sampleSize() != 16 || format.sampleType() != QAudioFormat::SignedInt ||
            format.byteOrder() != QAudioFormat::LittleEndian || format.channelCount() < 1 ||
            format.channelCount() > 2 || format.sampleRate() < 8000) {
            if (reason) *reason = QStringLiteral("no 16-bit format on %1").arg(device.deviceName());
            return false;
        }
    }
    m_format = format;
    m_output = std::make_unique<QAudioOutput>(device, m_format);
    // At 48000 Hz, stereo, 16 bits, a second takes 192000 bytes, so each millisecond of buffer
    // needs 192. The product is formed in 64 bits to avoid overflow.
    m_output->setBufferSize(static_cast<int>(static_cast<qint64>(bytesPerSecond()) * kOutputBufferMs / 1000));
    // The device reads from this object, which must be open for reading. The qualified name is
    // needed because open(QString*) hides the base method.
    QIODevice::open(QIODevice::ReadOnly);
    return true;
}

void MediaAudioOutput::push(const QByteArray& samples, qint64 mediaStartUs, double mediaUsPerByte) {
    if (samples.isEmpty()) return;
    Chunk chunk;
    chunk.samples = samples;
    chunk.mediaStartUs = mediaStartUs;
    chunk.mediaUsPerByte = mediaUsPerByte;
    m_queuedBytes += samples.size();
    m_queuedEndUs = mediaStartUs + static_cast<qint64>(samples.size() * mediaUsPerByte);
    m_chunks.push_back(std::move(chunk));
}

bool MediaAudioOutput::start(QString* reason) {
    if (!m_output) {
        if (reason) *reason = QStringLiteral("no output");
        return false;
    }
    m_firstSent = false;
    m_output->start(this);
    // QAudioOutput::start returns nothing in pull mode, so a failure shows only in the error and
    // state.
    if (m_output->error() != QAudio::NoError || m_output->state() == QAudio::StoppedState) {
        if (reason) *reason = QStringLiteral("output did not start, error %1").arg(static_cast<int>(m_output->error()));
        return false;
    }
    return true;
}

void MediaAudioOutput::suspend() {
    if (m_output && m_output->state() != QAudio::StoppedState) m_output->suspend();
    if (m_anchorValid && !m_suspended) {
        // The order matters: clockUs() extrapolates from the old time anchor and only while
        // m_suspended is false, so it must run before both are changed.
        m_anchorMediaUs = clockUs();
        m_anchorTimeUs = nowUs();
    }
    m_suspended = true;
}

void MediaAudioOutput::resume() {
    if (m_output && m_output->state() == QAudio::SuspendedState) m_output->resume();
    // Only the time anchor moves, so the pause is not counted: a clock stopped at 2 s goes on from
    // 2 s after a 10 s pause.
    if (m_suspended) m_anchorTimeUs = nowUs();
    m_suspended = false;
}

void MediaAudioOutput::dropAll() {
    // Stopped first, so the device pulls nothing more while the queue and clock are reset.
    if (m_output) m_output->stop();
    m_chunks.clear();
    m_queuedBytes = 0;
    m_queuedEndUs = -1;
    m_handedEndUs = -1;
    m_handedUsPerByte = 0;
    m_firstSent = false;
    // The next pull then starts the clock anew from its first chunk.
    m_anchorValid = false;
    m_suspended = false;
}

void MediaAudioOutput::stopOutput() {
    if (m_output) m_output->stop();
}

void MediaAudioOutput::setVolume(qreal volume) {
    if (m_output) m_output->setVolume(volume);
}

// Bytes handed to the device but not yet played; the clock subtracts them from the end of what was
// handed out.
qint64 MediaAudioOutput::outputHeldBytes() const {
    if (!m_output || m_output->state() == QAudio::StoppedState) return 0;
    return std::max(0, m_output->bufferSize() - m_output->bytesFree());
}

// Media seconds per real second: 5.208 us per byte at 192000 bytes a second gives about 1.0.
double MediaAudioOutput::mediaRate() const { return m_handedUsPerByte * bytesPerSecond() / 1000000.0; }

void MediaAudioOutput::measure() {
    if (m_handedEndUs < 0) return;
    // With 1000000 us handed out and 19200 bytes held at 5.208 us each, about 900000 us is playing
    // now.
    const qint64 measured =
        std::max<qint64>(0, m_handedEndUs - static_cast<qint64>(outputHeldBytes() * m_handedUsPerByte));
    const qint64 now = nowUs();
    if (!m_anchorValid) {
        m_anchorMediaUs = measured;
    } else {
        const qint64 predicted =
            m_suspended ? m_anchorMediaUs : m_anchorMediaUs + static_cast<qint64>((now - m_anchorTimeUs) * mediaRate());
        const qint64 diff = measured - predicted;
        // A large gap is taken over at once; a small one is closed by a fraction per pull, so
        // steps in the device's fill level do not make the clock jump.
        m_anchorMediaUs = std::abs(diff) > kResyncUs ? measured : predicted + diff / kEaseDivisor;
    }
    m_anchorTimeUs = now;
    m_anchorValid = true;
}

// Gives -1 until the first pull with queued samples has set an anchor.
qint64 MediaAudioOutput::clockUs() const {
    if (!m_anchorValid) return -1;
    if (m_suspended) return m_anchorMediaUs;
    const qint64 running = m_anchorMediaUs + static_cast<qint64>((nowUs() - m_anchorTimeUs) * mediaRate());
    // Never past what the output was given (an under-run holds the clock).
    return std::min(running, m_handedEndUs);
}

bool MediaAudioOutput::isDrained() const {
    if (!m_chunks.empty()) return false;
    if (!m_output) return true;
    // An empty queue is not enough, as the device may still be playing what it was given.
    return m_output->state() == QAudio::IdleState || m_output->state() == QAudio::StoppedState ||
           outputHeldBytes() == 0;
}

qint64 MediaAudioOutput::readData(char* data, qint64 maxSize) {
    // What plays now, before this pull adds to what the output holds; the first pull starts the clock at
    // its first sample.
    if (!m_anchorValid && !m_chunks.empty()) {
        const Chunk& first = m_chunks.front();
        // Counts from the first unread byte, since the front chunk may be partly consumed.
        m_anchorMediaUs = first.mediaStartUs + static_cast<qint64>(first.offset * first.mediaUsPerByte);
        m_anchorTimeUs = nowUs();
        m_anchorValid = true;
    } else {
        measure();
    }
    qint64 written = 0;
    while (written < maxSize && !m_chunks.empty()) {
        Chunk& chunk = m_chunks.front();
        const qint64 left = chunk.samples.size() - chunk.offset;
        // Whole sample frames only, so the channels never swap.
        const int frameBytes = 2 * std::max(1, m_format.channelCount());
        qint64 n = std::min(left, maxSize - written);
        // With stereo, 4098 bytes of room are rounded down to 4096.
        n -= n % frameBytes;
        if (n <= 0) break;
        std::memcpy(data + written, chunk.samples.constData() + chunk.offset, static_cast<size_t>(n));
        chunk.offset += static_cast<int>(n);
        written += n;
        m_queuedBytes -= n;
        m_handedUsPerByte = chunk.mediaUsPerByte;
        // Computed from the chunk's start each time, so rounding errors do not add up over many
        // pulls.
        m_handedEndUs = chunk.mediaStartUs + static_cast<qint64>(chunk.offset * chunk.mediaUsPerByte);
        if (chunk.offset >= chunk.samples.size()) m_chunks.pop_front();
    }
    if (written > 0 && !m_firstSent) {
        m_firstSent = true;
        // Called once per start, from inside the pull, before the device has received the bytes.
        if (m_firstSamples) m_firstSamples();
    }
    return written;
}

qint64 MediaAudioOutput::writeData(const char*, qint64) { return -1; }

// Adding the base class's count is the QIODevice rule for subclasses, as the base may buffer data
// of its own.
qint64 MediaAudioOutput::bytesAvailable() const { return m_queuedBytes + QIODevice::bytesAvailable(); }

}  // namespace Lyn
