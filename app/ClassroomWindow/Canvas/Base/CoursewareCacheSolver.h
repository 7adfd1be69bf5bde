#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "MainWindow/Schedule/Cache/CourseCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"

namespace Lyn {

struct FetchCoursewareMd5Response;

// Gets one courseware view its file: picks the record's URL for its kind, looks the entry up in the
// courseware cache, downloads it on a miss when automatic download is on, checks that a zip entry's
// unpacked tree is whole, and reports the ready path, progress, the start of a download or a miss (whose
// reason is only logged). A view that asks while another owner downloads the same entry follows that
// download. GUI thread only.
class CoursewareCacheSolver : public QObject {
    Q_OBJECT

public:
    enum CacheMissReason {
        Md5RequestFailed = 0,
        Md5InvalidEntry = 1,
        DownloadFailed = 2,
        NotCachedNoAutoDownload = 3,
        CannotStartDownload = 4,
        Md5Mismatch = 5,
        NothingAfterDownload = 6,
        IncompleteUnpackedTree = 7,
    };
    Q_ENUM(CacheMissReason)

    CoursewareCacheSolver(const CoursewareInfo* record, QObject* parent);
    ~CoursewareCacheSolver() override;

    void fetchCache();
    void setAutoDownloadCache(bool on);
    void closeMd5Checking();
    void onCoursewareUpdated(const CoursewareInfo* record);
    void startDownload();
    void startDownloadIfAuto();
    bool checkDownloadResult(const QString& path);
    QString realDownloadUrl(CoursewareType type) const;
    const CoursewareCacheNecessaryInfo& entry() const { return m_entry; }

    // True for an existing directory whose tree is whole: marked complete by its unpacking, or else every
    // subdirectory whole and every file at least one byte long.
    static bool checkUncompressedResult(const QString& dir);

signals:
    void cacheDownloadFinished(const QString& cachePath);
    void downloadProgressChanged(const QString& file_path, qint64 bytes_sent, qint64 bytes_total);
    void cacheMiss();
    void downloadStart();

public slots:
    void checkMd5OnDownloadFinished(const QString& filePath);
    void slotFetchMd5Done(QSharedPointer<Lyn::FetchCoursewareMd5Response> resp);
    void slotFetchMd5NetError();
    void onDownloadNetError();
    void onTaskFinished(const QString& filePath);

private:
    void runTask(const CoursewareCacheNecessaryInfo& entry);
    void connectTask(DownloadTask* task);
    void follow(const QSharedPointer<DownloadTask>& running);
    void buildEntry();
    void emitCacheMiss(CacheMissReason reason);
    static bool walkTree(const QString& dir);

    const CoursewareInfo* m_record = nullptr;
    bool m_autoDownload = false;
    bool m_md5Checking = true;
    QSharedPointer<CourseCacheTask> m_task;
    // Another owner's running download of the same entry, followed instead of refused.
    QSharedPointer<DownloadTask> m_followed;
    CoursewareCacheNecessaryInfo m_entry;
    // The digest a verification compares with, from the last digest reply; empty: none known.
    QString m_expectedMd5;
};

}  // namespace Lyn
