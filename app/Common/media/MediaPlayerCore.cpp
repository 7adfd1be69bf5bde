/*
 * Runs one playback session at a time as a loop of short turns: pump() decodes a little sound and
 * video, starts the clock once enough is ready, shows due pictures, reports the position and
 * checks for the end. Packets come from the demuxer, whose wake callback posts another turn. Sound
 * goes through the tempo stage to the output, whose clock then times the pictures; without an
 * output a wall clock does. start() opens the source and onOpened() the decoders, so pump() does
 * nothing before both, nor before play was requested. Seeks and repeats go through restartAt(),
 * while finish() and fail() end in closeSession(), after which no demuxer exists.
 */
#include "Common/media/MediaPlayerCore.h"

#include <QTimer>
#include <algorithm>
#include <optional>

extern "C" {
#include <libavcodec/packet.h>
}

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/media/MediaAudioOutput.h"
#include "Common/media/MediaDemuxer.h"

namespace Lyn {

namespace {

// Sound rate and layout when nothing is played out (wall clock, unpaced decoding).
constexpr int kSilentRate = 48000;
constexpr int kSilentChannels = 2;

// Media time covered by a block of samples. At 48000 Hz, two channels and 2 bytes per sample, a
// second takes 192000 bytes, so 19200 bytes give 100000 us. A rate of zero or less gives 0 instead
// of dividing by it.
qint64 bytesToUs(qint64 bytes, int bytesPerSecond) { return bytesPerSecond > 0 ? bytes * 1000000 / bytesPerSecond : 0; }

}  // namespace

MediaPlayerCore::MediaPlayerCore(QObject* parent) : QObject(parent), m_pumpTimer(new QTimer(this)) {
    // Single shot, because each pump() works out its own next wait from the picture due next.
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pumpTimer, &QTimer::timeout, this, &MediaPlayerCore::pump);
}

MediaPlayerCore::~MediaPlayerCore() { closeSession(); }

// The session closes first because closeSession() still empties the output's queue. m_outputTried
// stays set, so a session started afterwards gets no new output and plays on the wall clock.
void MediaPlayerCore::shutdown() {
    closeSession();
    delete m_output;
    m_output = nullptr;
}

// Tries to open the device once in the life of this object. After a failure m_output stays null
// and later calls return at once, so callers must test m_output rather than expect an output.
void MediaPlayerCore::ensureOutput() {
    if (m_outputTried) return;
    m_outputTried = true;
    m_output = new MediaAudioOutput(this);
    QString reason;
    if (!m_output->open(&reason)) {
        delete m_output;
        m_output = nullptr;
        if (!m_outputFailedLogged) {
            m_outputFailedLogged = true;
            RUV_LOG_WARNING(QStringLiteral("no audio output, playing on a wall clock:reason=%1").arg(reason));
        }
        return;
    }
    // Playing is reported when sound is really taken, not when the device is asked to start. The
    // session may have closed or been restarted by then, so the flags are looked at again, and a
    // pause made meanwhile is reported as Paused.
    m_output->setFirstSamplesCallback([this] {
        if (m_active && m_started) reportState(m_paused ? MediaPlayer::State::Paused : MediaPlayer::State::Playing);
    });
}

