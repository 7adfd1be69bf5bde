/*
 * Turns a media source into audio and video packets through FFmpeg. open() builds the format
 * context, gives it either our own reader over a Qt device or a URL with a protocol whitelist, and
 * picks at most one audio and one video stream; read() then hands out the packets of those two
 * until close() takes everything down. Before each blocking FFmpeg call beginOperation() restarts
 * a timer, which interruptCallback() checks along with the abort flag. Both flags are read again
 * after a failure, because they tell an abort and a timeout from a real error.
 */
#include "Common/media/MediaInput.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

namespace {

// Nested opens from a resource or memory source have no business with any protocol.
const char* const kNoProtocols = "none";

bool isAudioOrVideo(const AVStream* stream) {
    const AVMediaType type = stream->codecpar->codec_type;
    return type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO;
}

}  // namespace

// A null stream gives an invalid copy that still carries mediaStartMs. If the parameters cannot be
// copied they are freed and set back to null, so isValid() never reports a half-filled copy.
MediaInput::StreamCopy::StreamCopy(const AVStream* stream, qint64 mediaStartMs) : m_startMs(mediaStartMs) {
    if (!stream) return;
    m_parameters = avcodec_parameters_alloc();
    if (m_parameters && avcodec_parameters_copy(m_parameters, stream->codecpar) < 0) {
        avcodec_parameters_free(&m_parameters);
        return;
    }
    m_timeBaseNum = stream->time_base.num;
    // A denominator of zero or less becomes 1, so time stamp conversions do not divide by zero.
    m_timeBaseDen = stream->time_base.den > 0 ? stream->time_base.den : 1;
}

MediaInput::StreamCopy::~StreamCopy() { avcodec_parameters_free(&m_parameters); }

// The in-class initialisers have already set m_parameters to null here, so the assignment has
// nothing stale to free.
MediaInput::StreamCopy::StreamCopy(const StreamCopy& other) { *this = other; }

// A deep copy: each object owns its own parameters. The old ones go first, and when the other side
// has none, or the copy fails, this one ends up invalid while the time base and start are still
// taken over.
MediaInput::StreamCopy& MediaInput::StreamCopy::operator=(const StreamCopy& other) {
    if (this == &other) return *this;
    avcodec_parameters_free(&m_parameters);
    if (other.m_parameters) {
        m_parameters = avcodec_parameters_alloc();
        if (m_parameters && avcodec_parameters_copy(m_parameters, other.m_parameters) < 0) {
            avcodec_parameters_free(&m_parameters);
        }
    }
    m_timeBaseNum = other.m_timeBaseNum;
    m_timeBaseDen = other.m_timeBaseDen;
    m_startMs = other.m_startMs;
    return *this;
}

namespace {

// FFmpeg's own messages go to our log: errors and warnings only, one line each.
void ffmpegLog(void* context, int level, const char* format, va_list args) {
    // Levels grow as messages matter less. FFmpeg calls a custom callback whatever
    // av_log_set_level says, so the filter has to stand here too.
    if (level > AV_LOG_WARNING) return;
    char line[1024];
    // Set to 1 for each message, so that each log line names the FFmpeg component it comes from.
    int prefix = 1;
    av_log_format_line2(context, level, format, args, line, sizeof(line), &prefix);
    QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty()) return;
    // FFmpeg's messages can quote the URL being opened, hence the masking before they reach the
    // log.
    RUV_LOG_WARNING(QStringLiteral("[FFmpeg] ") + Ruv::SecretMasker::mask(text));
}

}  // namespace

void MediaInput::setUpFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(&ffmpegLog);
        av_max_alloc(kMaxFfmpegAllocationBytes);
    });
}

MediaInput::MediaInput() { setUpFfmpeg(); }

MediaInput::~MediaInput() { close(); }

// The callback reads both values without a lock, so they are set on the thread that opens and
// reads, not during an operation.
void MediaInput::setInterruptTimeout(int timeoutMs, bool enabled) {
    m_timeoutMs = timeoutMs;
    m_timeoutEnabled = enabled;
}

// Clears the last verdict as well as restarting the timer; a leftover m_timedOut would make the
// next ordinary failure look like a stall.
void MediaInput::beginOperation() {
    m_timedOut.store(false);
    m_operation.start();
}

