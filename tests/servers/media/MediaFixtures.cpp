/*
 * Synthesises sounds and numbered pictures and encodes them with FFmpeg into a container chosen
 * from the path's suffix. Both writers go the same way: allocate the output, open the encoders
 * with their streams, write the header, push frames, flush each encoder, write the trailer and
 * close. That order is needed because the header is built from the streams, and the trailer from
 * the packets already written. A StreamEncoder owns its codec, buffers and converters but only
 * borrows its stream, so it lives in an inner block that ends before the output context is freed.
 * framePicture and readFrameNumber must agree on the cell layout and on cellCheck.
 */
#include "MediaFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace SkyvaneServers {

namespace {

QString averrorText(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof(text));
    return QString::fromUtf8(text);
}

// Returns false so that a caller can store the reason and fail in one statement; with a null error
// the text is dropped.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Seven-segment digits drawn with rectangles: no font, so the pictures are the same on every machine and
// need no GUI application (the local service makes them in a plain core application).
void drawDigits(QPainter& painter, const QString& digits, const QRect& area) {
    // Segments a to g as (x, y, horizontal) in units of the digit's width w: a top, b upper right,
    // c lower right, d bottom, e lower left, f upper left, g middle.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The digit width is limited by both sides of the area. "149" on 720 x 1280 gives min(720 / 7,
    // 1280 / 5) = 102, so the three digits and two gaps of 51 take 408 pixels. The floor of 6
    // keeps the segments visible in tiny pictures.
    const int w = std::max(6, std::min(area.width() / (static_cast<int>(digits.size()) * 2 + 1), area.height() / 5));
    const int h = 2 * w;
    const int t = std::max(2, w / 5);
    const int gap = w / 2;
    const int total = static_cast<int>(digits.size()) * (w + gap) - gap;
    int x = area.center().x() - total / 2;
    const int y = area.center().y() - h / 2;
    for (const QChar ch : digits) {
        // Bit i of the pattern lights seg[i], so the two lists must keep the same order: 1 is
        // 0x06, bits 1 and 2, the two right-hand segments. A character that is no digit is drawn
        // as 0.
        const int bits = kSegments[ch.digitValue() >= 0 ? ch.digitValue() : 0];
        const QRect seg[7] = {QRect(x, y, w, t),
                              QRect(x + w - t, y, t, h / 2),
                              QRect(x + w - t, y + h / 2, t, h / 2),
                              QRect(x, y + h - t, w, t),
                              QRect(x, y + h / 2, t, h / 2),
                              QRect(x, y, t, h / 2),
                              QRect(x, y + h / 2 - t / 2, w, t)};
        for (int i = 0; i < 7; ++i) {
            if (bits & (1 << i)) painter.fillRect(seg[i], Qt::white);
        }
        x += w + gap;
    }
}

// XORs the number's three 4-bit groups and inverts the result: 149 is 0x095, 0 ^ 9 ^ 5 = 0xC,
// check 3. The inversion makes an all-black row invalid, as number 0 needs check 15; an all-white
// row fails too, as 0xFFF needs check 0.
int cellCheck(int number) { return (~(number ^ (number >> 4) ^ (number >> 8))) & 0xF; }

// One encoder feeding one stream of the output.
struct StreamEncoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;
    int64_t nextPts = 0;

    // Runs after failed set-ups as well: these calls accept null, so an encoder that was opened
    // halfway, or not at all, is released the same way. The stream belongs to the output context
    // and is not freed here.
    ~StreamEncoder() {
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        sws_freeContext(sws);
    }

    // Sends a frame (null: flush) and writes every packet that comes out.
    bool encode(AVFormatContext* out, AVFrame* input, QString* error) {
        int ret = avcodec_send_frame(codec, input);
        if (ret < 0) return fail(error, QStringLiteral("encoder: %1").arg(averrorText(ret)));
        for (;;) {
            ret = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame before it gives more, EOF that a flush
            // has delivered everything. Both end this call normally. After a flush the encoder
            // takes no more frames.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
            if (ret < 0) return fail(error, QStringLiteral("encoder: %1").arg(averrorText(ret)));
            // Writing the header may change the stream's time base, so it is read here for each
            // packet. If the muxer picks 1/12800 for a 25 fps stream, pts 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's reference and leaves the packet blank, so the loop can reuse
            // it without an unref.
            ret = av_interleaved_write_frame(out, packet);
            if (ret < 0) return fail(error, QStringLiteral("mux: %1").arg(averrorText(ret)));
        }
    }
};

