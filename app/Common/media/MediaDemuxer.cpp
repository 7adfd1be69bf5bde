/*
 * Runs a reading thread that opens the input and moves its packets into an audio and a video
 * queue, from which the owner pops them. One mutex guards the queues and flags, and is released
 * around opening, reading, seeking and callbacks so that the owner is not held up by slow input. A
 * condition variable wakes the reader for a stop, a seek or a queue that has run low. A serial
 * number raised by each seek tells stale reads from current ones.
 */
#include "Common/media/MediaDemuxer.h"

#include "Common/media/MediaCaBundle.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace Lyn {

MediaDemuxer::MediaDemuxer(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

MediaDemuxer::~MediaDemuxer() { stop(); }

void MediaDemuxer::start(const MediaSource& source, int interruptTimeoutMs, bool interruptOnTimeout) {
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
        m_ended = false;
        m_seekPending = false;
        m_failure = MediaError();
        m_audioQueue.clear();
        m_videoQueue.clear();
    }
    // stop() above has requested an abort; it must be withdrawn before the new thread opens the
    // source.
    m_input.clearAbort();
    m_thread = std::thread(&MediaDemuxer::run, this, source, interruptTimeoutMs, interruptOnTimeout);
}

void MediaDemuxer::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the reader cannot miss it between testing its conditions and
        // starting to wait.
        m_stopping = true;
    }
    m_input.requestAbort();
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
    // The reader has been joined by now, so nothing can refill the queues after this.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audioQueue.clear();
    m_videoQueue.clear();
}

// Call with m_mutex held. A stream that is absent counts as having enough, and a total duration of
// 0 leaves the packet count to decide alone. For example, 26 packets of 20 ms (520 ms) are not
// enough, while 26 of 40 ms (1040 ms) are. The byte limit ends reading whatever the counts say.
bool MediaDemuxer::isFull() const {
    if (m_audioQueue.bytes() + m_videoQueue.bytes() > kMaxQueueBytes) return true;
    const bool audioEnough =
        m_audioIndex < 0 || (m_audioQueue.count() > kMinQueuedPackets &&
                             (m_audioQueue.duration() == 0 || m_audioQueue.duration() > m_audioMinDuration));
    const bool videoEnough =
        m_videoIndex < 0 || (m_videoQueue.count() > kMinQueuedPackets &&
                             (m_videoQueue.duration() == 0 || m_videoQueue.duration() > m_videoMinDuration));
    return audioEnough && videoEnough;
}