// FFmpeg polls this during blocking work, and 1 makes it give up. The abort is tested first and
// leaves m_timedOut alone. With a limit of 30000 ms, 30000 elapsed still goes on and 30001 is cut.
int MediaInput::interruptCallback(void* opaque) {
    auto* self = static_cast<MediaInput*>(opaque);
    if (self->m_abort.load()) return 1;
    if (self->m_timeoutEnabled && self->m_operation.isValid() && self->m_operation.elapsed() > self->m_timeoutMs) {
        self->m_timedOut.store(true);
        return 1;
    }
    return 0;
}

int MediaInput::readIo(void* opaque, unsigned char* buffer, int size) {
    auto* device = static_cast<QIODevice*>(opaque);
    const qint64 n = device->read(reinterpret_cast<char*>(buffer), size);
    if (n < 0) return AVERROR(EIO);
    // FFmpeg expects AVERROR_EOF at the end of the data; a plain 0 is not a valid answer from a
    // read callback.
    if (n == 0) return AVERROR_EOF;
    return static_cast<int>(n);
}

// Resolves the three origins to an absolute position. With 1000 bytes, SEEK_END and offset -100
// give 900. A target equal to the size is accepted, and the next read then reports the end.
int64_t MediaInput::seekIo(void* opaque, int64_t offset, int whence) {
    auto* device = static_cast<QIODevice*>(opaque);
    const qint64 size = device->size();
    // AVSEEK_FORCE is only a hint that may be combined with the origin, so it is masked out before
    // the comparison. AVSEEK_SIZE asks for the length and moves nothing.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += device->pos();
            break;
        case SEEK_END:
            offset += size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < 0 || offset > size || !device->seek(offset)) return AVERROR(EINVAL);
    return offset;
}

// An interrupted call returns just a generic code, so the flags decide first: abort, then timeout,
// then FFmpeg's own text.
MediaError MediaInput::openError(int averror) const {
    if (m_abort.load()) return MediaError(MediaError::OpenFailed, QStringLiteral("aborted"));
    if (m_timedOut.load()) {
        return MediaError(MediaError::Stalled, QStringLiteral("no answer within %1 ms").arg(m_timeoutMs));
    }
    return MediaError(MediaError::OpenFailed, MediaError::ffmpegText(averror));
}