void MediaPlayerCore::start(quint64 generation, const Settings& settings, bool playAfterOpen) {
    if (m_active) {
        // A new start while running replaces the session; the old one reports its stop.
        const bool wasRunning = m_playRequested;
        // Kept aside because the stop reports must carry the old generation, while m_generation is
        // about to take the new one.
        const quint64 old = m_generation;
        closeSession();
        if (wasRunning) {
            emit stateReported(old, MediaPlayer::State::Stopped);
            emit stoppedReported(old);
        }
    }
    m_settings = settings;
    m_generation = generation;
    // Must come before the flags below are set, since it clears m_playRequested and the rest of
    // the session's state.
    resetSession();
    m_active = true;
    m_playRequested = playAfterOpen;
    m_tempo.setSpeed(settings.speed);
    m_wallClock.setTimeSource(settings.clockSource);
    m_wallClock.setSpeed(settings.speed);
    emit statusReported(generation, MediaPlayer::MediaStatus::Loading);

    MediaDemuxer::Callbacks callbacks;
    // The result reaches onOpened() through the event loop, with the generation it was started
    // for. If another start() comes in between, the late result no longer matches and is dropped.
    callbacks.opened = [this, generation](const MediaError& error) {
        QMetaObject::invokeMethod(
            this, [this, generation, error] { onOpened(generation, error); }, Qt::QueuedConnection);
    };
    callbacks.wake = [this] { postPump(); };
    m_demuxer = std::make_unique<MediaDemuxer>(std::move(callbacks));
    m_demuxer->start(settings.source, settings.interruptTimeoutMs, settings.interruptOnTimeout);
}

// Puts the session fields back to their idle values; -1 stands for "no time known" or "no seek
// pending". Settings, generation, sink and output are left alone, which lets finish() still read
// keepLastFrame after closing.
void MediaPlayerCore::resetSession() {
    m_open = false;
    m_playRequested = false;
    m_started = false;
    m_playingReported = false;
    m_paused = false;
    m_useOutput = false;
    m_audioEnded = false;
    m_videoEnded = false;
    m_wallAfterAudio = false;
    m_repeatsDone = 0;
    m_producedSinceRestart = false;
    m_everProduced = false;
    m_audioSeekUs = -1;
    m_videoSeekUs = -1;
    m_audioNextUs = -1;
    m_startUs = 0;
    m_openSeekMs = -1;
    m_lastClockUs = 0;
    // 40 ms, one picture at 25 per second, serves until two decoded pictures give a measured
    // distance.
    m_frameDurationUs = 40000;
    m_lastShownUs = -1;
    m_lastDecodedUs = -1;
    m_lastState = MediaPlayer::State::Stopped;
    m_lastReportedMs = -1;
    m_positionTimer.invalidate();
    m_frames.clear();
    m_wallClock.stop();
}

// Can be called with nothing open. A pump() already posted may still arrive afterwards; it finds
// m_active false and returns.
void MediaPlayerCore::closeSession() {
    m_pumpTimer->stop();
    if (m_demuxer) {
        m_demuxer->stop();
        m_demuxer.reset();
    }
    m_audioDecoder.close();
    m_videoDecoder.close();
    m_tempo.reset();
    if (m_output) m_output->dropAll();
    m_active = false;
    resetSession();
}

// One working stream is enough: a decoder that fails to open is logged and left out, and the
// session fails only when neither is open.
void MediaPlayerCore::onOpened(quint64 generation, const MediaError& error) {
    if (generation != m_generation || !m_active) return;
    if (error.isError()) {
        fail(error, error.error() == MediaError::Stalled ? MediaPlayer::MediaStatus::Stalled
                                                         : MediaPlayer::MediaStatus::Invalid);
        return;
    }
    const MediaInput::StreamCopy& video = m_demuxer->videoStream();
    const MediaInput::StreamCopy& audio = m_demuxer->audioStream();
    MediaError videoError;
    MediaError audioError;
    if (video.isValid()) videoError = m_videoDecoder.open(video, m_settings.videoThreads);
    if (audio.isValid()) {
        int rate = kSilentRate;
        int channels = kSilentChannels;
        if (m_settings.paced) {
            ensureOutput();
            if (m_output) {
                // The decoder is opened with the output's own rate and channel count, so its
                // samples can go through the tempo stage to the output without another conversion.
                rate = m_output->sampleRate();
                channels = m_output->channels();
                m_useOutput = true;
            }
        }
        audioError = m_audioDecoder.open(audio, rate, channels);
        // Without a sound decoder nothing would ever be queued, so the output could not act as the
        // clock; the wall clock times the pictures instead.
        if (audioError.isError()) m_useOutput = false;
        m_tempo.configure(rate, channels);
    }
    if (!m_videoDecoder.isOpen() && !m_audioDecoder.isOpen()) {
        fail(videoError.isError() ? videoError : audioError, MediaPlayer::MediaStatus::Invalid);
        return;
    }
    if (videoError.isError()) RUV_LOG_WARNING(QStringLiteral("pictures left out:%1").arg(videoError.toLogString()));
    if (audioError.isError()) RUV_LOG_WARNING(QStringLiteral("sound left out:%1").arg(audioError.toLogString()));
    m_open = true;
    // Sent before a stored seek is carried out, so the duration is reported ahead of the position.
    emit opened(generation, m_demuxer->durationMs());
    if (m_openSeekMs >= 0) {
        // Playback starts where it was asked to, not first at the beginning.
        restartAt(m_openSeekMs);
        m_openSeekMs = -1;
        return;
    }
    if (m_playRequested) postPump();
}

