/*
 * Turns the packets of one audio stream into interleaved 16-bit samples of a fixed output format.
 * After open() the caller feeds packets with send() and calls receive(), which takes one decoded
 * frame, prepares a resampler for its format and converts it. At the end of the stream
 * drainResampler() yields what the resampler still buffers, while flush() discards codec and
 * resampler state so that decoding can go on from another position.
 */
#include "Common/media/MediaAudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace Lyn {

namespace {

// More channels or a higher rate than any real file has: a stream claiming them is damaged.
constexpr int kMaxInputChannels = 64;
constexpr int kMaxInputRate = 768000;

}  // namespace

MediaAudioDecoder::MediaAudioDecoder() = default;

MediaAudioDecoder::~MediaAudioDecoder() { close(); }

MediaError MediaAudioDecoder::open(const MediaInput::StreamCopy& stream, int outputRate, int outputChannels) {
    // Makes open() usable on a decoder that is already open. The output format set below is not
    // touched by close().
    close();
    m_outRate = outputRate;
    m_outChannels = outputChannels;
    m_frame = av_frame_alloc();
    if (!m_frame) return MediaError(MediaError::CodecOpenFailed, QStringLiteral("out of memory"));
    const MediaError error = m_codec.open(stream, 1);
    if (error.isError()) close();
    return error;
}

void MediaAudioDecoder::close() {
    m_codec.close();
    // Both free functions take the pointer's address and null it, so close() may run repeatedly,
    // as after a failed open() followed by the destructor.
    av_frame_free(&m_frame);
    swr_free(&m_swr);
    m_swrInRate = 0;
    m_swrInFormat = -1;
    m_swrInChannels = 0;
}

MediaError MediaAudioDecoder::send(const AVPacket* packet) { return m_codec.send(packet); }

// Makes m_swr fit the frame: it is kept while rate, sample format and channel count stay the same
// and rebuilt otherwise. The range check comes first, so a damaged frame never reaches the
// resampler setup.
bool MediaAudioDecoder::ensureResampler(const AVFrame* frame, MediaError* error) {
    const int channels = frame->ch_layout.nb_channels;
    if (frame->sample_rate <= 0 || frame->sample_rate > kMaxInputRate || channels <= 0 ||
        channels > kMaxInputChannels) {
        if (error) {
            *error =
                MediaError(MediaError::DecodeFailed,
                           QStringLiteral("unusable audio: %1 Hz, %2 channels").arg(frame->sample_rate).arg(channels));
        }
        return false;
    }
    if (m_swr && m_swrInRate == frame->sample_rate && m_swrInFormat == frame->format && m_swrInChannels == channels) {
        return true;
    }
    swr_free(&m_swr);
    AVChannelLayout in{};
    // Such a frame gives only a channel count, so the default layout for that count is used, for
    // example stereo for 2.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, channels);
    } else {
        av_channel_layout_copy(&in, &frame->ch_layout);
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_outChannels);
    int ret = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, m_outRate, &in,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    // The resampler has its own copies of the layouts, so the local ones are released whether or
    // not the setup worked.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (ret >= 0) ret = swr_init(m_swr);
    if (ret < 0) {
        // Leaves m_swr null, so the reuse check above cannot match a context that failed to
        // initialise.
        swr_free(&m_swr);
        if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
        return false;
    }
    // Recorded only after success, so these values describe the working resampler.
    m_swrInRate = frame->sample_rate;
    m_swrInFormat = frame->format;
    m_swrInChannels = channels;
    return true;
}

MediaAudioDecoder::Result MediaAudioDecoder::receive(QByteArray* samples, qint64* positionMs, MediaError* error) {
    // A closed decoder reports End, so a loop that reads until End stops.
    if (!m_codec.isOpen()) return Result::End;
    const int ret = m_codec.receive(m_frame);
    // Not an error: the codec needs more input before it can give another frame.
    if (ret == AVERROR(EAGAIN)) return Result::NeedPacket;
    if (ret == AVERROR_EOF) return Result::End;
    if (ret < 0) {
        if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
        return Result::Failed;
    }
    if (!ensureResampler(m_frame, error)) {
        av_frame_unref(m_frame);
        return Result::Failed;
    }
    // Must be read before the frame is unreferenced below, which clears its timestamps.
    if (positionMs) *positionMs = m_codec.positionMs(m_frame);
    // An upper bound that includes samples the resampler still holds. For 1024 samples from 44100
    // to 48000 Hz it is at least about 1115; the buffer is cut to the real count afterwards.
    const int capacity = swr_get_out_samples(m_swr, m_frame->nb_samples);
    if (capacity < 0) {
        av_frame_unref(m_frame);
        if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(capacity));
        return Result::Failed;
    }
    // Two bytes per 16-bit sample: stereo takes 4 bytes per sample frame, so 1024 frames fill 4096
    // bytes.
    const int bytesPerSample = 2 * m_outChannels;
    samples->resize(capacity * bytesPerSample);
    auto* out = reinterpret_cast<uint8_t*>(samples->data());
    // The output is interleaved and needs one plane pointer. The input goes through extended_data,
    // which also covers planar audio with more channels than the frame's fixed data array can
    // hold.
    const int converted =
        swr_convert(m_swr, &out, capacity, const_cast<const uint8_t**>(m_frame->extended_data), m_frame->nb_samples);
    av_frame_unref(m_frame);
    if (converted < 0) {
        if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(converted));
        return Result::Failed;
    }
    // The count can be 0 while the resampler is still filling, so Samples may come with an empty
    // buffer.
    samples->resize(converted * bytesPerSample);
    return Result::Samples;
}

QByteArray MediaAudioDecoder::drainResampler() {
    QByteArray samples;
    if (!m_swr) return samples;
    const int capacity = swr_get_out_samples(m_swr, 0);
    if (capacity <= 0) return samples;
    samples.resize(capacity * 2 * m_outChannels);
    auto* out = reinterpret_cast<uint8_t*>(samples.data());
    // Null input tells the resampler to give out its buffered tail.
    const int converted = swr_convert(m_swr, &out, capacity, nullptr, 0);
    // An error here yields an empty array instead of a failure.
    samples.resize(converted > 0 ? converted * 2 * m_outChannels : 0);
    return samples;
}

void MediaAudioDecoder::flush() {
    m_codec.flush();
    // The resampler holds a few samples of the old position; a new one starts clean.
    swr_free(&m_swr);
    m_swrInRate = 0;
    m_swrInFormat = -1;
    m_swrInChannels = 0;
}

}  // namespace Lyn
