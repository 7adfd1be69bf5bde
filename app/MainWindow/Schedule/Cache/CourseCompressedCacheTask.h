#pragma once

#include <functional>

#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

namespace Lyn {

class UncompressZipTask;

// The download of one zip courseware entry: the zip arrives at the entry path, is unpacked on the
// global thread pool into a staging directory of its own and then takes the entry path's place, so the
// entry becomes the unpacked directory (copied there on the pool when it cannot be renamed). finished
// comes only after the unpacking and that copy; a failed unpacking removes the zip and the staging
// directory and ends in taskNetError(path, -1, ""); a tree that could not be put in place ends in
// taskNetError(path, kWriteErrorCode, "") with nothing left. The file work of whole trees stays off the
// GUI thread: half trees and leftover staging directories are renamed aside at once and deleted on the
// pool; a failed unpacking's staging directory is deleted on the pool before the task goes on. GUI thread
// only.
class CourseCompressedCacheTask : public CourseCacheTask {
    Q_OBJECT

public:
    static constexpr int kUncompressErrorCode = -1;

    explicit CourseCompressedCacheTask(const CoursewareCacheNecessaryInfo& info, QObject* parent = nullptr);
    ~CourseCompressedCacheTask() override;

    // A package left at the entry path (its unpacking was cut off by an exit or a kill) is unpacked
    // without a download, and downloaded again when that fails; a directory there without the
    // completion mark (half a tree) is removed and the package downloaded again; else the download.
    void start() override;
    // Unpacks the zip already at the entry path, without a download.
    void uncompress();
    QString getZipFilePath() const;
    // The staging directory: the unpack base, the entry's URL hash and ".tmp", so entries that share a
    // file name never unpack into one directory.
    QString getUncompressDirPath() const;

    // Removes the staging directories that crashed or killed unpackings left in the user's cache folder
    // (none of this process's running ones), and the trees a removal cut off by an exit left aside; the
    // number of staging directories taken away. They are gone from their places on return; the pool
    // deletes them. Called when the cache starts.
    static int removeLeftoverStagingDirs();
    // Tests: told, on the thread doing it, of each tree the cache deletes or copies on the pool (the
    // path it reads). Set and cleared while no such work runs; null: nobody is told.
    static void setTreeWorkObserver(std::function<void(const QString& path)> observer);

public slots:
    void onUncompressFinished();
    void onUncompressFailed();

protected:
    void afterDownload() override;

private:
    bool createNewUncompressDir();
    UncompressZipTask* createUncompressTask();
    void removeDownloadFile();
    // Puts the unpacked tree at the entry path and ends the task: finished, or taskNetError when it could
    // not be put there (the staging directory and any partial copy are removed then).
    void putTreeInPlace();
    // Runs work on the global pool, then (on this task's thread, while the task lives) then with its result.
    void onPoolThen(std::function<bool()> work, std::function<void(bool)> then);
    void startUncompress();
    void endUncompress();

    bool m_unpackingLeftover = false;  // the package came from an earlier run, not from a download
};

}  // namespace Lyn
