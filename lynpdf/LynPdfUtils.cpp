#include "LynPdfUtils.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <vector>

#include "LynKey.h"
#include "LynPdfEngine.h"
#include "LynPdfEngineDocument.h"

namespace {

// Bytes read per step while hashing a document.
constexpr qint64 kMd5ChunkBytes = 4096;
// Prefix of a document's cache folder; the document's MD5 follows.
const char* const kCacheDirPrefix = "cache_";
// Sub-folder of the user's cache location for documents whose own folder is read-only.
const char* const kFallbackCacheFolder = "lynpdf";

}  // namespace

QString LynPdfUtils::getFileMd5(const QString& path) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString::fromLatin1(hash.result().toHex());
    const qint64 total = file.size();
    qint64 done = 0;
    while (done < total) {
        const QByteArray chunk = file.read(std::min(total - done, kMd5ChunkBytes));
        // A file that shrinks while it is hashed ends the loop with what was read.
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
        done += chunk.size();
    }
    file.close();
    return QString::fromLatin1(hash.result().toHex());
}

QString LynPdfUtils::getDataMd5(const char* data, int length) {
    if (!data || length <= 0)
        return QString::fromLatin1(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5).toHex());
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromRawData(data, length), QCryptographicHash::Md5).toHex());
}

bool LynPdfUtils::mkPath(const QString& path) {
    if (path.isEmpty()) return false;
    QDir dir(path);
    if (dir.exists()) return true;
    return dir.mkpath(QStringLiteral(".")) && QFileInfo(path).isDir();
}

void LynPdfUtils::doLog(QtMsgType type, const QString& text) {
    const QString line = QStringLiteral("[LYNPDF] %1").arg(text);
    QMessageLogger logger(nullptr, 0, nullptr);
    switch (type) {
        case QtDebugMsg:
            logger.debug() << line;
            break;
        case QtInfoMsg:
            logger.info() << line;
            break;
        default:
            logger.critical() << line;
            break;
    }
}

bool LynPdfUtils::openFile(const QString& path, LynPdfDefines::FileInfo& info) {
    bool ok = false;
    if (std::unique_ptr<LynPdfEngineDocument> document = LynPdfEngine::loadDocument(path)) {
        info.pageCount = document->pageCount();
        QSizeF size;
        if (info.pageCount >= 1 && document->pageSize(0, &size)) {
            info.size = size;
            ok = !(size.width() < 0.0) && !(size.height() < 0.0) && !std::isnan(size.width()) &&
                 !std::isnan(size.height());
        }
        if (ok) {
            // Pages of one document may differ in shape (a landscape table among portrait text).
            info.pageSizes.clear();
            info.pageSizes.reserve(info.pageCount);
            for (int page = 0; page < info.pageCount; ++page) {
                QSizeF own;
                const bool usable = page > 0 && document->pageSize(page, &own) && own.width() > 0.0 &&
                                    own.height() > 0.0 && std::isfinite(own.width()) && std::isfinite(own.height());
                info.pageSizes.append(usable ? own : info.size);
            }
        }
    }  // the document is closed here in every case
    if (ok) {
        info.path = path;
        info.md5 = getFileMd5(path);
    }
    doLog(QtInfoMsg,
          QStringLiteral("open file=%1,%2").arg(ok ? QStringLiteral("T") : QStringLiteral("F"), info.toLogString()));
    return ok;
}

bool LynPdfUtils::render(const LynPdfEngineDocument* document, const LynKey& key) {
    if (!document) return false;
    try {
        const QImage image = document->renderPage(key.page, key.getSize());
        if (image.isNull()) return false;
        return key.save(image);
    } catch (...) {
        // Out of memory for a huge bitmap: this page fails, the library goes on.
        return false;
    }
}

QString LynPdfUtils::fallbackCacheRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QDir::separator() +
           QLatin1String(kFallbackCacheFolder);
}

QString LynPdfUtils::cacheDirPath(const QString& filePath, const QString& md5) {
    const QString name = QLatin1String(kCacheDirPrefix) + md5;
    const QString beside = QFileInfo(filePath).absolutePath() + QDir::separator() + name;
    if (mkPath(beside) && QFileInfo(beside).isWritable()) return beside;
    const QString fallback = fallbackCacheRoot() + QDir::separator() + name;
    if (mkPath(fallback)) return fallback;
    return beside;
}

int LynPdfUtils::trimCacheDir(const QString& dirPath, qint64 maxBytes) {
    QDir dir(dirPath);
    if (dirPath.isEmpty() || !dir.exists()) return 0;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Time | QDir::Reversed);
    std::vector<QFileInfo> finished;
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith(QLatin1String("_lock.png"))) continue;
        finished.push_back(file);
        total += file.size();
    }
    int removed = 0;
    // Oldest first (the listing is sorted by modification time, oldest at the front).
    for (const QFileInfo& file : finished) {
        if (total <= maxBytes) break;
        if (QFile::remove(file.absoluteFilePath())) {
            total -= file.size();
            ++removed;
        }
    }
    return removed;
}
