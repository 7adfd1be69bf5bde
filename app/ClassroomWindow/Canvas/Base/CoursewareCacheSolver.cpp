/*
 * Builds a cache entry from the courseware record and reports its file through
 * cacheDownloadFinished or cacheMiss. A cached entry is reported at once. Otherwise runTask()
 * registers a new task with the global download manager and starts it, or follows the running task
 * for the same path when the manager refuses the new one. Own and followed tasks report through
 * the same slots. A signal can fire before fetchCache() returns, so receivers must be connected
 * before the call.
 */
#include "ClassroomWindow/Canvas/Base/CoursewareCacheSolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Http/Course/FetchCoursewareMd5Response.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace Lyn {

// The record is borrowed, not copied, so it must outlive this object or be replaced through
// onCoursewareUpdated(). The entry is a snapshot: later edits to the record reach it only through
// that method.
CoursewareCacheSolver::CoursewareCacheSolver(const CoursewareInfo* record, QObject* parent)
    : QObject(parent), m_record(record) {
    buildEntry();
}

CoursewareCacheSolver::~CoursewareCacheSolver() {
    // Only the task created here is stopped; a followed download belongs to another owner and
    // keeps running.
    if (m_task) {
        m_task->stopReply();
        m_task.reset();
    }
}

void CoursewareCacheSolver::buildEntry() {
    if (!m_record) {
        m_entry = CoursewareCacheNecessaryInfo();
        return;
    }
    // The last path segment names the entry: "a/b/intro.pdf" gives "intro.pdf", and a path without
    // a slash is used whole.
    const QString name = m_record->net_path.section(QLatin1Char('/'), -1);
    m_entry.reset(name, realDownloadUrl(m_record->type));
}

// The argument picks the field, not the record's own type: slides use the zip package, documents
// the converted file, other kinds the original. The result is fully encoded, so a space becomes
// "%20".
QString CoursewareCacheSolver::realDownloadUrl(CoursewareType type) const {
    if (!m_record) return {};
    QString field;
    switch (type) {
        case CW_SLIDES:
            field = m_record->zip_file_url;
            break;
        case CW_DOCUMENT:
            field = m_record->converted_file_url;
            break;
        default:
            field = m_record->original_file_url;
            break;
    }
    return QUrl(field, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

void CoursewareCacheSolver::setAutoDownloadCache(bool on) { m_autoDownload = on; }

// One-way: no method of this class turns the comparison on again.
void CoursewareCacheSolver::closeMd5Checking() { m_md5Checking = false; }

// The entry must be rebuilt before the fetch, because fetchCache() looks only at m_entry.
void CoursewareCacheSolver::onCoursewareUpdated(const CoursewareInfo* record) {
    m_record = record;
    buildEntry();
    fetchCache();
}

void CoursewareCacheSolver::fetchCache() {
    if (!m_entry.checkCached()) {
        if (!m_autoDownload) {
            emitCacheMiss(NotCachedNoAutoDownload);
            return;
        }
        emit downloadStart();
        runTask(m_entry);
        return;
    }
    const QString path = m_entry.cachedPath();
    // A cached zip with an incomplete tree ends as a miss, even when automatic download is on.
    if (m_entry.isCompressionTask() && !checkUncompressedResult(path)) {
        emitCacheMiss(IncompleteUnpackedTree);
        return;
    }
    emit cacheDownloadFinished(path);
}

// Skips both the cache lookup and the automatic-download setting; startDownloadIfAuto() is the
// variant that respects the setting.
void CoursewareCacheSolver::startDownload() {
    emit downloadStart();
    runTask(m_entry);
}

void CoursewareCacheSolver::startDownloadIfAuto() {
    if (!m_autoDownload) {
        emitCacheMiss(NotCachedNoAutoDownload);
        return;
    }
    startDownload();
}

// Emits the miss itself before returning false, so a caller need not report it again.
bool CoursewareCacheSolver::checkDownloadResult(const QString& path) {
    if (!m_entry.isCompressionTask() || checkUncompressedResult(path)) return true;
    emitCacheMiss(IncompleteUnpackedTree);
    return false;
}

void CoursewareCacheSolver::connectTask(DownloadTask* task) {
    connect(task, &DownloadTask::taskNetError, this, &CoursewareCacheSolver::onDownloadNetError);
    connect(task, &DownloadTask::progressChanged, this, &CoursewareCacheSolver::downloadProgressChanged);
    connect(task, &DownloadTask::finished, this, &CoursewareCacheSolver::onTaskFinished);
}

void CoursewareCacheSolver::runTask(const CoursewareCacheNecessaryInfo& entry) {
    // Drops the earlier followed task first, otherwise its late signals would be taken for those
    // of the new one.
    if (m_followed) {
        disconnect(m_followed.data(), nullptr, this, nullptr);
        m_followed.reset();
    }
    m_task = CoursewareCacheTaskFactory::createSharedTask(entry);
    if (!m_task) {
        emitCacheMiss(CannotStartDownload);
        return;
    }
    GlobalDownloadManager* manager = GlobalDownloadManager::getInstance();
    if (!manager->addDownloadTask(m_task.staticCast<DownloadTask>())) {
        m_task.reset();
        // Another owner (the main courseware cache manager, another view) fetches this entry right now.
        const QSharedPointer<DownloadTask> running = manager->runningTask(mkLocalDownloadPath(entry));
        // A refusal with no running task for this path leaves nothing to wait for, so it ends as a
        // miss.
        if (!running) {
            emitCacheMiss(CannotStartDownload);
            return;
        }
        follow(running);
        return;
    }
    // Connected before start(), so a signal emitted during the start is not lost.
    connectTask(m_task.data());
    // A zip entry that an earlier run left half done is unpacked or fetched again by its task.
    m_task->start();
}

void CoursewareCacheSolver::follow(const QSharedPointer<DownloadTask>& running) {
    RUV_LOG_INFO(QStringLiteral("follow running download") + QStringLiteral(":") +
                 QStringLiteral("path=%1").arg(RuvDebugString(running->getDownloadFilePath())));
    m_followed = running;
    connectTask(running.data());
    // Its owner stopped it (a class window opened while it ran): the entry is free to fetch again.
    connect(running.data(), &DownloadTask::stopped, this, [this] {
        if (m_followed) disconnect(m_followed.data(), nullptr, this, nullptr);
        m_followed.reset();
        // The retry waits for the event loop, so the owner's stop can finish before the manager is
        // asked again. Using this as context cancels the retry if the solver is destroyed first.
        QTimer::singleShot(0, this, [this] { runTask(m_entry); });
    });
}

void CoursewareCacheSolver::onTaskFinished(const QString& filePath) {
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(RuvDebugString(filePath)));
    if (m_followed) {
        disconnect(m_followed.data(), nullptr, this, nullptr);
        m_followed.reset();
    }
    // A finished signal alone does not count as success: the entry must now be found in the cache,
    // and a zip needs a whole tree as well.
    if (m_entry.checkCached()) {
        if (!m_entry.isCompressionTask() || checkUncompressedResult(filePath)) {
            emit cacheDownloadFinished(filePath);
        } else {
            emitCacheMiss(IncompleteUnpackedTree);
        }
        return;
    }
    emitCacheMiss(NothingAfterDownload);
    RUV_LOG_INFO(QStringLiteral("[Banned In Mac: ]") + QStringLiteral("CoursewareCacheSolver::onTaskFinished error"));
}

void CoursewareCacheSolver::onDownloadNetError() {
    if (m_followed) {
        disconnect(m_followed.data(), nullptr, this, nullptr);
        m_followed.reset();
    }
    emitCacheMiss(DownloadFailed);
    m_task.reset();
}

bool CoursewareCacheSolver::checkUncompressedResult(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.isDir()) return false;
    // The mark settles the question without a walk, so a marked tree passes even if it holds empty
    // files.
    if (QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(UncompressZipTask::kCompletionMarkName))) return true;
    return walkTree(dir);
}

