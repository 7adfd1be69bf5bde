/*
 * Drives one media player through its source, start, stall and end, and turns its millisecond
 * signals into whole-second ones. The kept position links the steps: it is set before a start or
 * by playback, survives a reload or a change of source, and is sought again once the player runs.
 * Two flags tell a real end from a passing stop: one marks a stall to be reloaded, the other a
 * switch from the stream to its downloaded copy. A stall is noted when the error arrives and acted
 * on when the player reports that it has stopped.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerEngine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/Log/SecretMasker.h"
#include "Common/core/PFileType.h"
#include "Common/core/PPathManager.h"
#include "Common/media/MediaGraphicsItemSink.h"
#include "Http/Download/DownloadHelper.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

// Paths and URLs pass through the secret masker before they are logged.
QString masked(const QString& text) { return RuvDebugString(Ruv::SecretMasker::mask(text)); }

bool isStreamUrl(const QString& path) {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The suffix of the file a path or URL names (a URL's query is no part of it).
QString suffixOf(const QString& path) {
    // A name such as "song.MP3?v=1.2" in a URL gives "mp3"; with the query left on, the suffix
    // would be "2".
    const QString name = path.contains(QLatin1String("://")) ? QUrl(path).path() : path;
    return QFileInfo(name).suffix().toLower();
}

}  // namespace

BoardPlayerEngine::BoardPlayerEngine(QObject* parent)
    : QObject(parent), m_player(new MediaPlayer(this)), m_downloader(new DownloadHelper(this)) {
    m_player->setInterruptTimeout(m_settings.interruptTimeoutMs);
    m_player->setInterruptOnTimeout(true);
    // The last picture stays when the media ends.
    m_player->setKeepLastFrame(true);
    connect(m_player, &MediaPlayer::loaded, this, &BoardPlayerEngine::onLoaded);
    connect(m_player, &MediaPlayer::error, this, &BoardPlayerEngine::onException);
    connect(m_player, &MediaPlayer::positionChanged, this, &BoardPlayerEngine::onPositionChanged);
    connect(m_player, &MediaPlayer::stateChanged, this, &BoardPlayerEngine::onPlayingStateChanged);
    connect(m_player, &MediaPlayer::stopped, this, &BoardPlayerEngine::onStoped);
    connect(m_downloader, &DownloadHelper::signal_downloadFileSucceed, this, &BoardPlayerEngine::onDownloadFileSucceed);
    connect(m_downloader, &DownloadHelper::signal_downloadFileProgress, this, &BoardPlayerEngine::onDownloadProgress);
    m_reloadTimer.setSingleShot(true);
    connect(&m_reloadTimer, &QTimer::timeout, this, &BoardPlayerEngine::reloadNow);
    m_captureTimer.setSingleShot(true);
    // Only setCapture() starts this timer, so ordinary playback is never stopped by it.
    connect(&m_captureTimer, &QTimer::timeout, this, [this] {
        RUV_LOG_WARNING(
            QStringLiteral("no cover within %1 ms, the capture's player stops").arg(m_settings.captureTimeoutMs));
        m_player->stop();
    });
}

BoardPlayerEngine::~BoardPlayerEngine() {
    m_reloadTimer.stop();
    m_captureTimer.stop();
    m_player->stop();
    m_downloader->cancel();
    // Left to the QObject parent, the player would be deleted only after this class's members were
    // gone.
    delete m_player;
}

void BoardPlayerEngine::setSettings(const Settings& timing) {
    m_settings = timing;
    // The player holds its own interrupt time, so a change is passed on; the other settings are
    // read from m_settings when they are needed.
    m_player->setInterruptTimeout(timing.interruptTimeoutMs);
}

void BoardPlayerEngine::setFile(const QString& path) {
    const QString suffix = suffixOf(path);
    if (audioSuffixSet.contains(suffix)) {
        // The name is a digest of the whole path, query included, so the same URL finds its copy
        // again while a different query makes a separate one.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(path.toLocal8Bit(), QCryptographicHash::Md5).toHex());
        m_filePath = PPathManager::getInstance()->joinUserCachePath(QString::fromLatin1(kMediaFolder),
                                                                    QStringLiteral("%1.%2").arg(digest, suffix));
        if (!m_filePath.isEmpty() && QFileInfo::exists(m_filePath)) {
            m_player->setSource(m_filePath);
            return;
        }
        // Only a stream is copied; anything else plays from where it is.
        if (!m_filePath.isEmpty() && isStreamUrl(path) && !m_cacheRefused) {
            // The download goes to a temporary name, because the existence test above would take a
            // half-written file under the final name for a complete copy. Playback starts on the
            // stream below without waiting for it.
            m_downloader->DownloadFile(path, m_filePath + QStringLiteral(".tmp"));
        }
    }
    RUV_LOG_INFO(QStringLiteral("file=%1").arg(masked(path)));
    m_player->setSource(path);
}

void BoardPlayerEngine::onDownloadProgress(const QString& file, qint64 received, qint64 total) {
    // Both numbers are checked, so a download that announces no size or too small a one is still
    // stopped by the bytes received. A copy of exactly the limit is kept.
    if (received <= m_settings.maxCacheBytes && total <= m_settings.maxCacheBytes) return;
    RUV_LOG_WARNING(QStringLiteral("audio copy over %1 bytes, not kept:received=%2,total=%3")
                        .arg(m_settings.maxCacheBytes)
                        .arg(received)
                        .arg(total));
    m_cacheRefused = true;
    // The download is cancelled before its file is removed, so that nothing is still writing to
    // it. The player's source is not touched, and the flag keeps a later setFile() from starting
    // the download again.
    m_downloader->cancel();
    QFile::remove(file);
}

void BoardPlayerEngine::onDownloadFileSucceed(QString file_path) {
    // The finished file is measured on disk as well, and one over the limit takes the same path as
    // an oversized download.
    if (QFileInfo(file_path).size() > m_settings.maxCacheBytes) {
        onDownloadProgress(file_path, QFileInfo(file_path).size(), 0);
        return;
    }
    // Set before the source changes, so that a stop caused by the change neither emits finished()
    // nor resets the position. The next Playing state clears it.
    m_switching = true;
    // A copy left by an earlier engine of the same URL gives way to this one.
    if (QFileInfo::exists(m_filePath)) QFile::remove(m_filePath);
    // QFile::rename() does not overwrite, hence the removal above. If it fails, the player takes
    // the temporary file instead.
    const bool ret = QFile::rename(file_path, m_filePath);
    RUV_LOG_INFO(QStringLiteral("rename file") + QStringLiteral(":") +
                 QStringLiteral("ret=%1").arg(RuvDebugString(ret)) + QStringLiteral(",") +
                 QStringLiteral("file_path=%1").arg(RuvDebugString(file_path)) + QStringLiteral(",") +
                 QStringLiteral("m_filePath=%1").arg(RuvDebugString(m_filePath)));
    m_player->setSource(ret ? m_filePath : file_path);
    if (m_player->state() == MediaPlayer::State::Playing) {
        RUV_LOG_INFO(QStringLiteral("onDownloadFileSucceed play") + QStringLiteral(":") +
                     QStringLiteral("m_id=%1").arg(RuvDebugString(m_id)));
        // The copy goes on from where the stream is, not from its beginning.
        const qint64 at = m_player->position();
        m_player->play();
        m_player->seek(at);
    }
}

void BoardPlayerEngine::play() {
    // A waiting reload is dropped first, or its timer would start the player a second time.
    cancelReload();
    // A paused player still counts as running, so it is only resumed and keeps its place.
    if (m_player->isRunning()) {
        m_player->pause(false);
        return;
    }
    PCourseManager* course = PCourseManager::getInstance();
    if (course->isReplay()) m_player->setSpeed(course->getCurrentReplaySpeed());
    startPlayer();
}

void BoardPlayerEngine::startPlayer() {
    m_player->play();
    // A position set before (or kept over a reload) is where the sound starts, not the beginning.
    if (m_pos > 0) m_player->seek(static_cast<qint64>(m_pos) * 1000);
}

void BoardPlayerEngine::pause() {
    RUV_LOG_FUNC();
    // A reload still waiting for its turn is dropped: the media was paused meanwhile.
    if (m_reloadWaiting) {
        cancelReload();
        return;
    }
    m_player->pause(true);
}

// A running player seeks at once, and m_pos follows through onPositionChanged(). Otherwise the
// position is only stored, for startPlayer() to apply.
void BoardPlayerEngine::setPos(int seconds) {
    if (m_player->isRunning()) {
        m_player->seek(static_cast<qint64>(seconds) * 1000);
    } else {
        m_pos = seconds;
    }
}

void BoardPlayerEngine::setSpeed(qreal speed) {
    RUV_LOG_INFO(QStringLiteral("speed=%1").arg(RuvDebugString(speed)));
    m_player->setSpeed(speed);
}

bool BoardPlayerEngine::isPlaying() const { return m_player->isRunning() && !m_player->isPaused(); }

bool BoardPlayerEngine::isRunning() const { return m_player->isRunning(); }

void BoardPlayerEngine::setCapture(BoardPlayerCapture* capture) {
    if (!capture) return;
    m_player->setMute(true);
    m_player->setFrameSink(capture);
    // A capture needs one picture: its player stops once the cover is saved, or after the time-out.
    connect(capture, &BoardPlayerCapture::finished, this, [this] {
        m_captureTimer.stop();
        m_player->stop();
    });
    m_captureTimer.start(m_settings.captureTimeoutMs);
}

void BoardPlayerEngine::setRenderer(BoardPlayerRenderer* renderer) {
    if (!renderer) return;
    m_player->setFrameSink(renderer->getRenderer());
}

// The kept position is rounded down, so 3999 ms is second 3.
void BoardPlayerEngine::onPositionChanged(qint64 position) {
    m_pos = static_cast<int>(position / 1000);
    // Playback has gone well past the furthest stall: later stalls count from the start again.
    if (m_reloads > 0 && position > m_stallPositionMs + kReloadResetMs) m_reloads = 0;
    emit posChanged(m_pos);
    // Each position report checks who holds the playing id, so an engine that has lost it pauses
    // at its next report.
    if (m_id != m_playingId) pause();
}

void BoardPlayerEngine::onLoaded() {
    RUV_LOG_FUNC();
    emit timeChanged(static_cast<int>(std::floor(m_player->duration() / 1000.0)));
}

void BoardPlayerEngine::onPlayingStateChanged(MediaPlayer::State state) {
    RUV_LOG_INFO(QStringLiteral("state=%1").arg(RuvDebugString(state)));
    switch (state) {
        case MediaPlayer::State::Stopped:
            // A stop that leads to a reload or belongs to a source change is not the end of the
            // media.
            if (!m_reloadOnStop && !m_switching) emit finished();
            break;
        case MediaPlayer::State::Playing:
            // Catches a player that begins somewhere other than the kept second. Whole seconds are
            // compared, so a difference within the same second causes no seek.
            if (m_pos > 0 && m_player->position() / 1000 != m_pos && m_player->isRunning()) {
                m_player->seek(static_cast<qint64>(m_pos) * 1000);
            }
            m_switching = false;
            break;
        case MediaPlayer::State::Paused:
            break;
    }
}

// With the default delays the first stall reads index 0 and waits 1000 ms, and the fifth waits
// 16000 ms. A sixth without enough progress in between finds the count at 5, the size of the list,
// and gives up. The early return for a reload skips the reset of m_pos, which the restart needs.
void BoardPlayerEngine::onStoped() {
    if (m_reloadOnStop) {
        if (m_reloads < m_settings.reloadDelaysMs.size()) {
            const int delay = m_settings.reloadDelaysMs.at(m_reloads++);
            RUV_LOG_INFO(
                QStringLiteral("stalled, reloaded in %1 ms:reload=%2,m_id=%3").arg(delay).arg(m_reloads).arg(m_id));
            scheduleReload(delay);
            return;
        }
        // A stream that stalls every time stays stopped; the media shows as ended, so it can be played anew.
        RUV_LOG_WARNING(QStringLiteral("stalled %1 times, stays stopped:m_id=%2,file=%3")
                            .arg(m_reloads)
                            .arg(m_id)
                            .arg(masked(m_player->file())));
        m_reloadOnStop = false;
        m_reloads = 0;
        m_stallPositionMs = 0;
        emit finished();
        return;
    }
    if (!m_switching) m_pos = 0;
}

void BoardPlayerEngine::scheduleReload(int delayMs) {
    // The flag is set before the wait function is called, since that function may call reloadNow()
    // directly, which does nothing without it.
    m_reloadWaiting = true;
    if (m_reloadWait) {
        m_reloadWait(delayMs);
    } else {
        m_reloadTimer.start(delayMs);
    }
}

void BoardPlayerEngine::reloadNow() {
    if (!m_reloadWaiting) return;
    m_reloadWaiting = false;
    m_reloadTimer.stop();
    // Cleared before the restart, so that a later ordinary end is reported as finished and not
    // taken for another stall.
    m_reloadOnStop = false;
    startPlayer();
}

// The reload count is kept, so starting by hand during a wait does not renew the number of
// attempts.
void BoardPlayerEngine::cancelReload() {
    if (!m_reloadWaiting) return;
    m_reloadWaiting = false;
    m_reloadTimer.stop();
    m_reloadOnStop = false;
}

void BoardPlayerEngine::onException(const MediaError& error) {
    RUV_LOG_WARNING(QStringLiteral("error.error()=%1").arg(RuvDebugString(static_cast<int>(error.error()))) +
                    QStringLiteral(",") + QStringLiteral("error.string()=%1").arg(RuvDebugString(error.string())));
    // Only a stall leads to a reload; other errors are just logged here. The maximum is kept so
    // that a stall after seeking back does not lower the mark playback has to pass.
    if (m_player->mediaStatus() == MediaPlayer::MediaStatus::Stalled) {
        m_reloadOnStop = true;
        m_stallPositionMs = std::max(m_stallPositionMs, m_player->position());
    }
}

}  // namespace Lyn
