#pragma once

#include <QImage>

#include "Common/media/MediaCodec.h"
#include "Common/media/MediaError.h"
#include "Common/media/MediaInput.h"

struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Lyn {

// Decodes one video stream into RGB32 pictures, each a QImage of its own (a copy nobody else writes).
// One thread at a time.
class MediaVideoDecoder {
public:
    enum class Result { Frame, NeedPacket, End, Failed };

    MediaVideoDecoder();
    ~MediaVideoDecoder();
    MediaVideoDecoder(const MediaVideoDecoder&) = delete;
    MediaVideoDecoder& operator=(const MediaVideoDecoder&) = delete;

    // threads: FFmpeg's decoding threads (0: as many as FFmpeg thinks fit).
    MediaError open(const MediaInput::StreamCopy& stream, int threads);
    void close();
    bool isOpen() const { return m_codec.isOpen(); }

    // A packet of the stream, or null to drain the decoder at the end.
    MediaError send(const AVPacket* packet);
    // The next picture and its time in ms from the start of the media.
    Result receive(QImage* picture, qint64* positionMs, MediaError* error);
    // Drops what is buffered (after a seek).
    void flush();

private:
    // Of every row of a converted picture, in bytes.
    static constexpr int kRowAlignment = 64;

    bool convert(const AVFrame* frame, QImage* picture, MediaError* error);

    MediaCodec m_codec;
    AVFrame* m_frame = nullptr;
    SwsContext* m_sws = nullptr;
};

}  // namespace Lyn
