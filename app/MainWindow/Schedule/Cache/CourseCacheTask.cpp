/*
 * Adds to a plain download the owners' bookkeeping (reference keys, time key) and an optional
 * rename by content digest between the end of the transfer and the base class's completion step.
 */
#include "MainWindow/Schedule/Cache/CourseCacheTask.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"

namespace Lyn {

CourseCacheTask::CourseCacheTask(const CoursewareCacheNecessaryInfo& info, QObject*)
    : DownloadTask(mkLocalDownloadPath(info), info.url), m_info(info) {}

void CourseCacheTask::start() { run(); }

// References are a set of keys, so adding "a" twice counts as 1 and a single removeRef("a") brings
// it back to 0.
void CourseCacheTask::addRef(const QString& key) { m_refs.insert(key); }
void CourseCacheTask::removeRef(const QString& key) { m_refs.remove(key); }
int CourseCacheTask::refCount() const { return m_refs.size(); }
void CourseCacheTask::setTimeKey(qint64 key) { m_timeKey = key; }
qint64 CourseCacheTask::timeKey() const { return m_timeKey; }
void CourseCacheTask::setRenameWithLocalFileMd5() { m_renameWithMd5 = true; }
bool CourseCacheTask::isCached() const { return m_info.checkCached(); }

bool CourseCacheTask::maybeRenameWithMd5() {
    if (!m_renameWithMd5) return true;
    const QString from = getDownloadFilePath();
    const QString digest = FileUtility::GetFileMd5(from);
    // The digest is appended without a separator: "x.pdf_<url md5>" becomes "x.pdf_<url
    // md5><content md5>".
    const QString to = from + digest;
    // An empty digest would make both paths equal, so it counts as a failure.
    if (digest.isEmpty() || !DownloadTask::rename(from, to)) {
        RUV_LOG_WARNING(QStringLiteral("rename with md5 failed") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(from)));
        return false;
    }
    // The task's path changes only after the move succeeded, so it keeps naming the file that is
    // really there.
    setDownloadFilePath(to);
    return true;
}

void CourseCacheTask::afterDownload() {
    // A failed rename ends in a write error, and the base completion step is skipped.
    if (!maybeRenameWithMd5()) {
        emit taskNetError(getDownloadFilePath(), kWriteErrorCode, QString());
        return;
    }
    DownloadTask::afterDownload();
}

}  // namespace Lyn
