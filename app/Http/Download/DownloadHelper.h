#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace Lyn {

class DownloadTask;

// One owner's handle on file downloads: starts them through the download manager, holds the tasks it
// started or joined, and reports each end once with the file path. Destroying the helper stops the
// downloads only it holds; one that another owner shares keeps running for that owner.
class DownloadHelper : public QObject {
    Q_OBJECT

public:
    explicit DownloadHelper(QObject* parent = nullptr);
    ~DownloadHelper() override;

    // false: a file already at the target path counts as downloaded.
    void setCoverExisted(bool bCover);
    bool coverExisted() const { return m_coverExisted; }

    void DownloadFile(const QString& url, const QString& filePath);
    void DownloadFile(QSharedPointer<DownloadTask> task);
    // Stops every download this helper holds alone; it lets go of shared ones and reports them stopped.
    void cancel();

    int taskCount() const { return m_tasks.size(); }

signals:
    void signal_downloadFileSucceed(QString file_path);
    void signal_downloadFileNetError(QString file_path, int code, const QString& msg);
    void signal_downloadFileStopped(QString file_path);
    void signal_downloadFileProgress(QString file_path, qint64 bytes_sent, qint64 bytes_total);

private slots:
    void slotDownloadSucceed(QString filePath);
    void slotDownloadFileNetError(QString filePath, int code, const QString& msg);
    void slotDownloadFileStopped(QString filePath);

private:
    // Holds the task (once) and connects it (once).
    void createTaskConnections(QSharedPointer<DownloadTask> task);
    void removeTask(DownloadTask* task);

    QList<QSharedPointer<DownloadTask>> m_tasks;
    bool m_coverExisted = true;
};

}  // namespace Lyn
