#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>
#include <functional>

namespace Lyn {

// Unpacks one zip courseware into a staging directory on a thread of the global pool and reports
// the outcome by taskFinished or taskFailed (queued to their receivers). Only the two paths and the
// file system are touched. Archives are outside data: entry names that would leave the directory,
// names longer than the zip name buffer, archives over the entry or byte caps, and archives whose
// declared unpacked size is more than the destination's disk has free fail the unpacking (the reason
// is logged, and a refusal for lack of space goes to spaceRefused, which tells the user); what was
// written stays in the staging directory for the owner to delete.
class UncompressZipTask : public QObject, public QRunnable {
    Q_OBJECT

public:
    // Zip name buffer: 259 bytes of name and its terminator.
    static constexpr int kMaxEntryNameBytes = 259;
    // Caps against archives that would fill the disk. The largest courseware packages have a few
    // thousand pages and assets; these leave a wide margin.
    static constexpr qint64 kMaxEntries = 100000;
    static constexpr qint64 kMaxUnpackedBytes = 4LL * 1024 * 1024 * 1024;
    // Bytes copied per read.
    static constexpr int kCopyBlockBytes = 4096;
    // Written into the destination after a complete unpacking (hidden, so tree listings skip it):
    // its presence says the tree is whole even when the archive held empty files.
    static constexpr const char* kCompletionMarkName = ".courseware_complete";

    // What a refusal for lack of space found: the bytes the archive unpacks to and the bytes free.
    struct Shortfall {
        qint64 neededBytes = -1;
        qint64 freeBytes = -1;
    };

    // Called on the pool thread for a package refused for lack of space. The program plugs in the notice
    // that tells the user (CacheSpaceNotice::install); unset, the refusal is only logged.
    static std::function<void(const QString& zipFilePath, const Shortfall& shortfall)> spaceRefused;
    // The free bytes of the disk that holds a directory (-1 unknown); unset, QStorageInfo's. Tests give a
    // disk of their own.
    static std::function<qint64(const QString& dir)> freeSpaceOf;

    UncompressZipTask(const QString& zipFilePath, const QString& destDir);

    void run() override;
    void onUncompressFailed();

    // The unpacking itself, on the calling thread; true when every entry was written and the mark is
    // in place. Caps and the free space (-1: the destination's disk is asked) can be given (tests);
    // error says why it failed, shortfall what was missing when it was refused for lack of space.
    static bool unpack(const QString& zipFilePath, const QString& destDir, QString* error = nullptr,
                       qint64 maxEntries = kMaxEntries, qint64 maxBytes = kMaxUnpackedBytes, qint64 freeBytes = -1,
                       Shortfall* shortfall = nullptr);
    // An entry name as stored (UTF-8, either separator) to a relative path with "/", or empty when it
    // must not be written: absolute, a drive prefix, a ".." component.
    static QString sanitizeEntryName(const QByteArray& rawName);

signals:
    void taskFailed();
    void taskFinished();

private:
    QString m_zipFilePath;
    QString m_destDir;
};

}  // namespace Lyn
