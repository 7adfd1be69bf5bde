/*
 * Passes the player's calls to a core object on its own thread and turns the core's reports back
 * into signals. Calls are posted to the core's event loop and so reach it in the order they were
 * made, while the members here hold what the getters answer at once. Each start of the core gets a
 * new generation number that its reports carry back; most handlers drop a report whose number is
 * no longer current, so a replaced source cannot change the state of the new one.
 */
#include "Common/media/MediaPlayer.h"

#include <QThread>
#include <algorithm>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/media/MediaFrameSink.h"
#include "Common/media/MediaPlayerCore.h"
#include "Common/media/MediaTempo.h"

namespace Lyn {

namespace {

// Queued connections copy their arguments by registered type, so this runs before the first
// connect; the static makes it happen once.
void registerTypes() {
    static const bool done = [] {
        qRegisterMetaType<Lyn::MediaError>("Lyn::MediaError");
        qRegisterMetaType<Lyn::MediaPlayer::State>("Lyn::MediaPlayer::State");
        qRegisterMetaType<Lyn::MediaPlayer::MediaStatus>("Lyn::MediaPlayer::MediaStatus");
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

// The thread and core have no parent: an object with a parent cannot be moved to another thread,
// and the destructor needs its own order of deletion.
MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), m_thread(new QThread), m_core(new MediaPlayerCore) {
    registerTypes();
    m_thread->setObjectName(QStringLiteral("MediaPlayer"));
    m_core->moveToThread(m_thread);
    // Reports emitted on m_thread arrive queued on the player's thread, so the handlers touch the
    // members without a lock.
    connect(m_core, &MediaPlayerCore::opened, this, &MediaPlayer::onCoreOpened);
    connect(m_core, &MediaPlayerCore::failed, this, &MediaPlayer::onCoreFailed);
    connect(m_core, &MediaPlayerCore::stateReported, this, &MediaPlayer::onCoreState);
    connect(m_core, &MediaPlayerCore::positionReported, this, &MediaPlayer::onCorePosition);
    connect(m_core, &MediaPlayerCore::statusReported, this, &MediaPlayer::onCoreStatus);
    connect(m_core, &MediaPlayerCore::stoppedReported, this, &MediaPlayer::onCoreStopped);
    m_thread->start();
}

MediaPlayer::~MediaPlayer() {
    // The core stops its reading thread (a blocking read is cut at once) and lets its output go on its
    // own thread; then the thread ends and the core, idle, goes with it.
    MediaPlayerCore* core = m_core;
    // Needs the event loop still running, hence before quit(). Blocking here from m_thread itself
    // would deadlock, so the player must not be destroyed there.
    QMetaObject::invokeMethod(
        core, [core] { core->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // After wait() no thread runs the core any more, so it can be deleted from here.
    delete m_core;
    delete m_thread;
}

void MediaPlayer::setSource(const QString& text) { setSource(MediaSource::fromText(text)); }

void MediaPlayer::setSource(const MediaSource& source) { m_source = source; }

// The core gets a copy of the settings, so later setter calls do not race with it. Timeout,
// pacing, threads and clock source reach it only this way, at the next start; speed, repeat, mute
// and keepLastFrame are also posted at once.
void MediaPlayer::startCore(bool playAfterOpen) {
    ++m_generation;
    MediaPlayerCore::Settings settings;
    settings.source = m_source;
    settings.interruptTimeoutMs = m_interruptTimeoutMs;
    settings.interruptOnTimeout = m_interruptOnTimeout;
    settings.keepLastFrame = m_keepLastFrame;
    settings.repeat = m_repeat;
    settings.mute = m_mute;
    settings.speed = m_speed;
    settings.paced = m_paced;
    settings.videoThreads = m_videoThreads;
    settings.clockSource = m_clockSource;
    const quint64 generation = m_generation;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, generation, settings, playAfterOpen] { core->start(generation, settings, playAfterOpen); },
        Qt::QueuedConnection);
}

void MediaPlayer::load() {
    RUV_LOG_INFO(QStringLiteral("source=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(m_source.text()))));
    m_position = 0;
    m_duration = 0;
    m_running = false;
    m_paused = false;
    startCore(false);
    // Taken after startCore(), which raises m_generation; play() compares the two to find out
    // whether the loaded source is still the latest start.
    m_loadedGeneration = m_generation;
    m_loadedSource = m_source;
    setStatus(MediaStatus::Loading);
}

// Either lets an already loaded source go on, keeping its generation so that its pending reports
// still count, or starts the core afresh. On a new player both generations are 0 and both sources
// are empty; the isEmpty() test keeps that from passing as loaded.
void MediaPlayer::play() {
    m_paused = false;
    if (!m_running && m_loadedGeneration == m_generation && m_loadedSource == m_source && !m_source.isEmpty()) {
        // Loaded and not started: the open source starts playing.
        m_running = true;
        // The loaded source is used up: a further play() starts again from the beginning.
        m_loadedGeneration = 0;
        const quint64 generation = m_generation;
        MediaPlayerCore* core = m_core;
        QMetaObject::invokeMethod(
            core, [core, generation] { core->play(generation); }, Qt::QueuedConnection);
        return;
    }
    RUV_LOG_INFO(QStringLiteral("source=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(m_source.text()))));
    m_running = true;
    m_loadedGeneration = 0;
    m_position = 0;
    m_duration = 0;
    startCore(true);
    setStatus(MediaStatus::Loading);
}

void MediaPlayer::pause(bool paused) {
    if (!m_running) return;
    m_paused = paused;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, paused] { core->pause(paused); }, Qt::QueuedConnection);
}

// The generation stays as it is, so the core's Stopped report is still accepted. Forgetting the
// loaded source makes the next play() open it anew.
void MediaPlayer::stop() {
    m_loadedGeneration = 0;
    m_running = false;
    m_paused = false;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core] { core->stop(); }, Qt::QueuedConnection);
}

void MediaPlayer::seek(qint64 ms) {
    if (!m_running) return;
    // Set ahead of the core's report so that position() answers with the target at once; -200
    // shows as 0.
    m_position = std::max<qint64>(0, ms);
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, ms] { core->seek(ms); }, Qt::QueuedConnection);
}

void MediaPlayer::setSpeed(qreal speed) {
    // A speed of 10 becomes 4 and 0.1 becomes 0.25; speed() returns the limited value.
    m_speed = std::clamp<qreal>(speed, MediaTempo::kMinSpeed, MediaTempo::kMaxSpeed);
    const double value = m_speed;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, value] { core->setSpeed(value); }, Qt::QueuedConnection);
}

