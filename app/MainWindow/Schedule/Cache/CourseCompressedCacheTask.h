#pragma once

#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

namespace Lyn {

class UncompressZipTask;

// The download of one zip courseware entry: the zip arrives at the entry path, is unpacked on the
// global thread pool into a staging directory of its own and then takes the entry path's place, so the
// entry becomes the unpacked directory. finished comes only after the unpacking; a failed unpacking
// removes the zip and the staging directory and ends in taskNetError(path, -1, ""); a tree that could
// not be put in place ends in taskNetError(path, kWriteErrorCode, "") with nothing left. GUI thread only.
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
    // (none of this process's running ones); the number removed. Called when the cache starts.
    static int removeLeftoverStagingDirs();

public slots:
    void onUncompressFinished();
    void onUncompressFailed();

protected:
    void afterDownload() override;

private:
    bool createNewUncompressDir();
    UncompressZipTask* createUncompressTask();
    void removeDownloadFile();
    // False when the unpacked tree could not be put at the entry path (the staging directory and any
    // partial copy are removed then).
    bool renameUncompressDir();
    void startUncompress();
    void endUncompress();

    bool m_unpackingLeftover = false;  // the package came from an earlier run, not from a download
};

}  // namespace Lyn