// May come before the source is open. Then only the request is kept, and onOpened() posts the
// first turn.
void MediaPlayerCore::play(quint64 generation) {
    if (generation != m_generation || !m_active) return;
    m_playRequested = true;
    postPump();
}

// Folds many wake-ups into one queued turn. It touches just an atomic flag and a queued call, so
// it does not depend on the thread the demuxer's callback runs on.
void MediaPlayerCore::postPump() {
    if (m_pumpPosted.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before pump() runs, so a wake-up that arrives during the turn queues another
            // one instead of being lost.
            m_pumpPosted.store(false);
            pump();
        },
        Qt::QueuedConnection);
}

void MediaPlayerCore::schedule(int ms) {
    // An earlier wake-up already planned is kept; a later one is replaced. With 8 ms left, a call
    // for 3 restarts the timer and a call for 10 changes nothing.
    if (!m_pumpTimer->isActive() || m_pumpTimer->remainingTime() > ms) m_pumpTimer->start(std::max(0, ms));
}

void MediaPlayerCore::pump() {
    if (!m_active || !m_open || !m_playRequested) return;
    const MediaError failure = m_demuxer->failure();
    // A stream that ran dry plays what it delivered first; then the failure counts.
    if (failure.isError() && !m_demuxer->hasAudioPackets() && !m_demuxer->hasVideoPackets() && m_frames.empty() &&
        (!m_useOutput || m_output->queuedBytes() == 0)) {
        RUV_LOG_WARNING(
            QStringLiteral("reading stopped:source=%1,%2")
                .arg(RuvDebugString(Ruv::SecretMasker::mask(m_settings.source.text())), failure.toLogString()));
        fail(failure, failure.error() == MediaError::Stalled ? MediaPlayer::MediaStatus::Stalled
                                                             : MediaPlayer::MediaStatus::Invalid);
        return;
    }
    QElapsedTimer budget;
    budget.start();
    bool progressed = false;
    do {
        progressed = false;
        // A seek while paused clears m_started, so decoding goes on until the picture at the new
        // place can be shown. A pause with the clock started stops decoding.
        if (!m_paused || !m_started) {
            progressed |= decodeAudio(budget);
            // fail() inside the decoding closes the session and destroys the demuxer, so the turn
            // must end here.
            if (!m_active) return;
            progressed |= decodeVideo(budget);
            if (!m_active) return;
        }
        if (!m_started) tryStartOutput();
        // Paced playback makes one pass per turn. Unpaced decoding repeats until nothing moves or
        // the 20 ms budget is spent.
        presentFrames();
    } while (!m_settings.paced && progressed && budget.elapsed() < kPumpBudgetMs);
    reportPosition(false);
    // True means the session is closed. A repeat returns false, as the session lives on from the
    // beginning.
    if (checkEnd()) return;

    if (!m_settings.paced) {
        // As fast as it decodes; the event loop still gets its turn between batches.
        if (progressed)
            postPump();
        else
            schedule(kPumpIntervalMs);
        return;
    }
    if (m_paused && m_started) return;  // pause(false) looks again
    int wait = kPumpIntervalMs;
    if (!m_frames.empty() && m_started) {
        const qint64 dueInUs = m_frames.front().us - clockUs();
        // Sleeps until the next picture is due, within 0 to 10 ms: 7500 us away waits 7 ms, 25000
        // us waits 10, and an overdue picture waits 0.
        wait = static_cast<int>(std::clamp<qint64>(dueInUs / 1000, 0, kPumpIntervalMs));
    }
    schedule(wait);
}

