#include "LynPdfUtils.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>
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
// Compressed bytes per IDAT chunk of a written PNG.
constexpr int kPngChunkBytes = 64 * 1024;
// The PNG row filter that subtracts the row above.
constexpr char kPngFilterUp = 2;

// One PNG chunk: length, type, data and the CRC of type and data.
bool writePngChunk(QIODevice* device, const char type[4], const char* data, quint32 length) {
    uchar lengthBytes[4];
    qToBigEndian<quint32>(length, lengthBytes);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (length > 0) crc = crc32(crc, reinterpret_cast<const Bytef*>(data), length);
    uchar crcBytes[4];
    qToBigEndian<quint32>(static_cast<quint32>(crc), crcBytes);
    return device->write(reinterpret_cast<const char*>(lengthBytes), 4) == 4 && device->write(type, 4) == 4 &&
           (length == 0 || device->write(data, length) == static_cast<qint64>(length)) &&
           device->write(reinterpret_cast<const char*>(crcBytes), 4) == 4;
}

// The header chunks Qt's writer puts before the image data of a plain 32-bit ARGB image: IHDR (8 bits
// per channel, RGBA) and, when the image has a resolution, pHYs in dots per metre.
bool writePngHeader(QIODevice* device, const QImage& image) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (device->write(signature, 8) != 8) return false;
    uchar header[13];
    qToBigEndian<quint32>(static_cast<quint32>(image.width()), header);
    qToBigEndian<quint32>(static_cast<quint32>(image.height()), header + 4);
    header[8] = 8;   // bits per channel
    header[9] = 6;   // red, green, blue and alpha
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, one filter byte per row
    header[12] = 0;  // not interlaced
    if (!writePngChunk(device, "IHDR", reinterpret_cast<const char*>(header), 13)) return false;
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        uchar physical[9];
        qToBigEndian<quint32>(static_cast<quint32>(image.dotsPerMeterX()), physical);
        qToBigEndian<quint32>(static_cast<quint32>(image.dotsPerMeterY()), physical + 4);
        physical[8] = 1;  // metres
        if (!writePngChunk(device, "pHYs", reinterpret_cast<const char*>(physical), 9)) return false;
    }
    return true;
}

// The rows of a 32-bit ARGB image as RGBA, each behind the up filter's byte, as one zlib stream in IDAT
// chunks. libdeflate compresses the whole filtered image in one call, several times faster than zlib's
// streaming deflate at the same level on photographs, into a stream any zlib reader inflates.
bool writePngRows(QIODevice* device, const QImage& image, int zlibLevel) {
    const int width = image.width();
    const int height = image.height();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t filteredRowBytes = rowBytes + 1;
    std::vector<uchar> filtered(filteredRowBytes * static_cast<size_t>(height));
    std::vector<uchar> previous(rowBytes, 0);
    std::vector<uchar> current(rowBytes);
    for (int y = 0; y < height; ++y) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            uchar* rgba = current.data() + static_cast<size_t>(x) * 4;
            rgba[0] = static_cast<uchar>(qRed(pixels[x]));
            rgba[1] = static_cast<uchar>(qGreen(pixels[x]));
            rgba[2] = static_cast<uchar>(qBlue(pixels[x]));
            rgba[3] = static_cast<uchar>(qAlpha(pixels[x]));
        }
        uchar* row = filtered.data() + filteredRowBytes * static_cast<size_t>(y);
        row[0] = static_cast<uchar>(kPngFilterUp);
        for (size_t i = 0; i < rowBytes; ++i) row[i + 1] = static_cast<uchar>(current[i] - previous[i]);
        previous.swap(current);
    }
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(zlibLevel), &libdeflate_free_compressor);
    if (!compressor) return false;
    std::vector<char> out(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const size_t produced =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), out.size());
    if (produced == 0) return false;
    for (size_t offset = 0; offset < produced; offset += kPngChunkBytes) {
        const size_t length = std::min(produced - offset, static_cast<size_t>(kPngChunkBytes));
        if (!writePngChunk(device, "IDAT", out.data() + offset, static_cast<quint32>(length))) return false;
    }
    return true;
}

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

bool LynPdfUtils::render(const LynPdfEngineDocument* document, const LynKey& key, QImage* rendered) {
    if (!document) return false;
    try {
        QImage image = document->renderPage(key.page, key.getSize());
        if (image.isNull() || !key.save(image)) return false;
        if (rendered) *rendered = servedPageImage(std::move(image));
        return true;
    } catch (...) {
        // Out of memory for a huge bitmap: this page fails, the library goes on.
        return false;
    }
}

bool LynPdfUtils::writePng(const QImage& image, QIODevice* device, int zlibLevel) {
    if (!device || image.isNull()) return false;
    const int level = qBound(0, zlibLevel, 9);
    // What Qt's writer would add beyond the header and the pixels (text, a colour space) or another
    // pixel layout: Qt's writer itself, at the quality that maps onto the same zlib level.
    if (image.format() != QImage::Format_ARGB32 || !image.textKeys().isEmpty() || image.colorSpace().isValid()) {
        return image.save(device, "PNG", 100 - (level * 91 + 8) / 9);
    }
    return writePngHeader(device, image) && writePngRows(device, image, level) &&
           writePngChunk(device, "IEND", nullptr, 0);
}

QImage LynPdfUtils::servedPageImage(QImage image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32) return image;
    return std::move(image).convertToFormat(QImage::Format_RGB32);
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
