#pragma once

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>

#include "Common/media/MediaError.h"
#include "Common/media/MediaSource.h"

struct AVCodecParameters;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;
class QIODevice;

namespace Lyn {

// One opened media source: FFmpeg's demuxer over a file, a stream (through FFmpeg's protocols, limited
// to MediaSource::kStreamProtocols, TLS verified) or our own I/O over a resource or memory. Every call
// but requestAbort blocks and belongs to one thread; requestAbort may come from any thread and makes the
// blocking call in progress (and every later one) return at once.
class MediaInput {
public:
    enum class ReadStatus { Packet, End, Interrupted, Stalled, Failed };

    // What a decoder needs of a stream, copied, so that it may be used on another thread while the
    // demuxer goes on reading.
    class StreamCopy {
    public:
        StreamCopy() = default;
        // mediaStartMs: the source's first time stamp, from which every stream's times count.
        StreamCopy(const AVStream* stream, qint64 mediaStartMs);
        ~StreamCopy();
        StreamCopy(const StreamCopy& other);
        StreamCopy& operator=(const StreamCopy& other);

        bool isValid() const { return m_parameters != nullptr; }
        const AVCodecParameters* parameters() const { return m_parameters; }
        int timeBaseNum() const { return m_timeBaseNum; }
        int timeBaseDen() const { return m_timeBaseDen; }
        // The source's first time stamp in ms: media times count from it.
        qint64 startMs() const { return m_startMs; }

    private:
        AVCodecParameters* m_parameters = nullptr;
        int m_timeBaseNum = 0;
        int m_timeBaseDen = 1;
        qint64 m_startMs = 0;
    };

    // Consecutive unreadable packets after which a damaged source counts as ended.
    static constexpr int kMaxConsecutiveReadErrors = 64;
    // Size of the buffer between FFmpeg and our own I/O.
    static constexpr int kIoBufferBytes = 32 * 1024;
    // Largest single allocation FFmpeg may make in this process: a damaged header may ask for a gigabyte.
    // A picture of the largest sides (8192 x 8192, 4 bytes a pixel) takes half of it.
    static constexpr size_t kMaxFfmpegAllocationBytes = size_t(512) * 1024 * 1024;

    MediaInput();
    ~MediaInput();
    // FFmpeg's errors and warnings into the Ruv log, and its allocation limit (once per process; every
    // MediaInput does it).
    static void setUpFfmpeg();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // A network operation that has not finished within timeoutMs is cut (ReadStatus::Stalled, or a
    // Stalled error from open) when enabled; without it only requestAbort cuts.
    void setInterruptTimeout(int timeoutMs, bool enabled);

    // caFile: the CA file TLS verifies a stream with (MediaCaBundle); empty trusts the system store.
    MediaError open(const MediaSource& source, const QString& caFile = QString());
    void close();
    bool isOpen() const { return m_format != nullptr; }

    AVFormatContext* format() const { return m_format; }
    int audioStreamIndex() const { return m_audioIndex; }
    int videoStreamIndex() const { return m_videoIndex; }
    AVStream* audioStream() const;
    AVStream* videoStream() const;
    StreamCopy audioCopy() const;
    StreamCopy videoCopy() const;
    // 0 when the source does not say.
    qint64 durationMs() const { return m_durationMs; }
    bool isNetwork() const { return m_network; }

    // The next packet of the audio or the video stream (others are skipped).
    ReadStatus read(AVPacket* packet, MediaError* error);
    // To the key frame at or before ms; false when the source cannot seek.
    bool seek(qint64 ms);

    void requestAbort() { m_abort.store(true); }
    void clearAbort() { m_abort.store(false); }
    bool isAborted() const { return m_abort.load(); }

private:
    static int interruptCallback(void* opaque);
    static int readIo(void* opaque, unsigned char* buffer, int size);
    static int64_t seekIo(void* opaque, int64_t offset, int whence);
    void beginOperation();
    MediaError chooseStreams();
    MediaError openError(int averror) const;

    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    std::unique_ptr<QIODevice> m_device;
    int m_audioIndex = -1;
    int m_videoIndex = -1;
    qint64 m_durationMs = 0;
    bool m_network = false;

    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_timedOut{false};
    int m_timeoutMs = 30000;
    bool m_timeoutEnabled = true;
    QElapsedTimer m_operation;
};

}  // namespace Lyn
