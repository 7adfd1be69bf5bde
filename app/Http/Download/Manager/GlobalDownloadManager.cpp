#include "Http/Download/Manager/GlobalDownloadManager.h"

#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

QSharedPointer<DownloadTask> GlobalDownloadManager::makeTask(const QString& filePath, const QString& url) {
    return QSharedPointer<DownloadTask>(new DownloadTask(filePath, url), &QObject::deleteLater);
}

void GlobalDownloadManager::connectTask(DownloadTask* task) {
    connect(task, &DownloadTask::finished, this, &GlobalDownloadManager::slotTaskFinished, Qt::UniqueConnection);
    connect(task, &DownloadTask::stopped, this, &GlobalDownloadManager::slotTaskStopped, Qt::UniqueConnection);
    connect(task, &DownloadTask::taskNetError, this, &GlobalDownloadManager::slotTaskNetError, Qt::UniqueConnection);
}

QSharedPointer<DownloadTask> GlobalDownloadManager::download(const QString& url, const QString& filePath) {
    RUV_LOG_INFO(QStringLiteral("downloadUrl=%1").arg(RuvDebugString(HttpUtil::maskLogText(url))) +
                 QStringLiteral(",") + QStringLiteral("filePath=%1").arg(RuvDebugString(filePath)));
    if (m_tasks.contains(filePath)) {
        RUV_LOG_INFO(QStringLiteral("Download File Repeated :") + filePath);
        return m_tasks.value(filePath);
    }
    QSharedPointer<DownloadTask> task = createDownloadTask(filePath, url);
    task->run();
    return task;
}

QSharedPointer<DownloadTask> GlobalDownloadManager::createDownloadTask(const QString& filePath, const QString& url) {
    QSharedPointer<DownloadTask> task = makeTask(filePath, url);
    connectTask(task.data());
    m_tasks.insert(filePath, task);
    return task;
}

bool GlobalDownloadManager::addDownloadTask(QSharedPointer<DownloadTask> task) {
    if (!task) return false;
    const QString path = task->getDownloadFilePath();
    if (m_tasks.contains(path)) {
        RUV_LOG_INFO(QStringLiteral("Download File Repeated :") +
                     QStringLiteral("localPath=%1").arg(RuvDebugString(path)));
        return false;
    }
    connectTask(task.data());
    m_tasks.insert(path, task);
    return true;
}

bool GlobalDownloadManager::download(QSharedPointer<DownloadTask> task) {
    if (!addDownloadTask(task)) return false;
    task->run();
    RUV_LOG_INFO(QStringLiteral("DownloadFile:") + QStringLiteral("task->getUrl()=%1")
                                                       .arg(RuvDebugString(HttpUtil::maskLogText(task->getUrl()))) +
                 QStringLiteral(",") +
                 QStringLiteral("task->getDownloadFilePath()=%1").arg(RuvDebugString(task->getDownloadFilePath())));
    return true;
}

void GlobalDownloadManager::removeTask(const QString& filePath) {
    auto it = m_tasks.find(filePath);
    if (it == m_tasks.end()) {
        // The task may have moved its file while it ran: find it as the sender.
        QObject* from = sender();
        for (it = m_tasks.begin(); it != m_tasks.end(); ++it) {
            if (it.value().data() == from) break;
        }
    }
    if (it != m_tasks.end()) m_tasks.erase(it);
}

QSharedPointer<DownloadTask> GlobalDownloadManager::downloadToTempDir(const QString& url) {
    const QString fileName = QUrl(url).fileName(QUrl::FullyDecoded);
    if (!FileUtility::IsSafeFileName(fileName)) return {};
    return download(url, PPathManager::getInstance()->joinUserCachePath(fileName));
}

void GlobalDownloadManager::slotTaskFinished(const QString& localPath) { removeTask(localPath); }

void GlobalDownloadManager::slotTaskStopped(const QString& localPath) { removeTask(localPath); }

void GlobalDownloadManager::slotTaskNetError(const QString& localPath, int, const QString&) { removeTask(localPath); }

}  // namespace Lyn