void MediaPlayer::setInterruptTimeout(int ms) { m_interruptTimeoutMs = std::max(1, ms); }

void MediaPlayer::setInterruptOnTimeout(bool on) { m_interruptOnTimeout = on; }

void MediaPlayer::setKeepLastFrame(bool keep) {
    m_keepLastFrame = keep;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, keep] { core->setKeepLastFrame(keep); }, Qt::QueuedConnection);
}

void MediaPlayer::setRepeat(int count) {
    // Anything below -1 means endless too.
    m_repeat = std::max(-1, count);
    const int value = m_repeat;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, value] { core->setRepeat(value); }, Qt::QueuedConnection);
}

void MediaPlayer::setMute(bool mute) {
    m_mute = mute;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, mute] { core->setMute(mute); }, Qt::QueuedConnection);
}

void MediaPlayer::setFrameSink(MediaFrameSink* sink) {
    // The queued call holds the shared link, not the sink, because the sink may be gone by the
    // time the call runs.
    std::shared_ptr<MediaFrameSink::Link> link = sink ? sink->link() : nullptr;
    MediaPlayerCore* core = m_core;
    QMetaObject::invokeMethod(
        core, [core, link] { core->setSink(link); }, Qt::QueuedConnection);
}

void MediaPlayer::setPaced(bool paced) { m_paced = paced; }

void MediaPlayer::setVideoThreads(int threads) { m_videoThreads = std::max(0, threads); }

void MediaPlayer::setClockSource(std::function<qint64()> source) { m_clockSource = std::move(source); }

void MediaPlayer::setStatus(MediaStatus status) {
    if (status == m_status) return;
    // Stored before the signal, so a slot that asks mediaStatus() sees the new value; an unchanged
    // status is not signalled.
    m_status = status;
    emit mediaStatusChanged(status);
}

void MediaPlayer::onCoreOpened(quint64 generation, qint64 durationMs) {
    if (generation != m_generation) return;
    m_duration = durationMs;
    setStatus(MediaStatus::Loaded);
    emit loaded();
}

void MediaPlayer::onCoreFailed(quint64 generation, const MediaError& failure, MediaStatus status) {
    if (generation != m_generation) return;
    RUV_LOG_WARNING(QStringLiteral("source=%1,%2")
                        .arg(RuvDebugString(Ruv::SecretMasker::mask(m_source.text())), failure.toLogString()));
    setStatus(status);
    emit error(failure);
}

// With generation 3 playing, play() moves on to 4. A Stopped report for 3 is still signalled,
// since that playback did end, but it leaves m_state and m_running alone because they now belong
// to 4.
void MediaPlayer::onCoreState(quint64 generation, State state) {
    if (generation == m_generation) {
        m_state = state;
        if (state == State::Stopped) {
            m_running = false;
            m_paused = false;
        }
    } else if (state != State::Stopped) {
        return;  // a start that was replaced before it got going
    }
    emit stateChanged(state);
}

void MediaPlayer::onCorePosition(quint64 generation, qint64 ms) {
    if (generation != m_generation) return;
    m_position = ms;
    emit positionChanged(ms);
}

void MediaPlayer::onCoreStatus(quint64 generation, MediaStatus status) {
    if (generation != m_generation) return;
    setStatus(status);
}

// Not filtered by generation, so a restart also announces the end of the playback it replaced.
void MediaPlayer::onCoreStopped(quint64 generation) {
    Q_UNUSED(generation);
    emit stopped();
}

}  // namespace Lyn
