#pragma once

#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

namespace Lyn {

class UncompressZipTask;

// The download of one zip courseware entry: the zip arrives at the entry path, is unpacked on the
// global thread pool into a staging directory of its own and then takes the entry path's place, so the
// entry becomes the unpacked directory. finished comes only after the unpacking; a failed unpacking
// removes the zip and the staging directory and ends in taskNetError(path, -1, ""). GUI thread only.
class CourseCompressedCacheTask : public CourseCacheTask {
    Q_OBJECT

public:
    static constexpr int kUncompressErrorCode = -1;

    explicit CourseCompressedCacheTask(const CoursewareCacheNecessaryInfo& info, QObject* parent = nullptr);

    // Unpacks the zip already at the entry path, without a download.
    void uncompress();
    QString getZipFilePath() const;
    // The staging directory: the unpack base, the entry's URL hash and ".tmp", so entries that share a
    // file name never unpack into one directory.
    QString getUncompressDirPath() const;

public slots:
    void onUncompressFinished();
    void onUncompressFailed();

protected:
    void afterDownload() override;

private:
    bool createNewUncompressDir();
    UncompressZipTask* createUncompressTask();
    void removeDownloadFile();
    void renameUncompressDir();
    void startUncompress();
};

}  // namespace Lyn
