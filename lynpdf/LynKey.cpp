#include "LynKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>

#include "LynPdfUtils.h"

namespace {

// zlib level of page images. Level 1 with the up filter writes a rendered page about three times as
// fast as Qt's writer at level 2 (its adaptive filtering dominates), for files within a few per cent
// of the size; the pixels are the same.
constexpr int kPngZlibLevel = 1;

}  // namespace

LynKey::LynKey(int page, const QSize& size, int pageCount, const QString& filePath, const QString& md5)
    : page(page), size(size), pageCount(pageCount), filePath(filePath), md5(md5) {
    // A key for no document (before an open) would otherwise make a stray "cache_" folder in
    // the working directory on every paint.
    if (filePath.isEmpty() || md5.isEmpty() || !valid()) return;
    saveFileDirPath = LynPdfUtils::cacheDirPath(filePath, md5);
}

bool LynKey::valid() const {
    return scale >= kMinScale && page >= 0 && page < pageCount && size.width() > 0 && size.height() > 0;
}

bool LynKey::operator==(const LynKey& other) const {
    return page == other.page && size.width() == other.size.width() && size.height() == other.size.height() &&
           md5 == other.md5 && filePath == other.filePath;
}

bool LynKey::operator<(const LynKey& other) const {
    if (page != other.page) return page < other.page;
    if (size.width() != other.size.width()) return size.width() < other.size.width();
    if (size.height() != other.size.height()) return size.height() < other.size.height();
    if (md5 != other.md5) return md5 < other.md5;
    return filePath < other.filePath;
}

QString LynKey::id() const {
    const QString pageTail = QStringLiteral("0000%1").arg(page).right(4);
    return QStringLiteral("%1_w_%2_h_%3_p%4_s%5")
        .arg(pageTail, QString::number(size.width()), QString::number(size.height()), QString::number(page),
             QString::number(scale));
}

QString LynKey::toLogString() const {
    return QStringLiteral("ms=%1,%2,md5=%4,%5").arg(QString::number(ms), id(), md5, filePath);
}

QSize LynKey::getSize() const {
    // Half a pixel goes up: 50 at scale 49 is 25.
    const auto scaled = [this](int length) {
        return static_cast<int>(std::floor(static_cast<double>(length) * scale / 100.0 + 0.5));
    };
    return QSize(scaled(size.width()), scaled(size.height()));
}

QString LynKey::getSaveFileDirPath() const { return saveFileDirPath; }

QString LynKey::getSaveFilePath() const {
    return saveFileDirPath + QDir::separator() + id() + QStringLiteral("_lock.png");
}

QString LynKey::getImageFilePath() const { return saveFileDirPath + QDir::separator() + id() + QStringLiteral(".png"); }

bool LynKey::renamePath() const {
    const QString lockPath = getSaveFilePath();
    if (!QFileInfo(lockPath).isFile()) return false;
    return QFile::rename(lockPath, getImageFilePath());
}

QImage LynKey::pixmap() const {
    if (saveFileDirPath.isEmpty()) return QImage();
    QImageReader reader(getImageFilePath());
    reader.setDecideFormatFromContent(true);
    return LynPdfUtils::servedPageImage(reader.read());
}

bool LynKey::save(const QImage& image) const {
    if (saveFileDirPath.isEmpty() || image.isNull()) return false;
    // Written beside and moved into place on commit: a render cut short (a crash, a full disk)
    // never leaves a partial lock file that the reader would promote to a finished image.
    QSaveFile file(getSaveFilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!LynPdfUtils::writePng(image, &file, kPngZlibLevel)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
