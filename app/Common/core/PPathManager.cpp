/*
 * Builds the program's folder and file paths below the AppData folder, measures them and clears
 * them. Most getters end in createPaths, so asking for a folder also makes it, and an empty string
 * reports failure. Names pass through joinPathName, which rewrites whatever could lead out of the
 * folder. The account set by setUserId decides the user paths, so it has to be set before they are
 * asked for. cleanCache deletes on a worker thread, and m_cleanWatcher reports its start and end.
 */
#include "Common/core/PPathManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>
#include <QtConcurrent>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"

namespace {

const QString kSeparator = QStringLiteral("/");
// What every unsafe piece of a name becomes.
const QChar kSafeChar = QLatin1Char('_');

}  // namespace

// Connected before any future is set, so the start of the first cleaning is not missed.
PPathManager::PPathManager() {
    connect(&m_cleanWatcher, &QFutureWatcherBase::started, this, &PPathManager::sigClearCacheStarted);
    connect(&m_cleanWatcher, &QFutureWatcherBase::finished, this, &PPathManager::sigClearCacheFinished);
}

QString PPathManager::getLocation(QStandardPaths::StandardLocation location) const {
    return QStandardPaths::writableLocation(location);
}

QString PPathManager::getResourceDir() const {
    // Build and install trees both keep resources in share/skyvane beside bin/.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/skyvane"));
}

QString PPathManager::getAppDataRootPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// With no account the empty name is skipped and the result is the AppData folder itself, not a
// folder below it. getCacheSize and cleanCache therefore test m_userId before they call this.
QString PPathManager::getUserRootPath() const {
    if (m_userId.isEmpty()) RUV_LOG_WARNING(QStringLiteral("user id is empty"));
    return createPaths(getAppDataRootPath(), {m_userId});
}

QString PPathManager::getCacheRootPath() const {
    return createPaths(getAppDataRootPath(), {QStringLiteral("cache")});
}

// Lies inside the user folder, so measuring or deleting the user folder covers this one too.
QString PPathManager::getUserCacheRootPath() const { return createPaths(getUserRootPath(), {QStringLiteral("cache")}); }

QString PPathManager::getLogRootPath() const { return createPaths(getAppDataRootPath(), {QStringLiteral("log")}); }

QString PPathManager::getUserReplayPath(const QString& name) const {
    return joinUserPath(QStringLiteral("replays"), name);
}

// Only the folder is created; name is just appended. If the folder cannot be made, the empty base
// travels through joinPathName and the result is empty as well.
QString PPathManager::joinPath(const QString& base, const QString& dir, const QString& name) const {
    return joinPathName(createPaths(base, {dir}), name);
}

QString PPathManager::joinUserPath(const QString& dir, const QString& name) const {
    return joinPath(getUserRootPath(), dir, name);
}

QString PPathManager::joinAppDataPath(const QString& dir, const QString& name) const {
    return joinPath(getAppDataRootPath(), dir, name);
}

QString PPathManager::joinCachePath(const QString& dir, const QString& name) const {
    return joinPath(getCacheRootPath(), dir, name);
}

QString PPathManager::joinUserCachePath(const QString& dir, const QString& name) const {
    return joinPath(getUserCacheRootPath(), dir, name);
}

// Unlike the other joins, this one creates nothing: the AppData folder may not exist yet when the
// path is returned.
QString PPathManager::joinAppDataPath(const QString& name) const {
    RUV_LOG_INFO(QStringLiteral("fileName=%1").arg(RuvDebugString(name)));
    return joinPathName(getAppDataRootPath(), name);
}

QString PPathManager::joinUserPath(const QString& name) const { return joinPathName(getUserRootPath(), name); }

QString PPathManager::joinCachePath(const QString& name) const { return joinPathName(getCacheRootPath(), name); }

QString PPathManager::joinUserCachePath(const QString& name) const {
    return joinPathName(getUserCacheRootPath(), name);
}

// Joins exactly one level: "/d" and "a/b" give "/d/a_b", because the separator inside the name is
// replaced. An empty name returns the path unchanged, which is what getUserRootPath gets without
// an account.
QString PPathManager::joinPathName(const QString& path, const QString& name) {
    if (name.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("name is empt") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)));
        return path;
    }
    if (path.isEmpty()) {
        // A folder that could not be made: "/<name>" would land at the top of the file system.
        RUV_LOG_WARNING(QStringLiteral("path is empty") + QStringLiteral(":") +
                        QStringLiteral("name=%1").arg(RuvDebugString(name)));
        return QString();
    }
    const QString safe = sanitizeFileName(name);
    if (safe != name) {
        RUV_LOG_WARNING(QStringLiteral("unsafe name made safe") + QStringLiteral(":") +
                        QStringLiteral("name=%1").arg(RuvDebugString(name)) + QStringLiteral(",") +
                        QStringLiteral("safe=%1").arg(RuvDebugString(safe)));
    }
    return path + kSeparator + safe;
}