// Adds an audio stream to out and opens its encoder and resampler. It must run before startOutput,
// since the header describes the streams that exist by then. On failure, what was already
// allocated stays in enc for its destructor.
bool openAudio(AVFormatContext* out, StreamEncoder& enc, AVCodecID id, int rate, int channels, int bitrate,
               QString* error) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return fail(error, QStringLiteral("no encoder for %1").arg(QString::fromUtf8(avcodec_get_name(id))));
    enc.stream = avformat_new_stream(out, nullptr);
    enc.codec = avcodec_alloc_context3(codec);
    enc.frame = av_frame_alloc();
    enc.packet = av_packet_alloc();
    if (!enc.stream || !enc.codec || !enc.frame || !enc.packet) return fail(error, QStringLiteral("out of memory"));
    enc.codec->sample_rate = rate;
    av_channel_layout_default(&enc.codec->ch_layout, channels);
    enc.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    enc.codec->bit_rate = bitrate;
    enc.codec->time_base = AVRational{1, rate};
    // Containers with this flag keep the codec's set-up data in their header instead of in the
    // packets. The encoder has to know before it is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int ret = avcodec_open2(enc.codec, codec, nullptr);
    if (ret < 0) return fail(error, QStringLiteral("audio encoder: %1").arg(averrorText(ret)));
    // Copied only after avcodec_open2, which fills in the frame size and the set-up data the muxer
    // needs.
    avcodec_parameters_from_context(enc.stream->codecpar, enc.codec);
    enc.stream->time_base = enc.codec->time_base;

    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    // Input is interleaved float and output the encoder's own sample format, at the same rate on
    // both sides. Only the layout of the samples changes, not their number.
    ret = swr_alloc_set_opts2(&enc.swr, &enc.codec->ch_layout, enc.codec->sample_fmt, rate, &layout, AV_SAMPLE_FMT_FLT,
                              rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (ret < 0 || swr_init(enc.swr) < 0) return fail(error, QStringLiteral("resampler"));
    return true;
}

// Encodes interleaved float samples (frames of the encoder's size; the last one may be short).
bool writeSamples(AVFormatContext* out, StreamEncoder& enc, const std::vector<float>& samples, QString* error) {
    const int rate = enc.codec->sample_rate;
    const int channels = enc.codec->ch_layout.nb_channels;
    const int64_t total = static_cast<int64_t>(samples.size()) / channels;
    // Encoders with a fixed frame size must get exactly that many samples except in the last
    // frame; PCM reports 0 and takes any, so 1024 is used. For MP3 with 1152 a frame, 72000
    // samples make 62 full frames and one of 576.
    const int chunk = enc.codec->frame_size > 0 ? enc.codec->frame_size : 1024;
    for (int64_t done = 0; done < total;) {
        const int n = static_cast<int>(std::min<int64_t>(chunk, total - done));
        // Drops the previous buffer and gets a new one for each chunk, because the encoder may
        // still hold a reference to the last. The unref also clears the fields, so they are all
        // set again.
        av_frame_unref(enc.frame);
        enc.frame->nb_samples = n;
        enc.frame->format = enc.codec->sample_fmt;
        av_channel_layout_copy(&enc.frame->ch_layout, &enc.codec->ch_layout);
        enc.frame->sample_rate = rate;
        if (av_frame_get_buffer(enc.frame, 0) < 0) return fail(error, QStringLiteral("out of memory"));
        const uint8_t* in = reinterpret_cast<const uint8_t*>(samples.data() + done * channels);
        // With equal rates n samples in must give n out; any other count would shift the
        // timestamps that follow.
        const int converted = swr_convert(enc.swr, enc.frame->data, n, &in, n);
        if (converted != n) return fail(error, QStringLiteral("resampling"));
        enc.frame->pts = enc.nextPts;
        enc.nextPts += n;
        if (!enc.encode(out, enc.frame, error)) return false;
        done += n;
    }
    // The null frame drains what the encoder still holds, so this can be called only once per
    // encoder.
    return enc.encode(out, nullptr, error);
}

