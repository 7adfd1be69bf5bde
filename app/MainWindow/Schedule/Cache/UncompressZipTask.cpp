/*
 * Unpacks a zip through minizip in two passes over its entry list. The first adds up the declared
 * sizes and checks them against the byte cap and the free space before anything is written; the
 * second creates the directories and files. The completion mark is written last, after the last
 * entry, so a failure on the way returns before that step. run() calls unpack with the default
 * caps on the pool thread and turns its result into one of two signals. The two static hooks are
 * shared by all tasks and read without a lock, so set them before tasks start.
 */
#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <memory>
#include <vector>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// A directory entry: the DOS directory attribute, or (archivers that set only Unix mode bits in the high
// word, or none at all) a name ending in a separator.
constexpr uLong kDosDirectoryAttribute = 0x10;

// Lets unique_ptr close the archive on each of unpack's many early returns.
struct ZipCloser {
    void operator()(void* zip) const {
        if (zip) unzClose(zip);
    }
};

// minizip will not open an archive without entries; such a file is the end record alone (22 bytes and a
// comment) with zero entries.
bool isEmptyArchive(const QString& path) {
    constexpr qint64 kEndRecordBytes = 22;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kEndRecordBytes) return false;
    const QByteArray head = file.read(kEndRecordBytes);
    if (!head.startsWith(QByteArrayLiteral("PK\x05\x06"))) return false;
    // Little-endian 16-bit read. The casts to quint8 matter where char is signed: a byte 0x80
    // would otherwise be sign-extended and spoil the high half.
    auto u16 = [&head](int at) {
        return static_cast<quint16>(static_cast<quint8>(head[at]) | (static_cast<quint8>(head[at + 1]) << 8));
    };
    // Entries on this disk, entries in total, then the comment length. With a 5-byte comment the
    // file must be exactly 27 bytes long, so a record followed by other data does not pass.
    return u16(8) == 0 && u16(10) == 0 && file.size() == kEndRecordBytes + u16(20);
}

// Returns false in every case, so a caller can record the reason and leave in one statement; error
// may be null.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::function<void(const QString&, const UncompressZipTask::Shortfall&)> UncompressZipTask::spaceRefused;
std::function<qint64(const QString&)> UncompressZipTask::freeSpaceOf;

UncompressZipTask::UncompressZipTask(const QString& zipFilePath, const QString& destDir)
    : m_zipFilePath(zipFilePath), m_destDir(destDir) {
    // The pool deletes the task once run() returns, so the starter must not use the pointer after
    // handing it over.
    setAutoDelete(true);
}

QString UncompressZipTask::sanitizeEntryName(const QByteArray& rawName) {
    if (rawName.isEmpty() || rawName.contains('\0')) return {};
    QString name = QString::fromUtf8(rawName);
    // Done before the checks below, so that "..\x" is split and refused just like "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/'))) return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    // "C:/x" is absolute where drive letters exist; such an archive was not made for us.
    if (parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':')) return {};
    // Only a whole component counts: "a/../b" is refused, "a..b/c" passes.
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) return {};
    }
    return name;
}

