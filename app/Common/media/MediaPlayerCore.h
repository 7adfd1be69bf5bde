#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <atomic>
#include <deque>
#include <memory>

#include "Common/media/MediaAudioDecoder.h"
#include "Common/media/MediaClock.h"
#include "Common/media/MediaError.h"
#include "Common/media/MediaFrameSink.h"
#include "Common/media/MediaPlayer.h"
#include "Common/media/MediaSource.h"
#include "Common/media/MediaTempo.h"
#include "Common/media/MediaVideoDecoder.h"

class QTimer;

namespace Lyn {

class MediaAudioOutput;
class MediaDemuxer;

// The working half of a MediaPlayer, on the player's thread: decodes what the demuxer read, hands the
// sound to the output, shows each picture when the clock reaches it, and reports to the player through
// queued signals stamped with the generation (one per start) they belong to. Its slots are invoked
// through queued calls from the player; nothing here is touched from another thread.
class MediaPlayerCore : public QObject {
    Q_OBJECT

public:
    struct Settings {
        MediaSource source;
        int interruptTimeoutMs = MediaPlayer::kDefaultInterruptTimeoutMs;
        bool interruptOnTimeout = true;
        bool keepLastFrame = false;
        int repeat = 0;
        bool mute = false;
        double speed = 1.0;
        bool paced = true;
        int videoThreads = 0;
        MediaClock::TimeSource clockSource;  // empty: the wall clock's own timer
    };

    // Decoded pictures held ahead of the clock.
    static constexpr int kMaxQueuedFrames = 3;
    // Sound decoded ahead of the output.
    static constexpr int kAudioAheadMs = 300;
    // Sound gathered before the output starts (start latency against a first under-run).
    static constexpr int kAudioStartMs = 40;
    // Longest wait between two looks at the queues and the clock.
    static constexpr int kPumpIntervalMs = 10;
    // A picture this close to its time is shown now.
    static constexpr int kFrameEarlyUs = 4000;
    // Work done in one turn of the thread's event loop before it looks at its events again.
    static constexpr int kPumpBudgetMs = 20;

    explicit MediaPlayerCore(QObject* parent = nullptr);
    ~MediaPlayerCore() override;

    void start(quint64 generation, const Settings& settings, bool playAfterOpen);
    void play(quint64 generation);
    void pause(bool paused);
    void seek(qint64 ms);
    void stop();
    void setSpeed(double speed);
    void setMute(bool mute);
    void setRepeat(int count);
    void setKeepLastFrame(bool keep);
    void setSink(std::shared_ptr<MediaFrameSink::Link> sink);
    void shutdown();

signals:
    void opened(quint64 generation, qint64 durationMs);
    void failed(quint64 generation, const Lyn::MediaError& error, Lyn::MediaPlayer::MediaStatus status);
    void stateReported(quint64 generation, Lyn::MediaPlayer::State state);
    void positionReported(quint64 generation, qint64 ms);
    void statusReported(quint64 generation, Lyn::MediaPlayer::MediaStatus status);
    void stoppedReported(quint64 generation);

private:
    struct Frame {
        QImage picture;
        qint64 us = 0;
    };

    void onOpened(quint64 generation, const MediaError& error);
    void postPump();
    void pump();
    void fail(const MediaError& error, MediaPlayer::MediaStatus status);
    void finish(bool atEnd);
    void closeSession();
    bool decodeAudio(const QElapsedTimer& budget);
    bool decodeVideo(const QElapsedTimer& budget);
    void pushAudio(const QByteArray& samples);
    void tryStartOutput();
    void presentFrames();
    void deliver(const Frame& frame);
    void reportPosition(bool force);
    bool checkEnd();
    void restartAt(qint64 ms);
    qint64 clockUs();
    void reportState(MediaPlayer::State state);
    void schedule(int ms);
    void ensureOutput();
    void resetSession();

    Settings m_settings;
    quint64 m_generation = 0;
    std::unique_ptr<MediaDemuxer> m_demuxer;
    MediaAudioDecoder m_audioDecoder;
    MediaVideoDecoder m_videoDecoder;
    MediaTempo m_tempo;
    MediaAudioOutput* m_output = nullptr;  // child; made on first use, kept for later sessions
    bool m_outputTried = false;
    bool m_outputFailedLogged = false;
    MediaClock m_wallClock;
    QTimer* m_pumpTimer;
    std::atomic<bool> m_pumpPosted{false};
    std::shared_ptr<MediaFrameSink::Link> m_sink;

    // One session: from start() to the stop.
    bool m_active = false;  // a source is opening or open
    bool m_open = false;    // opened and decoders ready
    bool m_playRequested = false;
    bool m_started = false;  // the clock runs (output started or wall clock started)
    bool m_playingReported = false;
    bool m_paused = false;
    bool m_useOutput = false;  // this session's sound goes to m_output
    bool m_audioEnded = false;
    bool m_videoEnded = false;
    bool m_wallAfterAudio = false;  // the sound ended first; the wall clock carries on
    int m_repeatsDone = 0;
    bool m_producedSinceRestart = false;
    bool m_everProduced = false;  // a sample or a picture came out in this session
    qint64 m_audioSeekUs = -1;    // samples before it are dropped (after a seek)
    qint64 m_videoSeekUs = -1;    // pictures that end before it are dropped
    qint64 m_audioNextUs = -1;    // media time of the next sample to queue
    qint64 m_startUs = 0;         // media time playback starts from
    qint64 m_openSeekMs = -1;     // a seek asked for while the source was still opening
    qint64 m_lastClockUs = 0;
    qint64 m_frameDurationUs = 40000;
    qint64 m_lastShownUs = -1;
    qint64 m_lastDecodedUs = -1;
    MediaPlayer::State m_lastState = MediaPlayer::State::Stopped;
    std::deque<Frame> m_frames;
    QElapsedTimer m_positionTimer;
    qint64 m_lastReportedMs = -1;
};

}  // namespace Lyn
