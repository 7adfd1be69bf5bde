#include "Common/media/MediaVideoDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace Lyn {

MediaVideoDecoder::MediaVideoDecoder() = default;

MediaVideoDecoder::~MediaVideoDecoder() { close(); }

MediaError MediaVideoDecoder::open(const MediaInput::StreamCopy& stream, int threads) {
    close();
    m_frame = av_frame_alloc();
    if (!m_frame) return MediaError(MediaError::CodecOpenFailed, QStringLiteral("out of memory"));
    const MediaError error = m_codec.open(stream, threads);
    if (error.isError()) close();
    return error;
}

void MediaVideoDecoder::close() {
    m_codec.close();
    av_frame_free(&m_frame);
    sws_freeContext(m_sws);
    m_sws = nullptr;
}

MediaError MediaVideoDecoder::send(const AVPacket* packet) { return m_codec.send(packet); }

MediaVideoDecoder::Result MediaVideoDecoder::receive(QImage* picture, qint64* positionMs, MediaError* error) {
    if (!m_codec.isOpen()) return Result::End;
    for (;;) {
        const int ret = m_codec.receive(m_frame);
        if (ret == AVERROR(EAGAIN)) return Result::NeedPacket;
        if (ret == AVERROR_EOF) return Result::End;
        if (ret < 0) {
            if (error) *error = MediaError(MediaError::DecodeFailed, MediaError::ffmpegText(ret));
            return Result::Failed;
        }
        const qint64 ms = std::max<qint64>(0, m_codec.positionMs(m_frame));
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
            *error = MediaError(MediaError::SizeUnsupported, QStringLiteral("picture of %1 x %2 is over %3")
                                                                 .arg(width)
                                                                 .arg(height)
                                                                 .arg(MediaError::kMaxPictureSide));
        }
        return false;
    }
    const auto format = static_cast<AVPixelFormat>(frame->format);
    m_sws = sws_getCachedContext(m_sws, width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr);
    if (!m_sws) {
        if (error) {
            *error =
                MediaError(MediaError::DecodeFailed,
                           QStringLiteral("no conversion from %1").arg(QString::fromUtf8(av_get_pix_fmt_name(format))));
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

    // swscale's vector code writes whole blocks of pixels, past the end of a row whose width is no multiple
    // of its block (1080, say), and so past the end of a tightly packed picture: every row gets room up to a
    // 64-byte boundary, and the picture one spare row.
    const int stride = FFALIGN(width * 4, kRowAlignment);
    auto* buffer = static_cast<uchar*>(av_malloc(static_cast<size_t>(stride) * (height + 1)));
    QImage image;
    if (buffer) image = QImage(buffer, width, height, stride, QImage::Format_RGB32, av_free, buffer);
    if (image.isNull()) {
        av_free(buffer);
        if (error) *error = MediaError(MediaError::DecodeFailed, QStringLiteral("out of memory"));
        return false;
    }
    uint8_t* dst[4] = {buffer, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(m_sws, frame->data, frame->linesize, 0, height, dst, dstStride);
    *picture = std::move(image);
    return true;
}

void MediaVideoDecoder::flush() { m_codec.flush(); }

}  // namespace Lyn