// durationMs of a sine at frequencyHz, 5 ms fades at both ends (so it starts and stops cleanly).
std::vector<float> sine(double frequencyHz, double amplitude, int durationMs, int rate, int channels) {
    // Widened before the multiplication: 48000 Hz times 60000 ms would already overflow an int.
    const int64_t total = static_cast<int64_t>(rate) * durationMs / 1000;
    // 1/200 s is 5 ms, 240 samples at 48000 Hz. Below 200 Hz it becomes 0, and then neither fade
    // test holds, so nothing is divided by zero.
    const int64_t fade = rate / 200;
    std::vector<float> samples(static_cast<size_t>(total) * channels);
    for (int64_t t = 0; t < total; ++t) {
        double gain = amplitude;
        if (t < fade) gain *= static_cast<double>(t) / fade;
        if (total - t < fade) gain *= static_cast<double>(total - t) / fade;
        const float v = static_cast<float>(gain * std::sin(2.0 * M_PI * frequencyHz * t / rate));
        for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(t) * channels + c] = v;
    }
    return samples;
}

// Chooses the container from the file name without touching the disk. The log level it lowers is
// FFmpeg's global one and stays lowered for the whole process.
bool openOutput(const QString& path, AVFormatContext** out, QString* error) {
    // The encoders' statistics are of no interest here.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    const QByteArray name = QFile::encodeName(path);
    int ret = avformat_alloc_output_context2(out, nullptr, nullptr, name.constData());
    if (ret < 0 || !*out) return fail(error, QStringLiteral("no muxer for %1").arg(path));
    return true;
}

// Creates or truncates the file and writes the header; streams must be complete by now. FFmpeg
// replaces the dictionary behind options with the entries it did not use, so the caller still has
// to free it.
bool startOutput(AVFormatContext* out, const QString& path, AVDictionary** options, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    int ret = avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE);
    if (ret < 0) return fail(error, QStringLiteral("cannot write %1: %2").arg(path, averrorText(ret)));
    ret = avformat_write_header(out, options);
    if (ret < 0) return fail(error, QStringLiteral("header: %1").arg(averrorText(ret)));
    return true;
}

// Used after success and failure alike: pb is null when the file was never opened, and freeing the
// context frees its streams.
void closeOutput(AVFormatContext* out) {
    if (!out) return;
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
}

}  // namespace

bool MediaFixtures::writeTone(const QString& path, const Tone& tone, QString* error) {
    return writeSound(path, sine(tone.frequencyHz, tone.amplitude, tone.durationMs, tone.sampleRate, tone.channels),
                      tone.sampleRate, tone.channels, tone.bitrate, error);
}

bool MediaFixtures::writeSound(const QString& path, const std::vector<float>& samples, int sampleRate, int channels,
                               int bitrate, QString* error) {
    // Checked before any output is allocated, so an unknown suffix leaves no file behind. The
    // comparison ignores case.
    const QString suffix = QFileInfo(path).suffix().toLower();
    AVCodecID id = AV_CODEC_ID_PCM_S16LE;
    if (suffix == QLatin1String("mp3"))
        id = AV_CODEC_ID_MP3;
    else if (suffix == QLatin1String("m4a"))
        id = AV_CODEC_ID_AAC;
    else if (suffix != QLatin1String("wav"))
        return fail(error, QStringLiteral("no tone format for %1").arg(suffix));

    AVFormatContext* out = nullptr;
    if (!openOutput(path, &out, error)) return false;
    bool ok = false;
    {
        StreamEncoder audio;
        ok = openAudio(out, audio, id, sampleRate, channels, bitrate, error) &&
             startOutput(out, path, nullptr, error) && writeSamples(out, audio, samples, error);
        if (ok) {
            const int ret = av_write_trailer(out);
            if (ret < 0) ok = fail(error, QStringLiteral("trailer: %1").arg(averrorText(ret)));
        }
    }
    closeOutput(out);
    return ok;
}

