/*
 * Copying is layered: UpdateFile checks the source and hands over to CopyDirectoryFiles, which
 * recurses through folders and passes single files to CopyFileToPath, where the backup is made and
 * undone. Digests are lower-case hexadecimal text, so they can be compared with a plain ==. No
 * state is kept between calls.
 */
#include "Common/core/FileUtility.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

bool FileUtility::CopyFileToPath(QString source, QString destination, bool overwrite) {
    destination.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (source == destination) return true;
    if (!QFile::exists(source)) return false;
    // The backup sits beside the destination with the time in seconds added, so "a.txt" becomes
    // "a.txt.1700000000" and both renames stay within one folder.
    const QString backup = destination + QLatin1Char('.') + QString::number(QDateTime::currentSecsSinceEpoch());
    // QFile::copy refuses an existing destination, so the old file has to move away first. Without
    // overwrite it stays, and the copy then fails.
    if (overwrite && QFile::exists(destination)) QFile::rename(destination, backup);
    const bool copied = QFile::copy(source, destination);
    if (QFile::exists(backup)) {
        if (copied) {
            QFile::remove(backup);
        } else {
            QFile::rename(backup, destination);
        }
    }
    return copied;
}

bool FileUtility::CopyDirectoryFiles(const QString& source, const QString& destination, bool overwrite) {
    const QDir sourceDir(source);
    QDir targetDir(destination);
    // mkdir makes one level only: the parent of destination must already exist.
    if (!targetDir.exists() && !QDir().mkdir(targetDir.absolutePath())) return false;
    const QFileInfoList entries = sourceDir.entryInfoList(QDir::NoFilter, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // NoFilter also lists "." and "..", and following either would recurse without end.
        if (entry.fileName() == QLatin1String(".") || entry.fileName() == QLatin1String("..")) continue;
        if (entry.isDir()) {
            // isDir() looks through a link, so the link test is needed here. A skipped link does
            // not make the copy fail.
            if (entry.isSymLink()) {
                RUV_LOG_WARNING(QStringLiteral("directory link not copied") + QStringLiteral(":") +
                                QStringLiteral("path=%1").arg(RuvDebugString(entry.absoluteFilePath())));
                continue;
            }
            if (!CopyDirectoryFiles(entry.filePath(), targetDir.filePath(entry.fileName()), overwrite)) return false;
        } else if (!CopyFileToPath(entry.absoluteFilePath(), targetDir.absoluteFilePath(entry.fileName()), overwrite)) {
            return false;
        }
    }
    return true;
}

// The existence test matters because CopyDirectoryFiles sees a missing folder as an empty one and
// would answer true.
bool FileUtility::UpdateFile(QString source, QString destination) {
    if (!QFileInfo::exists(source)) return false;
    return CopyDirectoryFiles(source, destination, true);
}

bool FileUtility::DeleteDir(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // A link is removed as a link, whatever it points to.
    if (info.isSymLink()) return QFile::remove(path);
    if (!info.isDir()) return true;
    QDir dir(path);
    // Hidden entries too: a folder must not survive because of a dot file in it (unpacked courseware often
    // brings some), which would also make the call answer false for a cache that can never be cleared.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Single failures are not collected here: whatever is left behind makes the final rmdir
        // fail, and that is the answer.
        if (entry.isSymLink() || !entry.isDir()) {
            dir.remove(entry.fileName());
        } else {
            DeleteDir(entry.absoluteFilePath());
        }
    }
    return QDir().rmdir(dir.absolutePath());
}

QString FileUtility::GetFileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_CRITICAL(QStringLiteral("get file md5 failed because file cannot open"));
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A file of 10000 bytes is read as 4096, 4096 and 1808 bytes; the next, empty block ends the
    // loop.
    while (true) {
        const QByteArray block = file.read(kMd5BlockBytes);
        if (block.isEmpty()) break;
        hash.addData(block);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A directory passes without a digest. For a file, expected must be lower case, since the
// comparison is case-sensitive.
bool FileUtility::CheckFileMd5(const QString& path, const QString& expected) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (info.isDir()) return true;
    return GetFileMd5(path) == expected;
}

// Unlike the mkdir in CopyDirectoryFiles, mkpath also makes missing parents.
bool FileUtility::CreateDir(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    return QDir().mkpath(path);
}

QString FileUtility::GetFileUrlMd5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// QUrl::path() drops the query, so "/a/Photo.JPG?v=2" gives the suffix "jpg". The digest still
// covers the query, so "?v=3" gets another file.
QString FileUtility::PictureCacheFileName(const QString& url) {
    static const char* const kPictureSuffixes[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
    // The suffix only helps image readers; anything outside the list becomes "png".
    QString suffix = QFileInfo(QUrl(url).path()).suffix().toLower();
    bool known = false;
    for (const char* s : kPictureSuffixes) known = known || suffix == QLatin1String(s);
    if (!known) suffix = QStringLiteral("png");
    return GetFileUrlMd5(url.toUtf8()) + QLatin1Char('.') + suffix;
}

// The dot names are compared whole, so "a..b" is accepted.
bool FileUtility::IsSafeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

// Text mode turns "\r\n" into "\n". An empty result means either an empty file or one that could
// not be opened.
QByteArray FileUtility::ReadFileTextData(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QByteArray();
    return file.readAll();
}

// Contents are joined in list order with nothing between them; a file that cannot be opened adds
// nothing.
QByteArray FileUtility::ReadFilesTextData(const QStringList& paths) {
    QByteArray all;
    for (const QString& path : paths) all += ReadFileTextData(path);
    return all;
}

}  // namespace Lyn
