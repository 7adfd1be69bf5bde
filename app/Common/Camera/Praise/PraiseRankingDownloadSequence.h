#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace Lyn {

class DownloadTask;

// Downloads the ranking's avatar pictures into the user's cache, one at a time, in the order they were
// added. A picture already in the cache (from this class or an earlier one) costs no download; a failed
// download is logged and the next address follows. GUI thread only.
class PraiseRankingDownloadSequence : public QObject {
    Q_OBJECT
public:
    explicit PraiseRankingDownloadSequence(QObject* parent = nullptr);
    ~PraiseRankingDownloadSequence() override;

    void addDownloadUrls(const QList<QString>& urls);
    void downloadOne();
    // The cache file of an avatar address: named by a digest of the whole address with a picture
    // suffix, so no address can leave the cache folder or take another member's file. Empty when the
    // address is not an http(s) address or the cache folder cannot be made.
    static QString cachePathOf(const QString& url);

    QList<QString> pendingUrls() const { return m_urls; }
    bool isDownloading() const { return !m_task.isNull(); }

public slots:
    void onTaskFinsihed(QString filePath);

signals:
    void taskFinished(QString filePath);

private:
    void onTaskFailed(const QString& filePath);
    void releaseTask();

    QList<QString> m_urls;
    QSharedPointer<DownloadTask> m_task;
};

}  // namespace Lyn
