#pragma once

#include <QSet>
#include <QString>

#include "Http/Download/Manager/DownloadTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"

namespace Lyn {

// The download of one plain courseware cache entry to its entry path. Its owners keep it in shared
// pointers (it has no Qt parent), order it by its time key and count who references it. GUI thread only.
class CourseCacheTask : public DownloadTask {
    Q_OBJECT

public:
    explicit CourseCacheTask(const CoursewareCacheNecessaryInfo& info, QObject* parent = nullptr);

    // What owners call once the task is in the global download manager's table: the download (run()),
    // or whatever the entry's state on disk asks for first (a zip entry, CourseCompressedCacheTask).
    virtual void start();

    void addRef(const QString& key);
    void removeRef(const QString& key);
    int refCount() const;
    void setTimeKey(qint64 key);
    qint64 timeKey() const;
    void setRenameWithLocalFileMd5();
    bool isCached() const;
    const CoursewareCacheNecessaryInfo& info() const { return m_info; }
    // With the rename flag: moves the finished file to its path followed by its content MD5 and takes
    // that as the task's path. False when the move failed (the file stays where it was).
    bool maybeRenameWithMd5();

protected:
    void afterDownload() override;

    CoursewareCacheNecessaryInfo m_info;

private:
    qint64 m_timeKey = 0;
    QSet<QString> m_refs;
    bool m_renameWithMd5 = false;
};

}  // namespace Lyn