// Stops at the first empty file: one file of 0 bytes fails the whole tree, while an empty
// directory passes.
bool CoursewareCacheSolver::walkTree(const QString& dir) {
    // Links are not followed: a link back up the tree cannot make the walk endless.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!walkTree(entry.filePath())) return false;
        } else if (entry.size() < 1) {
            return false;
        }
    }
    return true;
}

void CoursewareCacheSolver::emitCacheMiss(CacheMissReason reason) {
    RUV_LOG_INFO(QStringLiteral("reason=%1").arg(static_cast<int>(reason)));
    emit cacheMiss();
}

void CoursewareCacheSolver::slotFetchMd5NetError() { emitCacheMiss(Md5RequestFailed); }

void CoursewareCacheSolver::slotFetchMd5Done(QSharedPointer<FetchCoursewareMd5Response> resp) {
    if (!resp || resp->code != 0) {
        emitCacheMiss(Md5RequestFailed);
        return;
    }
    if (m_entry.md5.isEmpty()) return;
    // The reply carries two digests, one for the zip package and one for the plain file; the
    // entry's kind decides which applies.
    m_expectedMd5 = m_entry.isCompressionTask() ? resp->zip_md5 : resp->md5;
    if (!m_entry.checkValid()) {
        emitCacheMiss(Md5InvalidEntry);
        return;
    }
    if (m_entry.checkCached()) {
        checkMd5OnDownloadFinished(m_entry.cachedPath());
        return;
    }
    startDownloadIfAuto();
}

void CoursewareCacheSolver::checkMd5OnDownloadFinished(const QString& filePath) {
    // The tests run from cheap to costly: the file is only hashed when checking is on and a digest
    // is known. Without a digest the file is accepted as it is.
    if (!m_md5Checking || m_expectedMd5.isEmpty() || FileUtility::CheckFileMd5(filePath, m_expectedMd5)) {
        emit cacheDownloadFinished(filePath);
    } else {
        QFile::remove(filePath);
        emitCacheMiss(Md5Mismatch);
    }
    m_task.reset();
}

}  // namespace Lyn
