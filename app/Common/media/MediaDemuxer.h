#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Common/media/MediaError.h"
#include "Common/media/MediaInput.h"
#include "Common/media/MediaPacketQueue.h"
#include "Common/media/MediaSource.h"

struct AVPacket;

namespace Lyn {

// Reads one source on a thread of its own: opens it, then keeps the audio and the video packet queues
// filled ahead of the decoders, so that a slow or silent stream never blocks the player's output thread.
// Everything but the constructor's callbacks is called from one owner thread (the player's); the
// callbacks run on the reading thread and must only post work to the owner.
class MediaDemuxer {
public:
    // Reading pauses while both queues hold this much (or, together, kMaxQueueBytes).
    static constexpr int kMinQueuedPackets = 25;
    static constexpr qint64 kMinQueuedMs = 1000;
    static constexpr qint64 kMaxQueueBytes = 16 * 1024 * 1024;
    // A queue down to this many packets wakes the waiting reader.
    static constexpr int kResumeQueuedPackets = kMinQueuedPackets / 2;

    struct Callbacks {
        // The source is open (error empty) or could not be opened.
        std::function<void(const MediaError& error)> opened;
        // New packets, the end of the source or a failure: the owner should look again.
        std::function<void()> wake;
    };

    explicit MediaDemuxer(Callbacks callbacks);
    ~MediaDemuxer();
    MediaDemuxer(const MediaDemuxer&) = delete;
    MediaDemuxer& operator=(const MediaDemuxer&) = delete;

    void start(const MediaSource& source, int interruptTimeoutMs, bool interruptOnTimeout);
    // Stops the reading thread (cutting a blocking read) and waits for it.
    void stop();

    // Valid after opened() reported success.
    const MediaInput::StreamCopy& audioStream() const { return m_audio; }
    const MediaInput::StreamCopy& videoStream() const { return m_video; }
    qint64 durationMs() const { return m_durationMs; }
    bool isSeekable() const { return m_seekable; }
    bool isNetwork() const { return m_network; }

    // The next packet of a stream (owned by the caller, av_packet_free), or null when none is queued.
    AVPacket* popAudio();
    AVPacket* popVideo();
    bool hasAudioPackets() const;
    bool hasVideoPackets() const;
    // Every packet up to the end of the source has been popped (of one stream, of both).
    bool isAudioEnded() const;
    bool isVideoEnded() const;
    bool isEnded() const;
    // Reading failed (a stall or a read error): what happened; empty while it goes well.
    MediaError failure() const;

    // Drops what is queued and reads on from the key frame at or before ms.
    void seek(qint64 ms);

private:
    void run(MediaSource source, int timeoutMs, bool timeoutEnabled);
    bool isFull() const;
    AVPacket* pop(MediaPacketQueue& queue);

    Callbacks m_callbacks;
    MediaInput m_input;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    MediaPacketQueue m_audioQueue;
    MediaPacketQueue m_videoQueue;
    bool m_stopping = false;
    bool m_ended = false;
    bool m_seekPending = false;
    qint64 m_seekMs = 0;
    quint64 m_serial = 0;
    MediaError m_failure;
    bool m_hungry = false;

    // Written by the reading thread before opened() and read by the owner after it.
    MediaInput::StreamCopy m_audio;
    MediaInput::StreamCopy m_video;
    int m_audioIndex = -1;
    int m_videoIndex = -1;
    qint64 m_durationMs = 0;
    bool m_seekable = false;
    bool m_network = false;
    qint64 m_audioMinDuration = 0;
    qint64 m_videoMinDuration = 0;
};

}  // namespace Lyn
