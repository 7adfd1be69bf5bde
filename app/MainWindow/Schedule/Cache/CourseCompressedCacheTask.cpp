#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace Lyn {

CourseCompressedCacheTask::CourseCompressedCacheTask(const CoursewareCacheNecessaryInfo& info, QObject* parent)
    : CourseCacheTask(info, parent) {}

QString CourseCompressedCacheTask::getZipFilePath() const { return getDownloadFilePath(); }

QString CourseCompressedCacheTask::getUncompressDirPath() const {
    return mkUncompressDirPath(m_info) + QLatin1Char('.') + m_info.md5 + QLatin1String(".tmp");
}

void CourseCompressedCacheTask::afterDownload() {
    if (!maybeRenameWithMd5()) {
        emit taskNetError(getDownloadFilePath(), kWriteErrorCode, QString());
        return;
    }
    startUncompress();
}

void CourseCompressedCacheTask::uncompress() { startUncompress(); }

void CourseCompressedCacheTask::startUncompress() {
    if (!createNewUncompressDir()) {
        RUV_LOG_WARNING(QStringLiteral("cannot create uncompress dir") + QStringLiteral(":") +
                        QStringLiteral("dir=%1").arg(RuvDebugString(getUncompressDirPath())));
        onUncompressFailed();
        return;
    }
    QThreadPool::globalInstance()->start(createUncompressTask(), 0);
}

bool CourseCompressedCacheTask::createNewUncompressDir() {
    const QString dir = getUncompressDirPath();
    if (QFileInfo::exists(dir) && !FileUtility::DeleteDir(dir)) return false;
    return QDir().mkpath(dir);
}

UncompressZipTask* CourseCompressedCacheTask::createUncompressTask() {
    auto* job = new UncompressZipTask(getZipFilePath(), getUncompressDirPath());
    job->setAutoDelete(true);
    connect(job, &UncompressZipTask::taskFinished, this, &CourseCompressedCacheTask::onUncompressFinished);
    connect(job, &UncompressZipTask::taskFailed, this, &CourseCompressedCacheTask::onUncompressFailed);
    return job;
}

void CourseCompressedCacheTask::removeDownloadFile() {
    const QFileInfo zip(getZipFilePath());
    if (zip.exists() && !zip.isDir()) zip.dir().remove(zip.fileName());
}

void CourseCompressedCacheTask::renameUncompressDir() {
    const QString dir = getUncompressDirPath();
    if (QDir().rename(dir, getDownloadFilePath())) return;
    RUV_LOG_WARNING(QStringLiteral("rename dir failed"));
    FileUtility::CopyDirectoryFiles(dir, getDownloadFilePath(), true);
}

void CourseCompressedCacheTask::onUncompressFinished() {
    removeDownloadFile();
    renameUncompressDir();
    emit finished(getDownloadFilePath());
}

void CourseCompressedCacheTask::onUncompressFailed() {
    FileUtility::DeleteDir(getUncompressDirPath());
    removeDownloadFile();
    emit taskNetError(getDownloadFilePath(), kUncompressErrorCode, QString());
}

}  // namespace Lyn
