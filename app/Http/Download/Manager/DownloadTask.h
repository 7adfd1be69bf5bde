#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace Lyn {

class HttpProgressReply;

// One download of a URL into a local file. The data goes to "<path>.tmp" and replaces the file at
// the path only when the transfer ended well, so a failed or stopped re-download leaves the good file
// in place. A transfer that makes no progress for the inactivity interval fails. Each run ends in
// exactly one of finished, stopped or taskNetError. GUI thread only.
class DownloadTask : public QObject {
    Q_OBJECT

public:
    static constexpr int kInactivityTimeoutMs = 10000;
    // The code of taskNetError when the data could not be written or put in place (libcurl's write
    // error code, as the transfer codes are libcurl's).
    static constexpr int kWriteErrorCode = 23;
    // The code of taskNetError after the inactivity time-out (libcurl's time-out code).
    static constexpr int kInactivityErrorCode = 28;

    DownloadTask(const QString& localPath, const QString& url, QObject* parent = nullptr);
    ~DownloadTask() override;

    void run();
    // Asks the running transfer to stop; stopped() follows. Nothing happens without a transfer.
    void stopReply();
    QString getUrl() const;
    virtual QString getDownloadFilePath() const;
    QString getDownloadTmpPath() const;
    void handleNetError();

    void restartTimer();
    void close();
    // Replaces to with from in one step (same folder); false when it could not.
    static bool rename(const QString& from, const QString& to);

    bool isRunning() const { return m_running; }
    // Tests shorten the inactivity interval; the program keeps the default.
    void setInactivityInterval(int ms) { m_timer->setInterval(ms); }

    // Owners (download helpers) that hold this task; a helper stops a shared task only as its last owner.
    int attachHolder() { return ++m_holders; }
    int detachHolder() { return m_holders > 0 ? --m_holders : 0; }
    int holderCount() const { return m_holders; }

signals:
    void finished(const QString& filePath);
    void stopped(const QString& filePath);
    void progressChanged(const QString& filePath, qint64 cur, qint64 total);
    void taskNetError(const QString& filePath, int code, const QString& msg);

protected:
    virtual void preDownload();
    virtual void afterDownload();
    // Ends the run with a failure of the given code.
    void failWith(int code);
    // The file was moved after the transfer (a subclass renames it); later reports name the new path.
    void setDownloadFilePath(const QString& path) { m_localPath = path; }

private slots:
    void slotWriteLocalFile(const QByteArray& data);
    void slotProgressChanged();
    void slotProgressStopped();
    void slotFinished();
    void slotActiveTimeout();

private:
    // Lets go of the running reply: it is told to stop and deletes itself when the worker is done.
    void releaseReply();
    void destroy();

    QString m_url;
    QString m_localPath;
    std::unique_ptr<QFile> m_tmpFile;
    QPointer<HttpProgressReply> m_reply;
    std::unique_ptr<QTimer> m_timer;
    bool m_inactive = false;
    bool m_writeFailed = false;
    bool m_running = false;
    int m_holders = 0;
};

}  // namespace Lyn