bool MediaPlayerCore::decodeAudio(const QElapsedTimer& budget) {
    if (!m_audioDecoder.isOpen() || m_audioEnded) return false;
    bool progressed = false;
    // The queue limit in bytes: at 192000 bytes per second, 300 ms are 57600 bytes. Reaching it
    // ends the batch, so decoding follows the speed at which the output plays.
    const qint64 aheadBytes = m_useOutput ? static_cast<qint64>(m_output->bytesPerSecond()) * kAudioAheadMs / 1000 : 0;
    // One buffer for the whole batch: without output nothing keeps the samples, so it is reused as it is.
    QByteArray samples;
    while (budget.elapsed() < kPumpBudgetMs) {
        if (m_useOutput && m_output->queuedBytes() >= aheadBytes) break;
        // Without output the sound is decoded only as far ahead of the wall clock as it would be queued.
        if (!m_useOutput && m_settings.paced && m_started && m_audioNextUs >= 0 &&
            m_audioNextUs > clockUs() + kAudioAheadMs * 1000) {
            break;
        }
        qint64 ms = -1;
        MediaError error;
        const MediaAudioDecoder::Result result = m_audioDecoder.receive(&samples, &ms, &error);
        if (result == MediaAudioDecoder::Result::Samples) {
            const int bytesPerSecond = m_audioDecoder.outputRate() * m_audioDecoder.outputChannels() * 2;
            // The decoder's time is preferred; without one the sound follows on from the last
            // queued sample, or starts at 0.
            const qint64 startUs = ms >= 0 ? ms * 1000 : (m_audioNextUs >= 0 ? m_audioNextUs : 0);
            if (m_audioSeekUs >= 0) {
                const qint64 endUs = startUs + bytesToUs(samples.size(), bytesPerSecond);
                // The demuxer may land before the asked time, so blocks that end before it are
                // dropped whole.
                if (endUs <= m_audioSeekUs) continue;
                if (startUs < m_audioSeekUs) {
                    const int frameBytes = 2 * m_audioDecoder.outputChannels();
                    qint64 cut = (m_audioSeekUs - startUs) * bytesPerSecond / 1000000;
                    // Cuts on a whole sample of all channels; otherwise left and right would swap
                    // or samples would be torn. At 44100 Hz stereo, 7 ms are 1234 bytes, cut down
                    // to 1232 as a frame takes 4.
                    cut -= cut % frameBytes;
                    samples.remove(0, static_cast<int>(std::min<qint64>(cut, samples.size())));
                    m_audioNextUs = m_audioSeekUs;
                } else {
                    m_audioNextUs = startUs;
                }
                m_audioSeekUs = -1;
            }
            // The decoder's time counts for the first block after a start or seek. From then on
            // pushAudio() moves m_audioNextUs on by the amount of sound.
            if (m_audioNextUs < 0) m_audioNextUs = startUs;
            pushAudio(samples);
            progressed = true;
            continue;
        }
        if (result == MediaAudioDecoder::Result::NeedPacket) {
            AVPacket* packet = m_demuxer->popAudio();
            if (packet) {
                error = m_audioDecoder.send(packet);
                av_packet_free(&packet);
                if (error.isError()) {
                    fail(error, MediaPlayer::MediaStatus::Invalid);
                    return false;
                }
                continue;
            }
            if (m_demuxer->isAudioEnded()) {
                // By FFmpeg's convention a null packet means no more input. The loop keeps
                // receiving what the decoder still holds until it answers End.
                m_audioDecoder.send(nullptr);
                continue;
            }
            break;
        }
        if (result == MediaAudioDecoder::Result::End) {
            // The order matters: the resampler's rest still has to pass through the tempo stage,
            // which is emptied after it.
            pushAudio(m_audioDecoder.drainResampler());
            if (m_useOutput) {
                const QByteArray rest = m_tempo.drain();
                const double usPerByte = 1000000.0 / m_output->bytesPerSecond() * m_tempo.speed();
                if (m_audioNextUs < 0) m_audioNextUs = m_startUs;
                m_output->push(rest, m_audioNextUs, usPerByte);
                m_audioNextUs += static_cast<qint64>(rest.size() * usPerByte);
            }
            m_audioEnded = true;
            progressed = true;
            break;
        }
        fail(error, MediaPlayer::MediaStatus::Invalid);
        return false;
    }
    return progressed;
}

