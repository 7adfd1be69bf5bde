/*
 * Keeps one tag for each local path being fetched and passes the helper's outcome on to it.
 * downloadFile enters the tag and starts the transfer; all three slots end in finish, which
 * removes the tag, emits its signal and has it deleted. The path is the only key, so the helper
 * must report the same string it was given.
 */
#include "MainWindow/Schedule/CourseDownloadManager.h"

#include "Common/Log/RuvLog.h"
#include "Http/Download/DownloadHelper.h"
#include "MainWindow/Schedule/CourseDownloadTag.h"

namespace Lyn {

CourseDownloadManager::CourseDownloadManager() : m_downloader(new DownloadHelper(this)) {
    connect(m_downloader, &DownloadHelper::signal_downloadFileNetError, this,
            &CourseDownloadManager::slotDownloadNetError);
    connect(m_downloader, &DownloadHelper::signal_downloadFileSucceed, this,
            &CourseDownloadManager::slotDownloadSucceed);
    connect(m_downloader, &DownloadHelper::signal_downloadFileStopped, this,
            &CourseDownloadManager::slotDownloadStopped);
}

CourseDownloadTag* CourseDownloadManager::downloadFile(const QString& url, const QString& filePath) {
    if (url.isEmpty()) return nullptr;
    // The url is not compared: the path alone decides.
    if (CourseDownloadTag* running = m_tags.value(filePath)) return running;
    auto* tag = new CourseDownloadTag(url, filePath, this);
    // Into the table first: a download that fails at once reports before DownloadFile returns.
    m_tags.insert(filePath, tag);
    m_downloader->DownloadFile(url, filePath);
    return tag;
}

void CourseDownloadManager::slotDownloadNetError(const QString& file_path, int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("code=%1,msg=%2").arg(code).arg(msg));
    finish(file_path, false);
}

void CourseDownloadManager::slotDownloadSucceed(const QString& file_path) { finish(file_path, true); }

void CourseDownloadManager::slotDownloadStopped(const QString& file_path) { finish(file_path, false); }

void CourseDownloadManager::finish(const QString& filePath, bool succeeded) {
    // Taken out before the signal, so a receiver may request the same path again at once; a second
    // report finds no tag and is ignored.
    CourseDownloadTag* tag = m_tags.take(filePath);
    if (!tag) return;
    tag->setFilePath(filePath);
    if (succeeded) {
        emit tag->downloadFinished();
    } else {
        emit tag->downloadNetError();
    }
    // Not deleted directly, since a receiver's code may still be using the tag.
    tag->deleteLater();
}

}  // namespace Lyn
