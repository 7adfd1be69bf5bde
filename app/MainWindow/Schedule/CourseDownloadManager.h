#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "public/PSingleton.h"

namespace Lyn {

class CourseDownloadTag;
class DownloadHelper;

// Fetches the pictures the course cards show (teacher photos): one download per local path however many
// cards ask for it, each announced through its tag. GUI thread only.
class CourseDownloadManager : public QObject, public PSingleton<CourseDownloadManager> {
    Q_OBJECT
    friend class PSingleton<CourseDownloadManager>;

public:
    // Null for an empty url; the running download's tag when the path is already being fetched.
    CourseDownloadTag* downloadFile(const QString& url, const QString& filePath);
    bool isNeedDownload(const QString& filePath) const { return !m_tags.contains(filePath); }

public slots:
    void slotDownloadNetError(const QString& file_path, int code, const QString& msg);
    void slotDownloadSucceed(const QString& file_path);
    // A stopped download ends as a failure, so the path can be fetched again.
    void slotDownloadStopped(const QString& file_path);

private:
    CourseDownloadManager();
    void finish(const QString& filePath, bool succeeded);

    QMap<QString, CourseDownloadTag*> m_tags;
    DownloadHelper* m_downloader;
};

}  // namespace Lyn
