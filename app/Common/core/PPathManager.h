#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>

#include "public/PSingleton.h"

// The one place that knows where the program keeps its files:
//   AppData/                 userdata.ini, config
//   AppData/log/             run logs, upload_info
//   AppData/cache/           shared cache (update packages)
//   AppData/<account>/       per-account data, with cache/ and replays/
// Folders are made on demand. A path that cannot be made comes back empty, and joins onto an empty
// path stay empty, so no caller ever writes at the top of the file system.
class PPathManager : public QObject, public PSingleton<PPathManager> {
    Q_OBJECT
public:
    // Free space a replay needs before it is entered.
    static constexpr double kRequiredFreeMegabytes = 2048.0;
    // Longest account text that may name a folder.
    static constexpr int kMaxAccountLength = 128;

    void uninitialize() override {}

    QString getLocation(QStandardPaths::StandardLocation location) const;
    QString getResourceDir() const;
    QString getAppDataRootPath() const;
    QString getUserRootPath() const;
    QString getCacheRootPath() const;
    QString getUserCacheRootPath() const;
    QString getLogRootPath() const;
    QString getUserReplayPath(const QString& name) const;

    QString joinPath(const QString& base, const QString& dir, const QString& name) const;
    QString joinUserPath(const QString& dir, const QString& name) const;
    QString joinAppDataPath(const QString& dir, const QString& name) const;
    QString joinCachePath(const QString& dir, const QString& name) const;
    QString joinUserCachePath(const QString& dir, const QString& name) const;
    QString joinAppDataPath(const QString& name) const;
    QString joinUserPath(const QString& name) const;
    QString joinCachePath(const QString& name) const;
    QString joinUserCachePath(const QString& name) const;

    // Joins one name component onto path. The name goes through sanitizeFileName first, so a name that
    // came from a server, a peer or a file can never leave path.
    static QString joinPathName(const QString& path, const QString& name);
    static QString joinPathNames(const QString& path, const QStringList& names);
    static QString createPath(const QString& base, const QString& name);
    static QString createPaths(const QString& base, const QStringList& names);
    static bool mkPath(const QString& path);

    // Stores the account that names the per-user folder. An account that is not a safe folder name
    // (separators, "..", control characters, too long) is refused: the per-user folder is then unset.
    void setUserId(const QString& id);
    QString userId() const { return m_userId; }
    static bool isSafeAccountName(const QString& id);

    // Deletes a folder tree without following symbolic links (a link is removed, never its target) and
    // without touching any parent folder. True when the folder is gone afterwards.
    static bool removeDirectory(const QString& path);

    // The one sanitiser for a file or folder name given by a server, a peer or a file: separators (slash
    // and backslash), control characters, every ".." and a leading "." become "_", and an empty result is
    // "_".
    // "数学 1/2.rec" becomes "数学 1_2.rec"; "../../x.rec" becomes "____x.rec". Names that need no change
    // come back as they are.
    static QString sanitizeFileName(const QString& name);
    // True when path lies strictly inside folder (both made absolute and clean; links are not resolved).
    static bool isInsideFolder(const QString& path, const QString& folder);
    static qint64 getDirSize(const QString& path);
    qint64 getCacheSize() const;
    // Free bytes on the volume of AppData; 0 when it cannot be read.
    quint64 getAvailableSize() const;
    // At least kRequiredFreeMegabytes free; unknown free space counts as none.
    bool isLeftEnoughSpace() const;
    // Tests give the free bytes of the volume (-1: cannot be read); an empty function restores the
    // volume's own answer.
    void setFreeSpaceProbe(std::function<qint64(const QString& folder)> probe) { m_freeSpaceProbe = std::move(probe); }
    // Clears the shared cache and the account folder on the global thread pool; ignored while running.
    void cleanCache();
    // Runs first in each cleaning job, on its pool thread (tests hold a job there); empty: nothing.
    void setCleanJobStart(std::function<void()> start) { m_cleanJobStart = std::move(start); }
    bool isCleaning() const;

signals:
    void sigClearCacheStarted();
    void sigClearCacheFinished();

private:
    friend class PSingleton<PPathManager>;
    PPathManager();

    QString m_userId;
    QFutureWatcher<int> m_cleanWatcher;
    std::function<qint64(const QString&)> m_freeSpaceProbe;
    std::function<void()> m_cleanJobStart;
};
