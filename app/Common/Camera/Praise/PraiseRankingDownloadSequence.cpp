/*
 * Works through a queue of picture addresses with at most one download in m_task. downloadOne
 * takes addresses until a task starts or the queue is empty, and the task's finished, error and
 * stopped signals release it and call downloadOne again. taskFinished reports cached and
 * downloaded files alike.
 */
#include "Common/Camera/Praise/PraiseRankingDownloadSequence.h"

#include <QFile>
#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Http/Download/Manager/DownloadTask.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"

namespace Lyn {

PraiseRankingDownloadSequence::PraiseRankingDownloadSequence(QObject* parent) : QObject(parent) {}

PraiseRankingDownloadSequence::~PraiseRankingDownloadSequence() { releaseTask(); }

QString PraiseRankingDownloadSequence::cachePathOf(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A relative address such as "avatars/a.png" has no scheme or host and gives an empty path,
    // which downloadOne skips.
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return PPathManager::getInstance()->joinUserCachePath(FileUtility::PictureCacheFileName(url));
}

void PraiseRankingDownloadSequence::addDownloadUrls(const QList<QString>& urls) {
    RUV_LOG_INFO(Ruv::logPiece("urls", urls));
    m_urls.append(urls);
    // With a task running the addresses just wait; the end of that task continues the queue.
    if (!m_task) downloadOne();
}

void PraiseRankingDownloadSequence::downloadOne() {
    // A loop rather than a call per cached file, so a long list of cached pictures cannot nest deeply.
    while (!m_task && !m_urls.isEmpty()) {
        // Removed before it is tried, so a failing address is not retried and cannot block those
        // behind it.
        const QString url = m_urls.takeFirst();
        const QString localPath = cachePathOf(url);
        RUV_LOG_INFO(Ruv::logPiece("fileName", localPath.section(QLatin1Char('/'), -1)));
        if (localPath.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("avatar address skipped") + QLatin1Char(':') + Ruv::logPiece("url", url));
            continue;
        }
        if (QFile::exists(localPath)) {
            // Emitted synchronously, possibly still inside addDownloadUrls, so receivers have to
            // be connected before addresses are added.
            emit taskFinished(localPath);
            continue;
        }
        m_task = GlobalDownloadManager::getInstance()->download(url, localPath);
        if (!m_task) {
            RUV_LOG_WARNING(QStringLiteral("avatar download not started") + QLatin1Char(':') + Ruv::logPiece("url", url));
            continue;
        }
        connect(m_task.data(), &DownloadTask::finished, this, &PraiseRankingDownloadSequence::onTaskFinsihed,
                Qt::UniqueConnection);
        // A failed or stopped task never finishes: without these the sequence would stop for good.
        connect(m_task.data(), &DownloadTask::taskNetError, this,
                [this](const QString& filePath, int code, const QString& msg) {
                    RUV_LOG_WARNING(QStringLiteral("avatar download failed") + QLatin1Char(':') +
                                    Ruv::logPiece("code", code) + QLatin1Char(',') + Ruv::logPiece("msg", msg));
                    onTaskFailed(filePath);
                });
        connect(m_task.data(), &DownloadTask::stopped, this, &PraiseRankingDownloadSequence::onTaskFailed);
    }
}

void PraiseRankingDownloadSequence::onTaskFinsihed(QString filePath) {
    // m_task is still set during this signal, so a receiver that adds addresses only queues them,
    // and the downloadOne below picks them up.
    emit taskFinished(filePath);
    releaseTask();
    downloadOne();
}

// Receivers get no signal for a failed picture; the queue simply moves on.
void PraiseRankingDownloadSequence::onTaskFailed(const QString& filePath) {
    Q_UNUSED(filePath)
    releaseTask();
    downloadOne();
}

void PraiseRankingDownloadSequence::releaseTask() {
    // Someone else may still hold the task. Disconnecting keeps a later signal from it, such as
    // stopped after an error, from releasing the next task and advancing the queue twice.
    if (m_task) disconnect(m_task.data(), nullptr, this, nullptr);
    m_task.clear();
}

}  // namespace Lyn