// Moves m_audioNextUs on by the media time of the samples. Without an output the tempo stage is
// skipped and the decoded bytes count as they are, since the wall clock already runs at the set
// speed.
void MediaPlayerCore::pushAudio(const QByteArray& samples) {
    if (samples.isEmpty()) return;
    m_producedSinceRestart = true;
    m_everProduced = true;
    if (!m_useOutput) {
        // Decoded for the clockless or silent run only; its media time still counts (wall-clock end).
        const int bytesPerSecond = m_audioDecoder.outputRate() * m_audioDecoder.outputChannels() * 2;
        if (m_audioNextUs < 0) m_audioNextUs = m_startUs;
        m_audioNextUs += bytesToUs(samples.size(), bytesPerSecond);
        return;
    }
    const QByteArray out = m_tempo.process(samples);
    // The tempo stage can hold samples back until it has enough; the media time then waits with
    // them.
    if (out.isEmpty()) return;
    // Media time per output byte grows with the speed. At 192000 bytes per second and speed 2,
    // 19200 bytes play for 100 ms but cover 200 ms of media.
    const double usPerByte = 1000000.0 / m_output->bytesPerSecond() * m_tempo.speed();
    if (m_audioNextUs < 0) m_audioNextUs = m_startUs;
    m_output->push(out, m_audioNextUs, usPerByte);
    m_audioNextUs += static_cast<qint64>(out.size() * usPerByte);
}

bool MediaPlayerCore::decodeVideo(const QElapsedTimer& budget) {
    if (!m_videoDecoder.isOpen() || m_videoEnded) return false;
    bool progressed = false;
    // Three pictures at most are held, which bounds the memory. Pictures dropped after a seek
    // don't count, but the time budget still ends a long run of them.
    while (static_cast<int>(m_frames.size()) < kMaxQueuedFrames && budget.elapsed() < kPumpBudgetMs) {
        Frame frame;
        qint64 ms = 0;
        MediaError error;
        const MediaVideoDecoder::Result result = m_videoDecoder.receive(&frame.picture, &ms, &error);
        if (result == MediaVideoDecoder::Result::Frame) {
            frame.us = ms * 1000;
            // Jumps backwards, equal times and gaps of a second or more say nothing about the
            // picture rate, so the last good distance is kept.
            if (m_lastDecodedUs >= 0 && frame.us > m_lastDecodedUs && frame.us - m_lastDecodedUs < 1000000) {
                m_frameDurationUs = frame.us - m_lastDecodedUs;
            }
            m_lastDecodedUs = frame.us;
            if (m_videoSeekUs >= 0) {
                // Keeps the picture that is on screen at the asked time. For a seek to 1000000 us
                // with 40000 us pictures, the one at 960000 is dropped and one at 980000 is kept.
                if (frame.us + m_frameDurationUs <= m_videoSeekUs) continue;
                m_videoSeekUs = -1;
            }
            m_frames.push_back(std::move(frame));
            progressed = true;
            continue;
        }
        if (result == MediaVideoDecoder::Result::NeedPacket) {
            AVPacket* packet = m_demuxer->popVideo();
            if (packet) {
                error = m_videoDecoder.send(packet);
                av_packet_free(&packet);
                if (error.isError()) {
                    fail(error, MediaPlayer::MediaStatus::Invalid);
                    return false;
                }
                continue;
            }
            if (m_demuxer->isVideoEnded()) {
                // As for sound, the null packet makes the decoder give out the pictures it still
                // holds before End.
                m_videoDecoder.send(nullptr);
                continue;
            }
            break;
        }
        if (result == MediaVideoDecoder::Result::End) {
            m_videoEnded = true;
            progressed = true;
            break;
        }
        fail(error, MediaPlayer::MediaStatus::Invalid);
        return false;
    }
    return progressed;
}

