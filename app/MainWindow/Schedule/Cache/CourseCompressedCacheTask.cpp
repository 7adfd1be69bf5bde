#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace Lyn {

namespace {

// The staging directories of this process's unpackings under way, which the start-up clean-up keeps.
QSet<QString>& unpackingNow() {
    static QSet<QString> dirs;
    return dirs;
}

// A staging directory's name: the entry's name, ".", its URL hash and ".tmp".
const QRegularExpression& stagingName() {
    static const QRegularExpression re(QStringLiteral("^.+\\.[0-9a-f]{32}\\.tmp$"));
    return re;
}

}  // namespace

CourseCompressedCacheTask::CourseCompressedCacheTask(const CoursewareCacheNecessaryInfo& info, QObject* parent)
    : CourseCacheTask(info, parent) {}

CourseCompressedCacheTask::~CourseCompressedCacheTask() { unpackingNow().remove(getUncompressDirPath()); }

void CourseCompressedCacheTask::start() {
    const QString path = getDownloadFilePath();
    const QFileInfo entry(path);
    if (entry.isFile()) {
        RUV_LOG_INFO(QStringLiteral("unpacking the package left at the entry path") + QStringLiteral(":") +
                     QStringLiteral("path=%1").arg(RuvDebugString(path)));
        m_unpackingLeftover = true;
        startUncompress();
        return;
    }
    if (entry.isDir() && !m_info.checkCached()) {
        RUV_LOG_WARNING(QStringLiteral("incomplete entry removed, fetched again") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)));
        FileUtility::DeleteDir(path);
    }
    run();
}

int CourseCompressedCacheTask::removeLeftoverStagingDirs() {
    const QString cache = PPathManager::getInstance()->getUserCacheRootPath();
    if (cache.isEmpty()) return 0;
    int removed = 0;
    const QFileInfoList dirs = QDir(cache).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& dir : dirs) {
        if (!stagingName().match(dir.fileName()).hasMatch() || unpackingNow().contains(dir.filePath())) continue;
        RUV_LOG_INFO(QStringLiteral("leftover staging directory removed") + QStringLiteral(":") +
                     QStringLiteral("dir=%1").arg(RuvDebugString(dir.filePath())));
        if (FileUtility::DeleteDir(dir.filePath())) ++removed;
    }
    return removed;
}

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
    unpackingNow().insert(getUncompressDirPath());
    QThreadPool::globalInstance()->start(createUncompressTask(), 0);
}

void CourseCompressedCacheTask::endUncompress() {
    unpackingNow().remove(getUncompressDirPath());
    m_unpackingLeftover = false;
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

bool CourseCompressedCacheTask::renameUncompressDir() {
    const QString dir = getUncompressDirPath();
    const QString entry = getDownloadFilePath();
    if (QDir().rename(dir, entry)) return true;
    RUV_LOG_WARNING(QStringLiteral("rename dir failed"));
    // The copy leaves hidden files out, the completion mark among them: the mark goes in last, once
    // everything else is there.
    const QString mark = QLatin1Char('/') + QLatin1String(UncompressZipTask::kCompletionMarkName);
    QFile::remove(entry + mark);
    if (FileUtility::CopyDirectoryFiles(dir, entry, true) && QFile::copy(dir + mark, entry + mark)) {
        FileUtility::DeleteDir(dir);
        return true;
    }
    RUV_LOG_WARNING(QStringLiteral("copy of the unpacked tree failed, nothing kept") + QStringLiteral(":") +
                    QStringLiteral("path=%1").arg(RuvDebugString(entry)));
    FileUtility::DeleteDir(dir);
    FileUtility::DeleteDir(entry);
    return false;
}

void CourseCompressedCacheTask::onUncompressFinished() {
    endUncompress();
    removeDownloadFile();
    if (!renameUncompressDir()) {
        emit taskNetError(getDownloadFilePath(), kWriteErrorCode, QString());
        return;
    }
    emit finished(getDownloadFilePath());
}

void CourseCompressedCacheTask::onUncompressFailed() {
    const bool leftover = m_unpackingLeftover;
    endUncompress();
    FileUtility::DeleteDir(getUncompressDirPath());
    removeDownloadFile();
    if (leftover) {
        RUV_LOG_WARNING(QStringLiteral("the package left at the entry path did not unpack, fetched again") +
                        QStringLiteral(":") + QStringLiteral("path=%1").arg(RuvDebugString(getDownloadFilePath())));
        run();
        return;
    }
    emit taskNetError(getDownloadFilePath(), kUncompressErrorCode, QString());
}

}  // namespace Lyn
