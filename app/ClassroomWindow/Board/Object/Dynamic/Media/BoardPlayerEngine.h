#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>

#include "Common/media/MediaError.h"
#include "Common/media/MediaPlayer.h"

namespace Lyn {

class BoardPlayerCapture;
class BoardPlayerRenderer;
class DownloadHelper;

// Plays the media of one media id of a board: a video streams from its URL; an audio file streams while a
// copy downloads into the user's cache folder "media", and then plays from the copy (also in later runs).
// Keeps the position in whole seconds, reports position, duration and the end, reloads a stalled stream
// (a bounded number of times, with growing delays), pauses itself once another media id has taken over,
// and follows the replay speed. GUI thread.
class BoardPlayerEngine : public QObject {
    Q_OBJECT

public:
    // Largest audio copy kept in the cache (512 MiB).
    static constexpr qint64 kMaxAudioCacheBytes = 512LL * 1024 * 1024;
    // The times and the limit the engine works with; the defaults are the program's, tests shrink them.
    struct Settings {
        // A network read without an answer this long counts as a stall.
        int interruptTimeoutMs = 2000;
        // The waits before each reload of a stalled stream; after the last one it stays stopped.
        QVector<int> reloadDelaysMs{1000, 2000, 4000, 8000, 16000};
        // A cover capture stops its player after this long without a cover.
        int captureTimeoutMs = 10000;
        // Largest audio copy kept in the cache: past it the download stops and playback stays on the stream.
        qint64 maxCacheBytes = kMaxAudioCacheBytes;
    };
    // Playback this far past the furthest stall makes later stalls count from the first reload again.
    static constexpr qint64 kReloadResetMs = 5000;
    // The cache folder of the audio copies, in the user's cache folder.
    static constexpr const char* kMediaFolder = "media";

    explicit BoardPlayerEngine(QObject* parent = nullptr);
    ~BoardPlayerEngine() override;

    void setSettings(const Settings& timing);
    const Settings& settings() const { return m_settings; }
    // Who waits before a reload of a stalled stream. Without one (the program) the engine's own timer
    // waits the delay; a test hands in a function that is told each delay and ends the wait itself with
    // reloadNow(), so the delays are checked without living through them.
    void setReloadWait(std::function<void(int delayMs)> wait) { m_reloadWait = std::move(wait); }
    // Ends the wait before a reload now, if one is running: the stalled stream is loaded again.
    void reloadNow();

    void setId(int id) { m_id = id; }
    int getId() const { return m_id; }
    void setPlayingId(int id) { m_playingId = id; }
    int playingId() const { return m_playingId; }

    void setFile(const QString& path);
    void play();
    void pause();
    void setPos(int seconds);
    void setSpeed(qreal speed);
    bool isPlaying() const;
    bool isRunning() const;
    void setCapture(BoardPlayerCapture* capture);
    void setRenderer(BoardPlayerRenderer* renderer);

    int pos() const { return m_pos; }
    // The cache path of the audio copy (empty for media that only stream).
    QString filePath() const { return m_filePath; }
    MediaPlayer* player() const { return m_player; }

signals:
    void finished();
    void posChanged(int pos);
    void timeChanged(int time);

public slots:
    void onLoaded();
    void onException(const Lyn::MediaError& error);
    void onPositionChanged(qint64 position);
    void onPlayingStateChanged(Lyn::MediaPlayer::State state);
    void onStoped();
    void onDownloadFileSucceed(QString file_path);

private:
    void onDownloadProgress(const QString& file, qint64 received, qint64 total);
    void scheduleReload(int delayMs);
    // play(), then on from the position kept (set before, or where a stalled stream stopped).
    void startPlayer();
    void cancelReload();

    bool m_switching = false;
    bool m_reloadOnStop = false;
    int m_id = 0;
    int m_playingId = 0;
    int m_pos = 0;
    MediaPlayer* m_player;         // child
    DownloadHelper* m_downloader;  // child
    QString m_filePath;

    Settings m_settings;
    int m_reloads = 0;             // reloads since playback last went well past the furthest stall
    qint64 m_stallPositionMs = 0;  // the furthest position a stall happened at
    bool m_reloadWaiting = false;  // a reload waits for its delay to pass
    std::function<void(int)> m_reloadWait;
    QTimer m_reloadTimer;
    QTimer m_captureTimer;
    bool m_cacheRefused = false;  // the copy outgrew maxCacheBytes in this engine
};

}  // namespace Lyn