// The size must be even in both directions, since libx264 refuses odd sizes for 4:2:0 pictures.
// Each step runs only while ok holds, and the clean-up at the end runs in either case.
bool MediaFixtures::writeClip(const QString& path, const Clip& clip, QString* error) {
    AVFormatContext* out = nullptr;
    if (!openOutput(path, &out, error)) return false;
    bool ok = true;
    {
        StreamEncoder video;
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) ok = fail(error, QStringLiteral("no libx264 encoder"));
        if (ok) {
            video.stream = avformat_new_stream(out, nullptr);
            video.codec = avcodec_alloc_context3(codec);
            video.frame = av_frame_alloc();
            video.packet = av_packet_alloc();
            video.codec->width = clip.size.width();
            video.codec->height = clip.size.height();
            video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
            video.codec->time_base = AVRational{1, clip.fps};
            video.codec->framerate = AVRational{clip.fps, 1};
            // At most one second between key frames, so a seek has little to decode before its
            // target.
            video.codec->gop_size = clip.fps;
            video.codec->color_range = AVCOL_RANGE_MPEG;
            video.codec->colorspace = AVCOL_SPC_BT709;
            video.codec->color_primaries = AVCOL_PRI_BT709;
            video.codec->color_trc = AVCOL_TRC_BT709;
            if (out->oformat->flags & AVFMT_GLOBALHEADER) video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            av_opt_set(video.codec->priv_data, "preset", clip.preset, 0);
            av_opt_set_int(video.codec->priv_data, "crf", clip.crf, 0);
            const int ret = avcodec_open2(video.codec, codec, nullptr);
            if (ret < 0) ok = fail(error, QStringLiteral("video encoder: %1").arg(averrorText(ret)));
        }
        StreamEncoder audio;
        if (ok) {
            avcodec_parameters_from_context(video.stream->codecpar, video.codec);
            video.stream->time_base = video.codec->time_base;
            video.stream->avg_frame_rate = AVRational{clip.fps, 1};
            // Opened before the header so that the file declares both streams, though the samples
            // come only after the pictures. Without sound this encoder stays empty.
            if (clip.audio) ok = openAudio(out, audio, AV_CODEC_ID_AAC, 48000, 1, 64000, error);
        }
        AVDictionary* options = nullptr;
        // Has the muxer move the index in front of the media data when the trailer is written.
        av_dict_set(&options, "movflags", "+faststart", 0);
        if (ok) ok = startOutput(out, path, &options, error);
        av_dict_free(&options);

        if (ok) {
            video.frame->format = AV_PIX_FMT_YUV420P;
            video.frame->width = clip.size.width();
            video.frame->height = clip.size.height();
            video.frame->color_range = AVCOL_RANGE_MPEG;
            video.frame->colorspace = AVCOL_SPC_BT709;
            if (av_frame_get_buffer(video.frame, 0) < 0) ok = fail(error, QStringLiteral("out of memory"));
            // An RGB32 image lies in memory as B, G, R, A on little-endian machines, hence BGRA as
            // the source format.
            video.sws = sws_getContext(clip.size.width(), clip.size.height(), AV_PIX_FMT_BGRA, clip.size.width(),
                                       clip.size.height(), AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!video.sws)
                ok = fail(error, QStringLiteral("no colour conversion"));
            else {
                // Full-range RGB in (1), limited-range BT.709 out (0), matching the tags set on
                // the encoder and the frame. Left alone, swscale would use BT.601 coefficients and
                // the colours would come out shifted. 1 << 16 is a factor of 1.0 for contrast and
                // saturation.
                sws_setColorspaceDetails(video.sws, sws_getCoefficients(AVCOL_SPC_BT709), 1,
                                         sws_getCoefficients(AVCOL_SPC_BT709), 0, 0, 1 << 16, 1 << 16);
            }
        }
        for (int n = 0; ok && n < clip.frames; ++n) {
            // The encoder may still refer to the last picture's buffer; this copies it in that
            // case, so that drawing the next one does not change a picture waiting to be encoded.
            if (av_frame_make_writable(video.frame) < 0) {
                ok = fail(error, QStringLiteral("frame not writable"));
                break;
            }
            const QImage picture = framePicture(n, clip.size);
            const uint8_t* src[4] = {picture.constBits(), nullptr, nullptr, nullptr};
            const int srcStride[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
            sws_scale(video.sws, src, srcStride, 0, clip.size.height(), video.frame->data, video.frame->linesize);
            video.frame->pts = n;
            ok = video.encode(out, video.frame, error);
        }
        if (ok) ok = video.encode(out, nullptr, error);
        // The length follows the pictures: 150 frames at 25 fps give 150 * 1000 / 25 = 6000 ms.
        // The interleaving writer orders these packets against the video packets it still holds.
        if (ok && clip.audio)
            ok = writeSamples(out, audio, sine(440.0, 0.3, clip.frames * 1000 / clip.fps, 48000, 1), error);
        if (ok) {
            const int ret = av_write_trailer(out);
            if (ret < 0) ok = fail(error, QStringLiteral("trailer: %1").arg(averrorText(ret)));
        }
    }
    closeOutput(out);
    return ok;
}

