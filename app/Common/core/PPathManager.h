#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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
    static qint64 getDirSize(const QString& path);
    qint64 getCacheSize() const;
    // Free bytes on the volume of AppData; 0 when it cannot be read.
    quint64 getAvailableSize() const;
    bool isLeftEnoughSpace() const;
    // Clears the shared cache and the account folder on the global thread pool; ignored while running.
    void cleanCache();
    bool isCleaning() const;

signals:
    void sigClearCacheStarted();
    void sigClearCacheFinished();

private:
    friend class PSingleton<PPathManager>;
    PPathManager();

    QString m_userId;
    QFutureWatcher<int> m_cleanWatcher;
};