void MediaPlayerCore::tryStartOutput() {
    if (!m_playRequested || m_started || m_paused) return;
    if (!m_settings.paced) {
        m_started = true;
        reportState(MediaPlayer::State::Playing);
        return;
    }
    if (m_useOutput) {
        const qint64 enough = static_cast<qint64>(m_output->bytesPerSecond()) * kAudioStartMs / 1000;
        // 40 ms of sound, 7680 bytes at 192000 per second, must be queued first. Sound shorter
        // than that starts once it has ended, or it would wait for ever.
        if (m_output->queuedBytes() < enough && !m_audioEnded) return;
        m_output->setVolume(m_settings.mute ? 0.0 : 1.0);
        QString reason;
        if (m_output->start(&reason)) {
            m_started = true;
            // The Playing report follows with the first samples the output takes.
            return;
        }
        if (!m_outputFailedLogged) {
            m_outputFailedLogged = true;
            RUV_LOG_WARNING(
                QStringLiteral("audio output did not start, playing on a wall clock:reason=%1").arg(reason));
        }
        // The queued sound is given up and the session falls through to the wall clock in this
        // same call.
        m_output->dropAll();
        m_useOutput = false;
    }
    // Wall clock: from the first picture (or at once for sound without output).
    if (m_videoDecoder.isOpen() && m_frames.empty() && !m_videoEnded) return;
    m_wallClock.start(m_startUs);
    m_started = true;
    reportState(MediaPlayer::State::Playing);
}

// Current media time, which never runs backwards within one start: m_lastClockUs holds the highest
// value given out. Calling it can also switch the session from the output's clock to the wall
// clock.
qint64 MediaPlayerCore::clockUs() {
    if (!m_started) return m_startUs;
    // Unpaced decoding has no running clock, so the position is that of the last picture
    // delivered.
    if (!m_settings.paced) return std::max(m_lastClockUs, m_lastShownUs);
    if (m_useOutput && !m_wallAfterAudio) {
        qint64 now = m_output->clockUs();
        if (now < 0) now = m_startUs;
        if (m_audioEnded && m_output->isDrained()) {
            // The sound is over before the pictures: the wall clock carries on from here.
            m_wallAfterAudio = true;
            // Starts from the highest time already given out, so the change of clock causes no
            // step back. The pause state is handed over too, as from here pause() controls the
            // wall clock alone.
            m_wallClock.start(std::max(now, m_lastClockUs));
            m_wallClock.setPaused(m_paused);
        } else {
            m_lastClockUs = std::max(m_lastClockUs, now);
            return m_lastClockUs;
        }
    }
    m_lastClockUs = std::max(m_lastClockUs, m_wallClock.nowUs());
    return m_lastClockUs;
}