// Separators and control characters are replaced first, then pairs of dots, then a leading dot.
// "../a" becomes ".._a" and then "__a"; "..." becomes "_.". Different names can end up the same,
// as "a/b" and "a_b" do.
QString PPathManager::sanitizeFileName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        safe += (separator || c.category() == QChar::Other_Control) ? kSafeChar : c;
    }
    // "..." holds "..": every pair goes, so no dot run can name a parent folder.
    safe.replace(QLatin1String(".."), QString(kSafeChar));
    // Catches a single leading dot that the pair rule leaves: ".git" becomes "_git" and "."
    // becomes "_".
    if (safe.startsWith(QLatin1Char('.'))) safe[0] = kSafeChar;
    if (safe.isEmpty()) safe = kSafeChar;
    return safe;
}

// Compares cleaned absolute paths as text, so ".." is resolved but links are not. The folder
// itself does not count as inside.
bool PPathManager::isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty()) return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The separator at the end of the prefix keeps "/d/cache2" from passing as a part of
    // "/d/cache".
    const QString r = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A folder at the top ("/") already ends with the separator.
    const QString prefix = r.endsWith(kSeparator) ? r : r + kSeparator;
    // The size test matters for the top folder: "/" starts with the prefix "/" but is not inside
    // itself.
    return p.startsWith(prefix) && p.size() > prefix.size();
}

// Each name becomes one level. An empty path stays empty through all the joins, so a failed base
// cannot turn into a path made of the names alone.
QString PPathManager::joinPathNames(const QString& path, const QStringList& names) {
    QString result = path;
    for (const QString& name : names) result = joinPathName(result, name);
    return result;
}

QString PPathManager::createPath(const QString& base, const QString& name) { return createPaths(base, {name}); }

// A non-empty result is a folder that exists at the time of return.
QString PPathManager::createPaths(const QString& base, const QStringList& names) {
    const QString dp = joinPathNames(base, names);
    if (!dp.isEmpty() && mkPath(dp)) return dp;
    RUV_LOG_WARNING(QStringLiteral("join paths is error") + QStringLiteral(":") +
                    QStringLiteral("dp=%1").arg(RuvDebugString(dp)) + QStringLiteral(",") +
                    QStringLiteral("path=%1").arg(RuvDebugString(base)) + QStringLiteral(",") +
                    QStringLiteral("dirNames=%1").arg(RuvDebugString(names)));
    return QString();
}

bool PPathManager::mkPath(const QString& path) {
    if (path.isEmpty()) return false;
    QDir dir(path);
    if (dir.exists()) return true;
    // The second exists() makes true mean that a directory is really there, not just that mkpath
    // reported success.
    return QDir().mkpath(path) && dir.exists();
}

// Refuses instead of rewriting, unlike sanitizeFileName. "user.7+test" passes; ".user" and "a b"
// do not.
bool PPathManager::isSafeAccountName(const QString& id) {
    if (id.isEmpty() || id.size() > kMaxAccountLength) return false;
    if (id == QLatin1String(".") || id == QLatin1String("..") || id.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : id) {
        // Comparing code units keeps to ASCII; QChar's letter tests would also let other scripts
        // through.
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' ||
                        u == '-' || u == '.' || u == '@' || u == '+';
        if (!ok) return false;
    }
    return true;
}

// An empty id is accepted and means that no account is set.
void PPathManager::setUserId(const QString& id) {
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(RuvDebugString(id)) + QStringLiteral(",") +
                 QStringLiteral("m_userId=%1").arg(RuvDebugString(m_userId)));
    if (!id.isEmpty() && !isSafeAccountName(id)) {
        RUV_LOG_WARNING(QStringLiteral("account refused as folder name") + QStringLiteral(":") +
                        QStringLiteral("id=%1").arg(RuvDebugString(id)));
        // The old account is dropped too; otherwise paths for the refused one would lead into the
        // previous user's folder.
        m_userId.clear();
        return;
    }
    m_userId = id;
}

// A path that is not a directory answers true with nothing deleted, so clearing a folder that is
// already gone counts as success.
bool PPathManager::removeDirectory(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo top(path);
    if (top.isSymLink()) {
        // Never descend through a link: remove the link itself.
        const bool ok = QFile::remove(path);
        RUV_LOG_INFO(QStringLiteral("ok=%1").arg(RuvDebugString(ok)) + QStringLiteral(",") +
                     QStringLiteral("path=%1").arg(RuvDebugString(path)));
        return ok;
    }
    if (!top.isDir()) return true;

    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        // The link test comes first because isDir() is also true for a link to a directory, and
        // descending there would delete files outside the tree.
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.absoluteFilePath());
        } else {
            removeDirectory(entry.absoluteFilePath());
        }
    }
    // rmdir, not rmpath: parents stay whatever they hold.
    QDir().rmdir(top.absoluteFilePath());
    // Asks the file system again, since top may hold cached answers. Failures on single entries
    // are not collected above; they show here as a folder that still exists.
    const bool ok = !QFileInfo::exists(path);
    RUV_LOG_INFO(QStringLiteral("ok=%1").arg(RuvDebugString(ok)) + QStringLiteral(",") +
                 QStringLiteral("path=%1").arg(RuvDebugString(path)));
    return ok;
}