// Anything open before is closed first, even when the new source turns out to be empty. The abort
// flag is not reset here; it stays set until clearAbort().
MediaError MediaInput::open(const MediaSource& source, const QString& caFile) {
    close();
    m_network = source.isNetwork();
    if (source.isEmpty()) return MediaError(MediaError::OpenFailed, QStringLiteral("no source"));

    // Allocated by hand rather than by avformat_open_input, so that the interrupt callback is in
    // place before the first blocking step.
    m_format = avformat_alloc_context();
    if (!m_format) return MediaError(MediaError::OpenFailed, QStringLiteral("out of memory"));
    m_format->interrupt_callback.callback = &MediaInput::interruptCallback;
    m_format->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    QByteArray url;
    if (source.kind() == MediaSource::Kind::Resource || source.kind() == MediaSource::Kind::Memory) {
        if (source.kind() == MediaSource::Kind::Resource) {
            m_device = std::make_unique<QFile>(source.location());
        } else {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(source.data());
            m_device = std::move(buffer);
        }
        if (!m_device->open(QIODevice::ReadOnly)) {
            const QString text = QStringLiteral("cannot read %1").arg(source.location());
            m_device.reset();
            avformat_free_context(m_format);
            m_format = nullptr;
            return MediaError(MediaError::OpenFailed, text);
        }
        // This must come from av_malloc, because FFmpeg may free or replace the buffer while it
        // probes the format.
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, m_device.get(), &MediaInput::readIo, nullptr,
                                  &MediaInput::seekIo);
        if (!m_io) {
            // Without an I/O context nothing owns the buffer yet, so close() would not find it.
            av_free(buffer);
            close();
            return MediaError(MediaError::OpenFailed, QStringLiteral("out of memory"));
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        av_dict_set(&options, "protocol_whitelist", kNoProtocols, 0);
    } else {
        url = source.ffmpegUrl();
        if (m_network) {
            const QString scheme = source.location().section(QLatin1String("://"), 0, 0).toLower();
            const QStringList allowed = QString::fromLatin1(MediaSource::kStreamProtocols).split(QLatin1Char(','));
            if (!allowed.contains(scheme)) {
                avformat_free_context(m_format);
                m_format = nullptr;
                return MediaError(MediaError::ProtocolRefused,
                                  QStringLiteral("protocol %1 is not allowed").arg(scheme));
            }
        }
        av_dict_set(&options, "protocol_whitelist",
                    m_network ? MediaSource::kStreamProtocols : MediaSource::kFileProtocols, 0);
        if (m_network) {
            // FFmpeg leaves TLS unverified unless told; a stream is verified as every request is.
            av_dict_set(&options, "tls_verify", "1", 0);
            if (!caFile.isEmpty()) av_dict_set(&options, "ca_file", QFile::encodeName(caFile).constData(), 0);
        }
    }

    beginOperation();
    // avformat_open_input frees the context on failure.
    int ret = avformat_open_input(&m_format, url.isEmpty() ? nullptr : url.constData(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and on
    // failure.
    av_dict_free(&options);
    if (ret < 0) {
        m_format = nullptr;
        const MediaError error = openError(ret);
        close();
        RUV_LOG_WARNING(QStringLiteral("open failed:source=%1,%2")
                            .arg(RuvDebugString(Ruv::SecretMasker::mask(source.text())), error.toLogString()));
        return error;
    }
    // Probing gets a full time limit of its own: with 30000 ms, opening and probing together may
    // take nearly 60 seconds.
    beginOperation();
    ret = avformat_find_stream_info(m_format, nullptr);
    if (ret < 0) {
        const MediaError error = openError(ret);
        close();
        return error;
    }
    const MediaError chosen = chooseStreams();
    if (chosen.isError()) {
        close();
        return chosen;
    }
    // FFmpeg counts the duration in microseconds: 12500000 becomes 12500 ms. An unknown duration
    // is negative there and becomes 0.
    m_durationMs = m_format->duration > 0 ? av_rescale(m_format->duration, 1000, AV_TIME_BASE) : 0;
    return {};
}

// First switches off every stream and notes a codec without a decoder, then picks the best video
// and audio and switches those back on. A file whose video has no decoder but whose audio has one
// therefore plays as sound alone; CodecNotFound comes up only when nothing is left to play.
MediaError MediaInput::chooseStreams() {
    m_audioIndex = -1;
    m_videoIndex = -1;
    bool unknownCodec = false;
    QString unknownName;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* stream = m_format->streams[i];
        stream->discard = AVDISCARD_ALL;
        if (!isAudioOrVideo(stream)) continue;
        // A cover picture inside an audio file is no video.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
        if (!avcodec_find_decoder(stream->codecpar->codec_id)) {
            unknownCodec = true;
            unknownName = QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
            continue;
        }
    }
    const int video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // av_find_best_stream looks for decoders only when given a place to return one, so decoder and
    // cover picture are checked again on its choice.
    if (video >= 0 && !(m_format->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        avcodec_find_decoder(m_format->streams[video]->codecpar->codec_id)) {
        m_videoIndex = video;
    }
    // Passing the video index makes FFmpeg prefer audio of the same programme, which matters in a
    // transport stream with several; -1 means no preference.
    const int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (audio >= 0 && avcodec_find_decoder(m_format->streams[audio]->codecpar->codec_id)) m_audioIndex = audio;

    if (m_videoIndex < 0 && m_audioIndex < 0) {
        if (unknownCodec) {
            return MediaError(MediaError::CodecNotFound, QStringLiteral("no decoder for codec %1").arg(unknownName));
        }
        return MediaError(MediaError::StreamNotFound, QStringLiteral("no audio or video stream"));
    }
    if (m_videoIndex >= 0) {
        const AVCodecParameters* par = m_format->streams[m_videoIndex]->codecpar;
        // A side of exactly kMaxPictureSide passes. Zero passes too, since a container may not
        // state the size.
        if (par->width > MediaError::kMaxPictureSide || par->height > MediaError::kMaxPictureSide || par->width < 0 ||
            par->height < 0) {
            return MediaError(MediaError::SizeUnsupported, QStringLiteral("picture of %1 x %2 is over %3")
                                                               .arg(par->width)
                                                               .arg(par->height)
                                                               .arg(MediaError::kMaxPictureSide));
        }
        m_format->streams[m_videoIndex]->discard = AVDISCARD_DEFAULT;
    }
    if (m_audioIndex >= 0) m_format->streams[m_audioIndex]->discard = AVDISCARD_DEFAULT;
    return {};
}

// Works from any half-open state, which the error paths of open() rely on. The order follows the
// dependencies: the demuxer reads through m_io, and m_io reads through m_device.
void MediaInput::close() {
    if (m_format) {
        // Our own I/O context is not the demuxer's to free (AVFMT_FLAG_CUSTOM_IO); it goes below.
        if (m_format->iformat) {
            // iformat is set once the input has been opened; a context that never got that far is
            // merely freed.
            avformat_close_input(&m_format);
        } else {
            avformat_free_context(m_format);
            m_format = nullptr;
        }
    }
    if (m_io) {
        // Freed through the context, not through the pointer open() allocated, because FFmpeg may
        // have swapped the buffer meanwhile.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_device.reset();
    m_audioIndex = -1;
    m_videoIndex = -1;
    m_durationMs = 0;
}

// The pointer belongs to the format context and dies with close(); another thread takes
// audioCopy() instead.
AVStream* MediaInput::audioStream() const { return m_audioIndex >= 0 ? m_format->streams[m_audioIndex] : nullptr; }

AVStream* MediaInput::videoStream() const { return m_videoIndex >= 0 ? m_format->streams[m_videoIndex] : nullptr; }

namespace {
// A start time of 1400000 microseconds gives 1400 ms; an unknown one counts as 0, as it does in
// seek().
qint64 startMsOf(const AVFormatContext* format) {
    return format && format->start_time != AV_NOPTS_VALUE ? av_rescale(format->start_time, 1000, AV_TIME_BASE) : 0;
}
}  // namespace

MediaInput::StreamCopy MediaInput::audioCopy() const { return StreamCopy(audioStream(), startMsOf(m_format)); }

MediaInput::StreamCopy MediaInput::videoCopy() const { return StreamCopy(videoStream(), startMsOf(m_format)); }

// On Packet the caller owns the reference and must unref it. Without an open source the answer is
// End. The error is filled in for Stalled and Failed, not for End or Interrupted.
MediaInput::ReadStatus MediaInput::read(AVPacket* packet, MediaError* error) {
    if (!m_format) return ReadStatus::End;
    int failures = 0;
    for (;;) {
        if (m_abort.load()) return ReadStatus::Interrupted;
        // The limit covers one av_read_frame call, so skipped packets of other streams each start
        // it anew.
        beginOperation();
        const int ret = av_read_frame(m_format, packet);
        if (ret >= 0) {
            if (packet->stream_index == m_audioIndex || packet->stream_index == m_videoIndex) return ReadStatus::Packet;
            // The same packet is filled again on the next turn, so its data has to be released
            // first.
            av_packet_unref(packet);
            continue;
        }
        if (m_abort.load()) return ReadStatus::Interrupted;
        if (m_timedOut.load()) {
            if (error)
                *error = MediaError(MediaError::Stalled, QStringLiteral("no data within %1 ms").arg(m_timeoutMs));
            return ReadStatus::Stalled;
        }
        // FFmpeg also raises its end-of-file mark after an I/O error, so the mark counts as an end
        // only when no error is recorded.
        const bool ioError = m_format->pb && m_format->pb->error < 0;
        if (ret == AVERROR_EOF || (m_format->pb && avio_feof(m_format->pb) && !ioError)) return ReadStatus::End;
        if (ioError || ret == AVERROR(EIO) || ret == AVERROR(ECONNRESET)) {
            // A stream that breaks off before its end has run dry; a local file that cannot be read failed.
            const QString text = MediaError::ffmpegText(ret);
            if (m_network) {
                if (error) *error = MediaError(MediaError::Stalled, text);
                return ReadStatus::Stalled;
            }
            if (error) *error = MediaError(MediaError::ReadFailed, text);
            return ReadStatus::Failed;
        }
        // Damaged data: the demuxer resynchronises on the next read, a bounded number of times.
        if (++failures >= kMaxConsecutiveReadErrors) return ReadStatus::End;
    }
}

bool MediaInput::seek(qint64 ms) {
    if (!m_format) return false;
    beginOperation();
    // ms counts from the start of the media, FFmpeg's time stamps from wherever the source begins:
    // 5000 ms with a start time of 1400000 gives 6400000.
    const int64_t target =
        av_rescale(ms, AV_TIME_BASE, 1000) + (m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0);
    // Stream -1 means the target is in microseconds. The upper bound equals the target, so the
    // position found does not lie after it.
    const int ret = avformat_seek_file(m_format, -1, INT64_MIN, target, target, 0);
    if (ret < 0) {
        RUV_LOG_WARNING(QStringLiteral("seek failed:ms=%1,%2").arg(ms).arg(MediaError::ffmpegText(ret)));
        return false;
    }
    return true;
}

}  // namespace Lyn
