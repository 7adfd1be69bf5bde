#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace Lyn {

class DownloadHelper;

// Finds the file of a board picture: a cloud picture in the user's cache folder under the MD5 of its URL
// (downloaded there when missing), a local picture where it is; after an upload, a copy of the local file
// goes into the cache under the cloud URL, so this machine never downloads its own picture.
class BoardPictureLoader : public QObject {
    Q_OBJECT

public:
    // A download whose size passes this is stopped and counts as failed (64 MiB).
    static constexpr qint64 kMaxDownloadBytes = 64LL * 1024 * 1024;

    BoardPictureLoader(const QString& path, QObject* parent);

    QString getCacheFilePath() const;
    bool existsCache() const;
    bool loadFromCloud();
    bool loadFromLocal(const QString& cloudPath);

    const QUrl& url() const { return m_url; }
    const QString& localPath() const { return m_localPath; }

    // The cache file of a URL: md5(url) in lower-case hex, then the file name from its last "." on.
    static QString cacheFilePathOf(const QUrl& url);

signals:
    void loadedOk();
    void loadedError();
    void loadedProgress(int progress);

public slots:
    void onDownloadOk(const QString& file);
    void onDownloadError(const QString& file, int code, const QString& message);
    void onDownloadProgress(const QString& file, qint64 sentBytes, qint64 totalBytes);

private:
    QUrl m_url;
    QString m_localPath;
    DownloadHelper* m_downloadHelper = nullptr;  // child
    bool m_refused = false;                      // the download passed kMaxDownloadBytes
};

}  // namespace Lyn