void MediaPlayerCore::presentFrames() {
    if (m_frames.empty()) return;
    if (!m_settings.paced) {
        while (!m_frames.empty()) {
            deliver(m_frames.front());
            m_frames.pop_front();
        }
        return;
    }
    if (!m_started || m_paused) {
        // Before the clock runs (start, a seek while paused) the first picture shows at once.
        if (m_lastShownUs < 0) {
            deliver(m_frames.front());
            m_frames.pop_front();
        }
        return;
    }
    const qint64 now = clockUs();
    std::optional<Frame> due;
    // When several pictures are due, only the latest is shown, which lets late video catch up.
    // With now at 100000 us the limit is 104000: of 40000, 80000 and 120000 the first is skipped,
    // the second shown and the third waits.
    while (!m_frames.empty() && m_frames.front().us <= now + kFrameEarlyUs) {
        due = std::move(m_frames.front());
        m_frames.pop_front();
    }
    if (due) deliver(*due);
}

void MediaPlayerCore::deliver(const Frame& frame) {
    m_lastShownUs = frame.us;
    m_producedSinceRestart = true;
    m_everProduced = true;
    if (m_sink) m_sink->deliver(frame.picture, frame.us / 1000);
}

// Reports at most once per interval and only when the millisecond value changed. With force both
// limits are passed over, as the last position must be told before the session closes.
void MediaPlayerCore::reportPosition(bool force) {
    if (!m_active) return;
    if (!force && (!m_started || m_paused)) return;
    if (!force && m_positionTimer.isValid() && m_positionTimer.elapsed() < MediaPlayer::kPositionIntervalMs) return;
    const qint64 ms = (force && !m_started ? m_startUs : clockUs()) / 1000;
    m_positionTimer.start();
    if (ms == m_lastReportedMs && !force) return;
    m_lastReportedMs = ms;
    emit positionReported(m_generation, ms);
}

bool MediaPlayerCore::checkEnd() {
    // The demuxer being at its end is not enough: decoders, picture queue and output must have run
    // empty too, or the tail would be cut off.
    if (!m_demuxer || !m_demuxer->isEnded()) return false;
    bool audioDone = !m_audioDecoder.isOpen() || (m_audioEnded && (!m_useOutput || m_output->isDrained()));
    if (audioDone && m_audioDecoder.isOpen() && !m_useOutput && m_settings.paced) {
        // Sound without output ends when the wall clock reaches its end.
        audioDone = clockUs() >= m_audioNextUs;
    }
    bool videoDone = !m_videoDecoder.isOpen() || (m_videoEnded && m_frames.empty());
    if (videoDone && m_videoDecoder.isOpen() && m_settings.paced && m_lastShownUs >= 0) {
        // The last picture keeps its time on screen.
        videoDone = clockUs() >= m_lastShownUs + m_frameDurationUs;
    }
    if (!audioDone || !videoDone) return false;
    if (!m_everProduced) {
        // Opened, but not one picture or sample came out of it: a damaged file, not an empty one.
        fail(MediaError(MediaError::DecodeFailed, QStringLiteral("nothing could be decoded")),
             MediaPlayer::MediaStatus::Invalid);
        return true;
    }
    // A negative count repeats without limit. A count of 2 plays three times: m_repeatsDone is 0
    // and 1 at the first two ends, and 2 stops at the third.
    if (m_settings.repeat < 0 || m_repeatsDone < m_settings.repeat) {
        // A round that gave nothing is not repeated, as an endless repeat would otherwise restart
        // over and over without playing.
        if (m_producedSinceRestart) {
            ++m_repeatsDone;
            restartAt(0);
            return false;
        }
        RUV_LOG_WARNING(QStringLiteral("nothing played since the last start, not repeated"));
    }
    reportPosition(true);
    finish(true);
    return true;
}

