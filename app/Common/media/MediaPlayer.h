#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "Common/media/MediaError.h"
#include "Common/media/MediaSource.h"

class QThread;

namespace Lyn {

class MediaFrameSink;
class MediaPlayerCore;

// The program's one media player (board audio and video, media courseware, the relax game's sounds):
// plays a file, an http(s) stream, a compiled-in resource or bytes in memory, with sound through Qt
// Multimedia and pictures to a frame sink.
//
// Threads: every call and every signal belongs to the thread that made the player (the GUI thread).
// Reading runs on a thread of its own, decoding and output on the player's thread; the sound output is
// the clock that paces the pictures (a wall clock when no output opens, with one log line).
//
// Signals: loaded() once a started or loaded source is open (duration known); positionChanged while
// playing, at most every kPositionIntervalMs; stateChanged when playback really starts (the first samples
// went to the output), pauses, resumes or stops; stopped() after every stop (asked for, at the end of the
// media, after an error while running, or when play() restarts a running player with a new source);
// error() with a code and a text, a stalled stream (mediaStatus() Stalled) included, and then, for a
// running player, stateChanged(Stopped) and stopped().
class MediaPlayer : public QObject {
    Q_OBJECT

public:
    enum class State { Stopped, Playing, Paused };
    Q_ENUM(State)
    enum class MediaStatus { NoMedia, Loading, Loaded, Stalled, End, Invalid };
    Q_ENUM(MediaStatus)

    static constexpr int kDefaultInterruptTimeoutMs = 30000;
    static constexpr int kPositionIntervalMs = 100;

    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    // The source of the next play() or load(); a running player goes on with the old one until then.
    void setSource(const QString& text);
    void setSource(const MediaSource& source);
    MediaSource source() const { return m_source; }
    QString file() const { return m_source.text(); }

    // Opens the source without playing; loaded() follows. A play() afterwards starts from it.
    void load();
    // Starts playing; a running player starts again from the beginning (with the current source).
    void play();
    void pause(bool paused);
    void stop();
    // While running (a source still opening included: it starts there): to ms from the start. Otherwise
    // ignored.
    void seek(qint64 ms);
    // Tempo with the pitch kept (Sonic); 0.25 to 4.
    void setSpeed(qreal speed);
    qreal speed() const { return m_speed; }

    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    State state() const { return m_state; }
    MediaStatus mediaStatus() const { return m_status; }
    // From play() until the player stops (playing or paused).
    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }

    // A network read that has not answered within ms is cut and counts as a stall (when on).
    void setInterruptTimeout(int ms);
    int interruptTimeout() const { return m_interruptTimeoutMs; }
    void setInterruptOnTimeout(bool on);
    bool isInterruptOnTimeout() const { return m_interruptOnTimeout; }
    // The sink keeps the last picture after a stop or at the end, instead of being cleared.
    void setKeepLastFrame(bool keep);
    // How often the media plays again after its end; -1 for ever, 0 once.
    void setRepeat(int count);
    int repeat() const { return m_repeat; }
    void setMute(bool mute);
    bool isMute() const { return m_mute; }
    // Pictures go here (null: nowhere). The sink may be destroyed first (MediaFrameSink's rule).
    void setFrameSink(MediaFrameSink* sink);
    // false: no clock and no sound; every picture goes to the sink as soon as it is decoded (tools and
    // benchmarks that want the decoding alone).
    void setPaced(bool paced);
    // FFmpeg's video decoding threads; 0 lets FFmpeg choose.
    void setVideoThreads(int threads);
    // What the wall clock reads (monotonic microseconds, called on the player's thread) from the next start
    // on; empty: a steady system timer. Tests hand in a time they move by hand.
    void setClockSource(std::function<qint64()> source);

signals:
    void loaded();
    void error(const Lyn::MediaError& error);
    void positionChanged(qint64 position);
    void stateChanged(Lyn::MediaPlayer::State state);
    void mediaStatusChanged(Lyn::MediaPlayer::MediaStatus status);
    void stopped();

private:
    void startCore(bool playAfterOpen);
    void onCoreOpened(quint64 generation, qint64 durationMs);
    void onCoreFailed(quint64 generation, const Lyn::MediaError& failure, Lyn::MediaPlayer::MediaStatus status);
    void onCoreState(quint64 generation, Lyn::MediaPlayer::State state);
    void onCorePosition(quint64 generation, qint64 ms);
    void onCoreStatus(quint64 generation, Lyn::MediaPlayer::MediaStatus status);
    void onCoreStopped(quint64 generation);
    void setStatus(MediaStatus status);

    QThread* m_thread;        // owned; runs m_core
    MediaPlayerCore* m_core;  // owned; lives on m_thread
    MediaSource m_source;
    MediaSource m_loadedSource;  // what the core has open without playing
    quint64 m_generation = 0;    // one per start of the core
    quint64 m_loadedGeneration = 0;
    bool m_running = false;
    bool m_paused = false;
    State m_state = State::Stopped;
    MediaStatus m_status = MediaStatus::NoMedia;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    qreal m_speed = 1.0;
    int m_interruptTimeoutMs = kDefaultInterruptTimeoutMs;
    bool m_interruptOnTimeout = true;
    bool m_keepLastFrame = false;
    int m_repeat = 0;
    bool m_mute = false;
    bool m_paced = true;
    int m_videoThreads = 0;
    std::function<qint64()> m_clockSource;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::MediaPlayer::State)
Q_DECLARE_METATYPE(Lyn::MediaPlayer::MediaStatus)
