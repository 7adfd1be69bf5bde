#pragma once

#include <QByteArray>

#include "Common/media/MediaCodec.h"
#include "Common/media/MediaError.h"
#include "Common/media/MediaInput.h"

struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace Lyn {

// Decodes one audio stream into interleaved signed 16-bit samples at the output's rate and channel count.
// One thread at a time.
class MediaAudioDecoder {
public:
    enum class Result { Samples, NeedPacket, End, Failed };

    MediaAudioDecoder();
    ~MediaAudioDecoder();
    MediaAudioDecoder(const MediaAudioDecoder&) = delete;
    MediaAudioDecoder& operator=(const MediaAudioDecoder&) = delete;

    MediaError open(const MediaInput::StreamCopy& stream, int outputRate, int outputChannels);
    void close();
    bool isOpen() const { return m_codec.isOpen(); }
    int outputRate() const { return m_outRate; }
    int outputChannels() const { return m_outChannels; }

    MediaError send(const AVPacket* packet);
    // The samples of the next decoded frame and the media time of the first one (ms; -1 when the stream
    // gives none, so the caller goes on from the previous samples).
    Result receive(QByteArray* samples, qint64* positionMs, MediaError* error);
    // The samples the resampler still holds at the end of the stream.
    QByteArray drainResampler();
    void flush();

private:
    bool ensureResampler(const AVFrame* frame, MediaError* error);

    MediaCodec m_codec;
    AVFrame* m_frame = nullptr;
    SwrContext* m_swr = nullptr;
    int m_swrInRate = 0;
    int m_swrInFormat = -1;
    int m_swrInChannels = 0;
    int m_outRate = 48000;
    int m_outChannels = 2;
};

}  // namespace Lyn