// Used for seeks, repeats and the start position. Every stage is emptied together, since old data
// left in one would be given the new media time. Pause state, repeat count and m_everProduced
// stay, because the session is the same.
void MediaPlayerCore::restartAt(qint64 ms) {
    ms = std::max<qint64>(0, ms);
    m_demuxer->seek(ms);
    m_audioDecoder.flush();
    m_videoDecoder.flush();
    m_tempo.reset();
    if (m_output) m_output->dropAll();
    m_frames.clear();
    m_audioEnded = false;
    m_videoEnded = false;
    m_wallAfterAudio = false;
    m_audioSeekUs = ms * 1000;
    m_videoSeekUs = ms * 1000;
    m_audioNextUs = -1;
    m_startUs = ms * 1000;
    // Must be set by hand: clockUs() takes the maximum, so after a seek from 60 s back to 10 s it
    // would stay at 60 s.
    m_lastClockUs = ms * 1000;
    m_lastShownUs = -1;
    m_lastDecodedUs = -1;
    // The clock starts again through tryStartOutput() once new data is there. The last reported
    // state stays, so a repeat does not report Playing a second time.
    m_started = false;
    m_wallClock.stop();
    m_producedSinceRestart = false;
    m_lastReportedMs = -1;
    emit positionReported(m_generation, ms);
    m_lastReportedMs = ms;
    m_positionTimer.start();
    postPump();
}

// Before the clock has started only the flag is kept, and tryStartOutput() then holds back until
// the pause ends.
void MediaPlayerCore::pause(bool paused) {
    if (!m_active || paused == m_paused) return;
    m_paused = paused;
    if (m_started) {
        if (m_useOutput && !m_wallAfterAudio) {
            if (paused)
                m_output->suspend();
            else
                m_output->resume();
        }
        m_wallClock.setPaused(paused);
    }
    if (!m_playRequested) return;
    if (paused) {
        reportState(MediaPlayer::State::Paused);
    } else {
        if (m_started) reportState(MediaPlayer::State::Playing);
        postPump();
    }
}

void MediaPlayerCore::seek(qint64 ms) {
    if (!m_active) return;
    if (!m_open) {
        // There is nothing to seek in yet; onOpened() carries it out. A further seek before that
        // replaces it.
        m_openSeekMs = std::max<qint64>(0, ms);
        return;
    }
    restartAt(ms);
}

void MediaPlayerCore::stop() {
    if (!m_active) return;
    finish(false);
}

void MediaPlayerCore::finish(bool atEnd) {
    // Read before closeSession() clears it. Without a play request there was no run to end, so no
    // stop is reported.
    const bool wasRunning = m_playRequested;
    const quint64 generation = m_generation;
    closeSession();
    if (!m_settings.keepLastFrame && m_sink) m_sink->clear();
    if (atEnd) emit statusReported(generation, MediaPlayer::MediaStatus::End);
    if (wasRunning) {
        emit stateReported(generation, MediaPlayer::State::Stopped);
        emit stoppedReported(generation);
    }
}

// The error goes out before the stop reports that finish() sends. Callers must return at once, as
// the session is closed when this comes back.
void MediaPlayerCore::fail(const MediaError& error, MediaPlayer::MediaStatus status) {
    emit failed(m_generation, error, status);
    finish(false);
}

void MediaPlayerCore::reportState(MediaPlayer::State state) {
    if (state == m_lastState) return;
    m_lastState = state;
    if (state == MediaPlayer::State::Playing) m_playingReported = true;
    emit stateReported(m_generation, state);
}

// Applies to a running session too. Sound already queued was stretched at the old speed, so the
// change is heard once that has played.
void MediaPlayerCore::setSpeed(double speed) {
    m_settings.speed = speed;
    m_tempo.setSpeed(speed);
    m_wallClock.setSpeed(speed);
}

void MediaPlayerCore::setMute(bool mute) {
    m_settings.mute = mute;
    // Without an output in use the setting is just stored; tryStartOutput() applies it when one
    // starts.
    if (m_output && m_useOutput) m_output->setVolume(mute ? 0.0 : 1.0);
}

// Looked at when the media reaches its end, so a change counts for the running session, including
// rounds already repeated.
void MediaPlayerCore::setRepeat(int count) { m_settings.repeat = count; }

void MediaPlayerCore::setKeepLastFrame(bool keep) { m_settings.keepLastFrame = keep; }

void MediaPlayerCore::setSink(std::shared_ptr<MediaFrameSink::Link> sink) { m_sink = std::move(sink); }

}  // namespace Lyn