QImage MediaFixtures::framePicture(int number, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0, QColor(0, 64, 0));
    across.setColorAt(1, QColor(255, 64, 0));
    painter.fillRect(image.rect(), across);
    // Adds the blue ramp to the red one instead of covering it, so colour varies in both
    // directions and a flipped or miscoloured picture shows.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    QLinearGradient down(0, 0, 0, size.height());
    down.setColorAt(0, QColor(0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 255));
    painter.fillRect(image.rect(), down);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    drawDigits(painter, QString::number(number), image.rect());

    // The low 12 bits hold the number, the next 4 its check: 149 gives 0x3095. Larger numbers wrap
    // in the cells, 4096 reading as 0, while the digits show them in full.
    const int bits = (number & 0xFFF) | (cellCheck(number & 0xFFF) << 12);
    const int cellHeight = std::max(8, size.height() / 12);
    for (int i = 0; i < kCells; ++i) {
        // Each cell ends where the next begins, also when the width is not a multiple of 16, so no
        // gap shows the ramp. Cell 0, at the left, is the lowest bit.
        const int x0 = size.width() * i / kCells;
        const int x1 = size.width() * (i + 1) / kCells;
        painter.fillRect(QRect(x0, 0, x1 - x0, cellHeight), (bits >> i) & 1 ? Qt::white : Qt::black);
    }
    return image;
}

// Works out the cells from the picture's own size, so a scaled picture can still be read as long
// as its whole area is kept.
int MediaFixtures::readFrameNumber(const QImage& picture) {
    if (picture.isNull()) return -1;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int cellHeight = std::max(8, image.height() / 12);
    int bits = 0;
    for (int i = 0; i < kCells; ++i) {
        const int x0 = image.width() * i / kCells;
        const int x1 = image.width() * (i + 1) / kCells;
        const int cx = (x0 + x1) / 2;
        const int cy = cellHeight / 2;
        int sum = 0;
        int count = 0;
        // Averages 25 pixels around the cell's centre, away from the edges that compression blurs.
        // The clamping keeps the samples inside very small pictures.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = std::clamp(cx + dx, 0, image.width() - 1);
                const int y = std::clamp(cy + dy, 0, image.height() - 1);
                sum += qGray(image.pixel(x, y));
                ++count;
            }
        }
        if (sum / count > 128) bits |= 1 << i;
    }
    const int number = bits & 0xFFF;
    // The check must match or the row is rejected; with 4 bits, some damaged rows can still pass
    // as another number.
    return (bits >> 12) == cellCheck(number) ? number : -1;
}

}  // namespace SkyvaneServers
