#include "Common/media/MediaVideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace Lyn {

MediaVideoDecoder::MediaVideoDecoder() = default;

MediaVideoDecoder::~MediaVideoDecoder() { close(); }

MediaError MediaVideoDecoder::open(const MediaInput::StreamCopy& stream, int threads) {
    close();
    if (!stream.isValid()) return MediaError(MediaError::CodecOpenFailed, QStringLiteral("no stream"));
    const AVCodecParameters* par = stream.parameters();
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        return MediaError(MediaError::CodecNotFound,
                          QStringLiteral("no decoder for codec %1").arg(QString::fromUtf8(avcodec_get_name(par->codec_id))));
    }
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    if (!m_codec || !m_frame) {
        close();
        return MediaError(MediaError::CodecOpenFailed, QStringLiteral("out of memory"));
    }
    int ret = avcodec_parameters_to_context(m_codec, par);
    if (ret >= 0) {
        m_codec->thread_count = threads;
        m_codec->pkt_timebase = AVRational{stream.timeBaseNum(), stream.timeBaseDen()};
        ret = avcodec_open2(m_codec, codec, nullptr);
    }
    if (ret < 0) {
        const QString text = MediaError::ffmpegText(ret);
        close();
        return MediaError(MediaError::CodecOpenFailed, text);
    }
    m_timeBaseNum = stream.timeBaseNum();
    m_timeBaseDen = stream.timeBaseDen();
    m_startMs = stream.startMs();
    return {};
}

void MediaVideoDecoder::close() {
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    sws_freeContext(m_sws);
    m_sws = nullptr;
    m_draining = false;
}

MediaError MediaVideoDecoder::send(const AVPacket* packet) {
    if (!m_codec) return MediaError(MediaError::DecodeFailed, QStringLiteral("decoder not open"));
    if (!packet) {
        if (m_draining) return {};
        m_draining = true;
    }
    const int ret = avcodec_send_packet(m_codec, packet);
    // A damaged packet is dropped; the decoder resynchronises on the next key frame.
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF && ret != AVERROR_INVALIDDATA) {
        return MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
    }
    return {};
}

MediaVideoDecoder::Result MediaVideoDecoder::receive(QImage* picture, qint64* positionMs, MediaError* error) {
    if (!m_codec) return Result::End;
    for (;;) {
        const int ret = avcodec_receive_frame(m_codec, m_frame);
        if (ret == AVERROR(EAGAIN)) return Result::NeedPacket;
        if (ret == AVERROR_EOF) return Result::End;
        if (ret < 0) {
            if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
            return Result::Failed;
        }
        const int64_t pts = m_frame->best_effort_timestamp;
        const qint64 ms = pts != AV_NOPTS_VALUE
                              ? av_rescale_q(pts, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, 1000}) - m_startMs
                              : 0;
        const bool ok = convert(m_frame, picture, error);
        av_frame_unref(m_frame);
        if (!ok) return Result::Failed;
        if (positionMs) *positionMs = ms;
        return Result::Frame;
    }
}

bool MediaVideoDecoder::convert(const AVFrame* frame, QImage* picture, MediaError* error) {
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0 || width > MediaError::kMaxPictureSide || height > MediaError::kMaxPictureSide) {
        if (error) {
            *error = MediaError(MediaError::SizeUnsupported,
                                QStringLiteral("picture of %1 x %2 is over %3").arg(width).arg(height).arg(MediaError::kMaxPictureSide));
        }
        return false;
    }
    const auto format = static_cast<AVPixelFormat>(frame->format);
    m_sws = sws_getCachedContext(m_sws, width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr);
    if (!m_sws) {
        if (error) {
            *error = MediaError(MediaError::DecodeFailed, QStringLiteral("no conversion from %1")
                                                              .arg(QString::fromUtf8(av_get_pix_fmt_name(format))));
        }
        return false;
    }
    // The stream's own matrix and range (BT.709 for HD unless it says otherwise), never a guess of full range.
    const AVColorSpace space = frame->colorspace != AVCOL_SPC_UNSPECIFIED
                                   ? frame->colorspace
                                   : (height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG);
    const int srcRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    const int* coefficients = sws_getCoefficients(space);
    sws_setColorspaceDetails(m_sws, coefficients, srcRange, sws_getCoefficients(AVCOL_SPC_BT709), 1, 0, 1 << 16,
                             1 << 16);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        if (error) *error = MediaError(MediaError::DecodeFailed, QStringLiteral("out of memory"));
        return false;
    }
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, frame->data, frame->linesize, 0, height, dst, dstStride);
    *picture = std::move(image);
    return true;
}

void MediaVideoDecoder::flush() {
    if (m_codec) avcodec_flush_buffers(m_codec);
    m_draining = false;
}

}  // namespace Lyn
