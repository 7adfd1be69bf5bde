#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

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

// The name a tree takes, beside where it was, while the pool removes it: hidden, and no entry's or staging
// directory's name, so nothing looks for it or reads it meanwhile.
const QLatin1String kDiscardPrefix(".courseware_discard_");
const QRegularExpression& discardName() {
    static const QRegularExpression re(QStringLiteral("^\\.courseware_discard_[0-9a-f]{32}$"));
    return re;
}

std::function<void(const QString&)>& treeWorkObserver() {
    static std::function<void(const QString&)> observer;
    return observer;
}

// On the pool: the tree goes (a removal cut off by an exit is finished at the next start).
void removeOnPool(const QString& path) {
    QThreadPool::globalInstance()->start([path] {
        if (treeWorkObserver()) treeWorkObserver()(path);
        if (!FileUtility::DeleteDir(path)) {
            RUV_LOG_WARNING(QStringLiteral("cannot remove") + QStringLiteral(":") +
                            QStringLiteral("dir=%1").arg(RuvDebugString(path)));
        }
    });
}

// Takes the tree at path out of the way at once and removes it on the pool: it is renamed first (one
// step), so whatever is put at path next never meets the removal. True when nothing is left at path. A
// tree that cannot be renamed (its folder refuses changes) is removed in place, as far as it can be.
bool discardTree(const QString& path) {
    const QFileInfo tree(path);
    if (!tree.exists() && !tree.isSymLink()) return true;
    const QString aside = tree.path() + QLatin1Char('/') + kDiscardPrefix + QUuid::createUuid().toString(QUuid::Id128);
    if (QDir().rename(path, aside)) {
        removeOnPool(aside);
        return true;
    }
    RUV_LOG_WARNING(QStringLiteral("cannot move the tree aside, removed in place") + QStringLiteral(":") +
                    QStringLiteral("dir=%1").arg(RuvDebugString(path)));
    return FileUtility::DeleteDir(path);
}

// Puts the unpacked tree at the entry path by copying it, where the rename failed; on the pool. The copy
// leaves hidden files out, the completion mark among them: the mark goes in last, once everything else is
// there, so the entry counts as cached only when it is whole. False when the copy failed (nothing is kept
// then).
bool copyIntoPlace(const QString& dir, const QString& entry) {
    if (treeWorkObserver()) treeWorkObserver()(dir);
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
        discardTree(path);
    }
    run();
}

int CourseCompressedCacheTask::removeLeftoverStagingDirs() {
    const QString cache = PPathManager::getInstance()->getUserCacheRootPath();
    if (cache.isEmpty()) return 0;
    int removed = 0;
    const QFileInfoList dirs = QDir(cache).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& dir : dirs) {
        // A removal an exit cut off: nothing refers to the tree.
        if (discardName().match(dir.fileName()).hasMatch()) {
            removeOnPool(dir.filePath());
            continue;
        }
        if (!stagingName().match(dir.fileName()).hasMatch() || unpackingNow().contains(dir.filePath())) continue;
        RUV_LOG_INFO(QStringLiteral("leftover staging directory removed") + QStringLiteral(":") +
                     QStringLiteral("dir=%1").arg(RuvDebugString(dir.filePath())));
        if (discardTree(dir.filePath())) ++removed;
    }
    return removed;
}

void CourseCompressedCacheTask::setTreeWorkObserver(std::function<void(const QString& path)> observer) {
    treeWorkObserver() = std::move(observer);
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
    if (!discardTree(dir)) return false;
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

void CourseCompressedCacheTask::putTreeInPlace() {
    const QString dir = getUncompressDirPath();
    const QString entry = getDownloadFilePath();
    if (QDir().rename(dir, entry)) {
        endUncompress();
        emit finished(entry);
        return;
    }
    RUV_LOG_WARNING(QStringLiteral("rename dir failed, the tree is copied") + QStringLiteral(":") +
                    QStringLiteral("path=%1").arg(RuvDebugString(entry)));
    // A whole tree takes long to copy: on the pool. The staging directory stays this task's until the copy
    // has ended, and the task ends only then, so no other download of the entry starts meanwhile.
    onPoolThen([dir, entry] { return copyIntoPlace(dir, entry); },
               [this](bool copied) {
                   endUncompress();
                   if (!copied) {
                       emit taskNetError(getDownloadFilePath(), kWriteErrorCode, QString());
                       return;
                   }
                   emit finished(getDownloadFilePath());
               });
}

void CourseCompressedCacheTask::onPoolThen(std::function<bool()> work, std::function<void(bool)> then) {
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [watcher, then] {
        const bool result = watcher->result();
        watcher->deleteLater();
        then(result);
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void CourseCompressedCacheTask::onUncompressFinished() {
    removeDownloadFile();
    putTreeInPlace();
}

void CourseCompressedCacheTask::onUncompressFailed() {
    // What the unpacking wrote may be much: removed on the pool, and the task goes on once it is gone (a
    // download again unpacks into the same staging directory).
    const QString staging = getUncompressDirPath();
    onPoolThen(
        [staging] {
            if (treeWorkObserver()) treeWorkObserver()(staging);
            return FileUtility::DeleteDir(staging);
        },
        [this](bool) {
            const bool leftover = m_unpackingLeftover;
            endUncompress();
            removeDownloadFile();
            if (leftover) {
                RUV_LOG_WARNING(QStringLiteral("the package left at the entry path did not unpack, fetched again") +
                                QStringLiteral(":") +
                                QStringLiteral("path=%1").arg(RuvDebugString(getDownloadFilePath())));
                run();
                return;
            }
            emit taskNetError(getDownloadFilePath(), kUncompressErrorCode, QString());
        });
}

}  // namespace Lyn