bool UncompressZipTask::unpack(const QString& zipFilePath, const QString& destDir, QString* error, qint64 maxEntries,
                               qint64 maxBytes, qint64 freeBytes, Shortfall* shortfall) {
    const QString base = destDir.endsWith(QLatin1Char('/')) ? destDir : destDir + QLatin1Char('/');
    // Creates the directory itself because an archive without entries gets here with nothing made
    // yet.
    auto writeMark = [&]() {
        if (!QDir().mkpath(destDir)) return fail(error, QStringLiteral("cannot create directory"));
        QFile mark(base + QLatin1String(kCompletionMarkName));
        if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(error, QStringLiteral("cannot write mark"));
        return true;
    };
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(zipFilePath.toUtf8().constData()));
    if (!zip) {
        if (isEmptyArchive(zipFilePath)) return writeMark();
        return fail(error, QStringLiteral("cannot open"));
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return fail(error, QStringLiteral("bad global info"));
    if (static_cast<qint64>(global.number_entry) > maxEntries) return fail(error, QStringLiteral("too many entries"));
    // What the archive says it unpacks to, before anything is written: a few megabytes of zip may claim
    // gigabytes. minizip ends each entry at its declared size; what is written is counted against the
    // cap as well, below.
    qint64 declared = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (i > 0 && unzGoToNextFile(zip.get()) != UNZ_OK) return fail(error, QStringLiteral("bad entry list"));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fail(error, QStringLiteral("bad entry"));
        }
        // Each size is clipped to one byte over the cap before it is added, so the sum cannot
        // overflow. With a cap of 100, an entry claiming 2^63 bytes adds 101, which is already
        // enough to be refused.
        declared +=
            static_cast<qint64>(std::min<ZPOS64_T>(info.uncompressed_size, static_cast<ZPOS64_T>(maxBytes) + 1));
        if (declared > maxBytes) return fail(error, QStringLiteral("declared unpacked size over the cap"));
    }
    qint64 free = freeBytes;
    if (free < 0) free = freeSpaceOf ? freeSpaceOf(destDir) : QStorageInfo(destDir).bytesAvailable();
    // A value still negative here means the free space is unknown, and the check is skipped. An
    // archive that needs exactly what is free passes.
    if (free >= 0 && declared > free) {
        if (shortfall) *shortfall = Shortfall{declared, free};
        return fail(error,
                    QStringLiteral("not enough free space: %1 bytes to unpack, %2 free").arg(declared).arg(free));
    }
    // The size pass left minizip on the last entry; without going back, the loop below would start
    // there.
    if (global.number_entry > 0 && unzGoToFirstFile(zip.get()) != UNZ_OK) {
        return fail(error, QStringLiteral("bad entry list"));
    }

    // Spares a mkpath call for each further file in a directory already made.
    QSet<QString> madeDirs;
    auto makeDir = [&madeDirs](const QString& dir) {
        if (madeDirs.contains(dir)) return true;
        if (!QDir().mkpath(dir)) return false;
        madeDirs.insert(dir);
        return true;
    };
    std::vector<char> block(kCopyBlockBytes);
    qint64 written = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (i > 0 && unzGoToNextFile(zip.get()) != UNZ_OK) return fail(error, QStringLiteral("bad entry list"));
        unz_file_info64 info{};
        char nameBuffer[kMaxEntryNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuffer, sizeof(nameBuffer), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            return fail(error, QStringLiteral("bad entry"));
        }
        // minizip reports the full stored length even when the buffer took only part of the name,
        // so a cut name is refused instead of being written under a shorter one: 259 bytes pass,
        // 260 do not.
        if (info.size_filename > static_cast<uLong>(kMaxEntryNameBytes)) {
            return fail(error, QStringLiteral("entry name too long"));
        }
        // The length is passed explicitly so that a zero byte inside the name reaches
        // sanitizeEntryName and is refused there, rather than ending the name early.
        const QString name = sanitizeEntryName(QByteArray(nameBuffer, static_cast<int>(info.size_filename)));
        if (name.isEmpty()) {
            return fail(error,
                        QStringLiteral("rejected entry name %1")
                            .arg(RuvDebugString(QString::fromUtf8(nameBuffer, static_cast<int>(info.size_filename)))));
        }
        const QString target = base + name;
        if ((info.external_fa & kDosDirectoryAttribute) != 0 || name.endsWith(QLatin1Char('/'))) {
            if (!makeDir(target)) return fail(error, QStringLiteral("cannot create directory"));
            continue;
        }
        // base ends in a slash, so one is always found. The parent is made here because an archive
        // need not list its directories, or may list them after their files.
        const int slash = target.lastIndexOf(QLatin1Char('/'));
        if (!makeDir(target.left(slash))) return fail(error, QStringLiteral("cannot create directory"));
        // When a name occurs twice, the later entry replaces the earlier file; both count towards
        // written.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(error, QStringLiteral("cannot create file"));
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return fail(error, QStringLiteral("cannot open entry"));
        for (;;) {
            const int got = unzReadCurrentFile(zip.get(), block.data(), kCopyBlockBytes);
            if (got < 0) {
                unzCloseCurrentFile(zip.get());
                return fail(error, QStringLiteral("data error"));
            }
            if (got == 0) break;
            // Counted before the write, so the block that crosses the cap never reaches the file.
            written += got;
            if (written > maxBytes) {
                unzCloseCurrentFile(zip.get());
                return fail(error, QStringLiteral("unpacked size over the cap"));
            }
            if (out.write(block.data(), got) != got) {
                unzCloseCurrentFile(zip.get());
                return fail(error, QStringLiteral("write error"));
            }
        }
        // A CRC mismatch shows here.
        if (unzCloseCurrentFile(zip.get()) != UNZ_OK) return fail(error, QStringLiteral("data error"));
        // QFile buffers its writes, so a full disk may show only here; the destructor could not
        // report it.
        if (!out.flush()) return fail(error, QStringLiteral("write error"));
    }
    return writeMark();
}

void UncompressZipTask::run() {
    QString why;
    // Its neededBytes stays -1 unless unpack refuses for lack of space, which is how that case is
    // told from other failures below.
    Shortfall shortfall;
    if (unpack(m_zipFilePath, m_destDir, &why, kMaxEntries, kMaxUnpackedBytes, -1, &shortfall)) {
        RUV_LOG_INFO(QStringLiteral("Uncompress Course Cache Success"));
        emit taskFinished();
        return;
    }
    RUV_LOG_WARNING(QStringLiteral("zip=%1").arg(RuvDebugString(m_zipFilePath)) + QStringLiteral(",") +
                    QStringLiteral("reason=%1").arg(why));
    // A full disk is the user's to fix; the owner of the cache entry sees a plain unpacking failure.
    if (shortfall.neededBytes >= 0 && spaceRefused) spaceRefused(m_zipFilePath, shortfall);
    onUncompressFailed();
}

void UncompressZipTask::onUncompressFailed() {
    RUV_LOG_CRITICAL(QStringLiteral("Uncompress Course Cache Failed"));
    emit taskFailed();
}

}  // namespace Lyn