void MediaDemuxer::run(MediaSource source, int timeoutMs, bool timeoutEnabled) {
    m_input.setInterruptTimeout(timeoutMs, timeoutEnabled);
    const MediaError error = m_input.open(source, source.isNetwork() ? MediaCaBundle::caFileForStreams() : QString());
    if (error.isError()) {
        if (m_callbacks.opened) m_callbacks.opened(error);
        return;
    }
    m_audio = m_input.audioCopy();
    m_video = m_input.videoCopy();
    m_audioIndex = m_input.audioStreamIndex();
    m_videoIndex = m_input.videoStreamIndex();
    m_durationMs = m_input.durationMs();
    m_network = m_input.isNetwork();
    // A format without an I/O context of its own is taken as seekable.
    m_seekable = m_input.format()->pb == nullptr || (m_input.format()->pb->seekable & AVIO_SEEKABLE_NORMAL);
    if (const AVStream* audio = m_input.audioStream()) {
        // Converted once into the stream's own units, 48000 for a time base of 1/48000, so
        // isFull() compares without rescaling.
        m_audioMinDuration = av_rescale_q(kMinQueuedMs, AVRational{1, 1000}, audio->time_base);
    }
    if (const AVStream* video = m_input.videoStream()) {
        m_videoMinDuration = av_rescale_q(kMinQueuedMs, AVRational{1, 1000}, video->time_base);
    }
    // Called after the stream fields above are written and without the mutex held; the owner may
    // read those fields from here on.
    if (m_callbacks.opened) m_callbacks.opened(MediaError());

    AVPacket* packet = av_packet_alloc();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_seekPending) {
            const qint64 target = m_seekMs;
            // Cleared before unlocking: a seek requested while this one runs sets it again and is
            // carried out on the next turn.
            m_seekPending = false;
            const quint64 serial = m_serial;
            lock.unlock();
            m_input.seek(target);
            lock.lock();
            if (serial == m_serial) m_ended = false;
            continue;
        }
        if (m_ended || m_failure.isError() || isFull()) {
            // Releases the mutex while waiting; each wake-up goes back to the top, so stop, seek
            // and queue levels are tested afresh.
            m_changed.wait(lock);
            continue;
        }
        // Noted before the mutex is released, to be compared once the read returns.
        const quint64 serial = m_serial;
        lock.unlock();
        MediaError readError;
        const MediaInput::ReadStatus status = m_input.read(packet, &readError);
        lock.lock();
        if (status == MediaInput::ReadStatus::Interrupted) break;
        if (serial != m_serial) {
            // A seek came while this packet was read: it belongs to the old position.
            av_packet_unref(packet);
            continue;
        }
        bool wake = false;
        switch (status) {
            case MediaInput::ReadStatus::Packet: {
                MediaPacketQueue& queue = packet->stream_index == m_audioIndex ? m_audioQueue : m_videoQueue;
                queue.push(packet);
                // The owner is woken for a packet only after it found a queue empty or asked for a
                // seek, not for each packet.
                wake = m_hungry;
                m_hungry = false;
                break;
            }
            case MediaInput::ReadStatus::End:
                m_ended = true;
                wake = true;
                break;
            case MediaInput::ReadStatus::Stalled:
            case MediaInput::ReadStatus::Failed:
                m_failure = readError;
                wake = true;
                break;
            case MediaInput::ReadStatus::Interrupted:
                break;
        }
        if (wake && m_callbacks.wake) {
            // std::mutex is not recursive: a callback that called back into this object with the
            // lock held would deadlock.
            lock.unlock();
            m_callbacks.wake();
            lock.lock();
        }
    }
    lock.unlock();
    av_packet_free(&packet);
    m_input.close();
}

// Shared by both streams. An empty queue sets m_hungry, so the next packet queued, of either
// stream, wakes the owner. Otherwise the reader is notified once 12 or fewer packets remain (25 /
// 2, rounded down).
AVPacket* MediaDemuxer::pop(MediaPacketQueue& queue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AVPacket* packet = queue.pop();
    if (!packet) {
        m_hungry = true;
        m_changed.notify_one();
    } else if (queue.count() <= kResumeQueuedPackets) {
        // The reader waits while the queues are full and is woken once this one has run low, not at every
        // packet taken (which would wake it for each one).
        m_changed.notify_one();
    }
    return packet;
}

AVPacket* MediaDemuxer::popAudio() { return pop(m_audioQueue); }

AVPacket* MediaDemuxer::popVideo() { return pop(m_videoQueue); }

bool MediaDemuxer::hasAudioPackets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_audioQueue.isEmpty();
}

bool MediaDemuxer::hasVideoPackets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_videoQueue.isEmpty();
}

// An empty queue alone is not the end, as the reader may just be behind; the source must have
// ended too.
bool MediaDemuxer::isAudioEnded() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && !m_seekPending && m_audioQueue.isEmpty();
}

bool MediaDemuxer::isVideoEnded() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && !m_seekPending && m_videoQueue.isEmpty();
}

bool MediaDemuxer::isEnded() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && !m_seekPending && m_audioQueue.isEmpty() && m_videoQueue.isEmpty();
}

MediaError MediaDemuxer::failure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

// Returns without waiting: the reading thread does the actual seek, after any read in progress has
// returned.
void MediaDemuxer::seek(qint64 ms) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_audioQueue.clear();
        m_videoQueue.clear();
        m_seekPending = true;
        m_seekMs = ms;
        // Makes a read in progress stale: begun under serial 4, it finds 5 on return and its
        // packet is dropped.
        ++m_serial;
        m_ended = false;
        // Has the first packet from the new position wake the owner, whose queues are now empty.
        m_hungry = true;
    }
    m_changed.notify_all();
}

}  // namespace Lyn
