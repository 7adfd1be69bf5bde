#pragma once

#include "Common/media/MediaError.h"
#include "Common/media/MediaInput.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Lyn {

// One FFmpeg decoder context as both decoders use it: opened from a stream's copied parameters, fed
// packets (a damaged one is dropped, the decoder resynchronises), drained at the end, and the times of
// its frames turned into ms from the start of the media. One thread at a time.
class MediaCodec {
public:
    MediaCodec() = default;
    ~MediaCodec();
    MediaCodec(const MediaCodec&) = delete;
    MediaCodec& operator=(const MediaCodec&) = delete;

    // threads: FFmpeg's decoding threads (0: as many as FFmpeg thinks fit).
    MediaError open(const MediaInput::StreamCopy& stream, int threads);
    void close();
    bool isOpen() const { return m_context != nullptr; }
    AVCodecContext* context() const { return m_context; }

    // A packet, or null to drain the decoder at the end (once).
    MediaError send(const AVPacket* packet);
    // avcodec_receive_frame's result.
    int receive(AVFrame* frame);
    void flush();
    // A frame's best-effort time stamp in ms from the start of the media; -1 when it has none.
    qint64 positionMs(const AVFrame* frame) const;

private:
    AVCodecContext* m_context = nullptr;
    int m_timeBaseNum = 0;
    int m_timeBaseDen = 1;
    qint64 m_startMs = 0;
    bool m_draining = false;
};

}  // namespace Lyn