// Adds up file sizes in bytes, depth first: a file of 1000 bytes beside a subfolder holding 500
// gives 1500. Links are neither counted nor followed, so a link back into the tree cannot loop. A
// missing folder gives 0.
qint64 PPathManager::getDirSize(const QString& path) {
    qint64 total = 0;
    QDir dir(path);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
        if (!file.isSymLink()) total += file.size();
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!sub.isSymLink()) total += getDirSize(sub.absoluteFilePath());
    }
    return total;
}

qint64 PPathManager::getCacheSize() const {
    qint64 size = getDirSize(getCacheRootPath());
    // Without an account the user folder would be the whole AppData folder, and the shared cache
    // inside it would be counted twice.
    if (!m_userId.isEmpty()) size += getDirSize(getUserRootPath());
    return size;
}

quint64 PPathManager::getAvailableSize() const {
    // AppData may not exist yet: ask for the volume of its nearest existing folder.
    QString probe = getAppDataRootPath();
    // With only "/a" existing, "/a/b/c" climbs to "/a/b" and stops at "/a".
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        // The top folder is its own parent; without this test a volume that is not there would
        // keep the loop running for ever.
        if (parent == probe) break;
        probe = parent;
    }
    const QString folder = probe.isEmpty() ? QDir::homePath() : probe;
    qint64 bytes = -1;
    // When m_freeSpaceProbe is set, its answer replaces the system's; a negative number means
    // unknown in both cases.
    if (m_freeSpaceProbe) {
        bytes = m_freeSpaceProbe(folder);
    } else {
        const QStorageInfo storage(folder);
        bytes = storage.isValid() ? storage.bytesAvailable() : -1;
    }
    RUV_LOG_INFO(QStringLiteral("leftBytes=%1").arg(RuvDebugString(bytes)));
    // Unknown free space counts as none, so a replay is not started on a full disk.
    return bytes < 0 ? 0 : static_cast<quint64>(bytes);
}

// The division is done in double, so fractions count: 1572864 bytes are 1.5 megabytes. Exactly the
// required amount is enough.
bool PPathManager::isLeftEnoughSpace() const {
    const double megabytes = static_cast<double>(getAvailableSize()) / 1024.0 / 1024.0;
    RUV_LOG_INFO(QStringLiteral("leftMSpace=%1").arg(RuvDebugString(megabytes)) + QStringLiteral(",") +
                 QStringLiteral("availableSize=%1").arg(RuvDebugString(kRequiredFreeMegabytes)));
    return megabytes >= kRequiredFreeMegabytes;
}

bool PPathManager::isCleaning() const { return m_cleanWatcher.isRunning(); }

// Collects the folders on the calling thread, filters them and hands the list to a worker. The
// whole user folder goes, not only its cache; the getters make the folders again when next asked.
void PPathManager::cleanCache() {
    RUV_LOG_FUNC();
    // The watcher follows one future at a time, so a second request during a cleaning is dropped,
    // not queued.
    if (m_cleanWatcher.isRunning()) return;

    const QString root = getAppDataRootPath();
    QStringList folders;
    folders << getCacheRootPath();
    if (!m_userId.isEmpty()) folders << getUserRootPath();
    // Only folders strictly inside AppData are ever deleted.
    QStringList safe;
    // A folder that could not be made arrives as an empty string and is refused here as well.
    for (const QString& folder : folders) {
        if (isInsideFolder(folder, root)) {
            safe << folder;
        } else {
            RUV_LOG_WARNING(QStringLiteral("refused to clean outside app data") + QStringLiteral(":") +
                            QStringLiteral("path=%1").arg(RuvDebugString(folder)));
        }
    }
    // Copied so that the worker uses its own list and callback and touches no member of this
    // object.
    const std::function<void()> start = m_cleanJobStart;
    m_cleanWatcher.setFuture(QtConcurrent::run([safe, start]() {
        if (start) start();
        RUV_LOG_INFO(QStringLiteral("objList=%1").arg(RuvDebugString(safe)));
        // The results are not passed on: sigClearCacheFinished says that the job ended, not that
        // every folder is gone. removeDirectory logs each outcome.
        for (const QString& folder : safe) removeDirectory(folder);
        return 0;
    }));
}
