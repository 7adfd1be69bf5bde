/*
 * Turns a picture address into a file on disk. An address starting with "http" gets a download
 * helper whose signals come out as loadedOk, loadedError and loadedProgress; anything else is kept
 * as a local path. The cache file is derived from m_url, so the existence check, the download and
 * the copy made after an upload all meet at the same file.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"

#include <QCryptographicHash>
#include <QFile>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

BoardPictureLoader::BoardPictureLoader(const QString& path, QObject* parent) : QObject(parent) {
    if (path.startsWith(QLatin1String("http"))) {
        m_url = QUrl(path);
    } else {
        m_localPath = path;
    }
    if (m_url.isValid()) {
        m_downloadHelper = new DownloadHelper(this);
        connect(m_downloadHelper, &DownloadHelper::signal_downloadFileSucceed, this, &BoardPictureLoader::onDownloadOk);
        connect(m_downloadHelper, &DownloadHelper::signal_downloadFileNetError, this,
                &BoardPictureLoader::onDownloadError);
        connect(m_downloadHelper, &DownloadHelper::signal_downloadFileProgress, this,
                &BoardPictureLoader::onDownloadProgress);
    }
}

QString BoardPictureLoader::cacheFilePathOf(const QUrl& url) {
    const QString text = url.toString();
    const QString name = url.fileName(QUrl::FullyDecoded);
    const QString key = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    // Only the last dot counts: "a.b.png" adds ".png" to the key, and a name without a dot is
    // added whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return PPathManager::getInstance()->joinUserCachePath(key + (dot >= 0 ? name.mid(dot) : name));
}

QString BoardPictureLoader::getCacheFilePath() const { return cacheFilePathOf(m_url); }

bool BoardPictureLoader::existsCache() const { return QFile::exists(getCacheFilePath()); }

bool BoardPictureLoader::loadFromCloud() {
    if (m_downloadHelper) m_downloadHelper->DownloadFile(m_url.toString(), getCacheFilePath());
    // True says nothing about the outcome, which arrives through the signals.
    return true;
}

bool BoardPictureLoader::loadFromLocal(const QString& cloudPath) {
    // Set before getCacheFilePath(), which derives the target from it.
    m_url = QUrl(cloudPath);
    if (!QFile::exists(m_localPath)) return false;
    const QString cache = getCacheFilePath();
    // QFile::copy does not overwrite, so an older cache file has to go first.
    if (QFile::exists(cache)) QFile::remove(cache);
    return QFile::copy(m_localPath, cache);
}

void BoardPictureLoader::onDownloadOk(const QString&) { emit loadedOk(); }

void BoardPictureLoader::onDownloadError(const QString& file, int code, const QString& message) {
    emit loadedError();
    RUV_LOG_DEBUG(QStringLiteral("[Board] Download Picture Error! (File=%1 Code=%2 Message=%3)")
                      .arg(file)
                      .arg(code)
                      .arg(message));
}

void BoardPictureLoader::onDownloadProgress(const QString& file, qint64 sentBytes, qint64 totalBytes) {
    // Once refused, later progress reports must not cancel or emit loadedError again.
    if (m_refused) return;
    // Either number is enough: a large announced total stops the download early, and the received
    // count catches a total that was not announced. Exactly 64 MiB still passes.
    if (sentBytes > kMaxDownloadBytes || totalBytes > kMaxDownloadBytes) {
        m_refused = true;
        RUV_LOG_WARNING(QStringLiteral("picture download over %1 bytes stopped").arg(kMaxDownloadBytes) +
                        QStringLiteral(":") + QStringLiteral("file=%1").arg(RuvDebugString(file)) +
                        QStringLiteral(",") + QStringLiteral("total=%1").arg(totalBytes));
        m_downloadHelper->cancel();
        QFile::remove(file);
        emit loadedError();
        return;
    }
    // Avoids dividing by zero. The percentage is cut, not rounded: 2 of 3 bytes gives 66.
    if (totalBytes == 0) return;
    emit loadedProgress(static_cast<int>(static_cast<double>(sentBytes) * 100.0 / static_cast<double>(totalBytes)));
}

}  // namespace Lyn
