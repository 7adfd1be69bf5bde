/*
 * Wraps the life of one FFmpeg decoder: open builds the context from copied stream parameters,
 * send and receive pass packets in and frames out, and flush readies it for packets from another
 * position. The time base and start time kept by open are what positionMs later uses to convert
 * time stamps.
 */
#include "Common/media/MediaCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
}

namespace Lyn {

MediaCodec::~MediaCodec() { close(); }

MediaError MediaCodec::open(const MediaInput::StreamCopy& stream, int threads) {
    close();
    if (!stream.isValid()) return MediaError(MediaError::CodecOpenFailed, QStringLiteral("no stream"));
    const AVCodecParameters* par = stream.parameters();
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        return MediaError(
            MediaError::CodecNotFound,
            QStringLiteral("no decoder for codec %1").arg(QString::fromUtf8(avcodec_get_name(par->codec_id))));
    }
    m_context = avcodec_alloc_context3(codec);
    if (!m_context) return MediaError(MediaError::CodecOpenFailed, QStringLiteral("out of memory"));
    int ret = avcodec_parameters_to_context(m_context, par);
    if (ret >= 0) {
        m_context->thread_count = threads;
        // Must be set before avcodec_open2; it tells the decoder the unit of the packets' time
        // stamps.
        m_context->pkt_timebase = AVRational{stream.timeBaseNum(), stream.timeBaseDen()};
        ret = avcodec_open2(m_context, codec, nullptr);
    }
    if (ret < 0) {
        // Frees the half-built context, so isOpen() is false after a failed open.
        close();
        return MediaError(MediaError::CodecOpenFailed, MediaError::ffmpegText(ret));
    }
    m_timeBaseNum = stream.timeBaseNum();
    m_timeBaseDen = stream.timeBaseDen();
    m_startMs = stream.startMs();
    return {};
}

void MediaCodec::close() {
    // Also sets the pointer to null and accepts a null one, so close() may be called repeatedly.
    avcodec_free_context(&m_context);
    m_draining = false;
}

MediaError MediaCodec::send(const AVPacket* packet) {
    if (!m_context) return MediaError(MediaError::DecodeFailed, QStringLiteral("decoder not open"));
    if (!packet) {
        // A repeated end signal does nothing until flush() or close() resets the flag.
        if (m_draining) return {};
        m_draining = true;
    }
    const int ret = avcodec_send_packet(m_context, packet);
    // Invalid data is not reported as an error, so one damaged packet does not end playback.
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF && ret != AVERROR_INVALIDDATA) {
        return MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
    }
    return {};
}

int MediaCodec::receive(AVFrame* frame) { return m_context ? avcodec_receive_frame(m_context, frame) : AVERROR_EOF; }

void MediaCodec::flush() {
    if (m_context) avcodec_flush_buffers(m_context);
    m_draining = false;
}

// With a time base of 1/90000 and a start of 500 ms, time stamp 180000 is 2000 ms in the stream
// and gives 1500.
qint64 MediaCodec::positionMs(const AVFrame* frame) const {
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return -1;
    return av_rescale_q(pts, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, 1000}) - m_startMs;
}

}  // namespace Lyn
