#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Lyn {

// Static file helpers: copies with a backup, directory copies and deletes, file and URL digests,
// reading text files. Synchronous, on the calling thread; failures are results, never exceptions.
class FileUtility {
public:
    // True when destination holds a copy of source. A failed overwrite leaves the old file in place.
    static bool CopyFileToPath(QString source, QString destination, bool overwrite);
    // True when every entry was copied (the walk stops at the first failure). Links to directories
    // are not followed, so a link back into the tree cannot recurse.
    static bool CopyDirectoryFiles(const QString& source, const QString& destination, bool overwrite);
    static bool UpdateFile(QString source, QString destination);
    // True when the directory is gone or never existed. Links are removed, never followed; hidden entries
    // are deleted with the rest.
    static bool DeleteDir(const QString& path);
    // Lower-case hexadecimal MD5 of the file's bytes; empty when it cannot be opened.
    static QString GetFileMd5(const QString& path);
    static bool CheckFileMd5(const QString& path, const QString& expected);
    static bool CreateDir(const QString& path);
    static QString GetFileUrlMd5(const QByteArray& bytes);
    static QByteArray ReadFileTextData(const QString& path);
    static QByteArray ReadFilesTextData(const QStringList& paths);
    // Whether a name that came from outside (a URL, a server record) may name one entry of a folder:
    // not empty, not "." or "..", no separator and no control character.
    static bool IsSafeFileName(const QString& name);
    // The cache file name of a picture downloaded from url: the MD5 of the whole URL and the URL path's
    // picture suffix ("png" for any other), so two addresses never share a file and no part of the URL
    // can name a folder.
    static QString PictureCacheFileName(const QString& url);

    // Bytes read per digest step.
    static constexpr qint64 kMd5BlockBytes = 4096;
};

}  // namespace Lyn
