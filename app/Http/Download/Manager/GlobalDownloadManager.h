#pragma once

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "Http/Download/Manager/DownloadTask.h"
#include "public/PSingleton.h"

namespace Lyn {

// The process-wide table of running downloads, keyed by local file path, so no two tasks write the
// same file at once. GUI thread only.
class GlobalDownloadManager : public QObject, public PSingleton<GlobalDownloadManager> {
    Q_OBJECT
    friend class PSingleton<GlobalDownloadManager>;

public:
    // A running task for filePath is returned as it is (url is then ignored).
    QSharedPointer<DownloadTask> download(const QString& url, const QString& filePath);
    bool download(QSharedPointer<DownloadTask> task);
    bool addDownloadTask(QSharedPointer<DownloadTask> task);
    QSharedPointer<DownloadTask> createDownloadTask(const QString& filePath, const QString& url);
    bool isRepeatTask(const QString& filePath) const { return m_tasks.contains(filePath); }
    QSharedPointer<DownloadTask> runningTask(const QString& filePath) const { return m_tasks.value(filePath); }
    void removeTask(const QString& filePath);
    // Downloads into the user's cache folder under the URL's file name; null for a URL without a
    // usable file name.
    QSharedPointer<DownloadTask> downloadToTempDir(const QString& url);

    // Tasks shared by the manager are deleted later, never inside their own signal.
    static QSharedPointer<DownloadTask> makeTask(const QString& filePath, const QString& url);

public slots:
    void slotTaskFinished(const QString& localPath);
    void slotTaskStopped(const QString& localPath);
    void slotTaskNetError(const QString& localPath, int code, const QString& msg);

private:
    GlobalDownloadManager() = default;
    void connectTask(DownloadTask* task);

    QHash<QString, QSharedPointer<DownloadTask>> m_tasks;
};

}  // namespace Lyn
