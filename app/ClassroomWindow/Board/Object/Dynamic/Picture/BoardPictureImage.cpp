/*
 * Decodes a picture file into one owned QImage and keeps its path and rotation beside it, so that
 * the pixels can be dropped and rebuilt. canDecode and loadImageFile both take their size from
 * decodeSize, which reads the header, shrinks the size through readSize and asks BoardImageBound.
 * A missing image object means unloaded, while a null QImage means loaded without pixels; load()
 * has to make the object before setPath() decodes anything.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"

#include <QGuiApplication>
#include <QImageReader>
#include <cmath>

#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPlatformUtils.h"

namespace Lyn {

namespace {

QString imageText(const QImage* image) {
    QString text;
    if (image) QDebug(&text) << *image;
    return text;
}

int nearest(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

BoardPictureImage::~BoardPictureImage() = default;

bool BoardPictureImage::isTransformed(const QMatrix& m) {
    constexpr double kEpsilon = 1e-12;
    return std::fabs(m.m11() - 1) > kEpsilon || std::fabs(m.m22() - 1) > kEpsilon || std::fabs(m.m12()) > kEpsilon ||
           std::fabs(m.m21()) > kEpsilon || std::fabs(m.dx()) > kEpsilon || std::fabs(m.dy()) > kEpsilon;
}

// Scales by the square root of the area ratio, so the shape stays and the pixel count matches the
// screen's. A 4000x3000 file on a 1920x1080 screen gives k = 0.4157, hence 1663x1247, and
// 3326x2494 at ratio 2. A smaller file keeps its size here but is still multiplied by the ratio.
QSize BoardPictureImage::readSize(const QSize& base, const QSize& screen, double ratio) {
    QSize read = base;
    const qint64 screenArea = PPlatformUtils::getSizeArea(screen);
    const qint64 baseArea = PPlatformUtils::getSizeArea(base);
    if (screenArea < baseArea && baseArea > 0) {
        const double k = std::sqrt(static_cast<double>(screenArea) / static_cast<double>(baseArea));
        read = QSize(nearest(base.width() * k), nearest(base.height() * k));
    }
    return QSize(nearest(read.width() * ratio), nearest(read.height() * ratio));
}

QSize BoardPictureImage::decodeSize(QImageReader& reader) {
    const QSize base = reader.size();
    if (base.width() < 0 || base.height() < 0) return QSize();
    const QSize max = PPlatformUtils::getMaxScreenSize(false);
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize bound = readSize(base, max, ratio);
    // Prevents enlarging: a 1000x800 file at ratio 2 may get a bound of 2000x1600 and is then read
    // at its own size.
    const QSize read = PPlatformUtils::getSizeArea(bound) < PPlatformUtils::getSizeArea(base) ? bound : base;
    if (!BoardImageBound::admitsRead(reader, read)) return QSize();
    return read;
}

bool BoardPictureImage::canDecode(const QString& path) {
    QImageReader reader(path);
    // isEmpty() also turns down a side of zero, which isValid() would accept.
    return !decodeSize(reader).isEmpty();
}

bool BoardPictureImage::loadImageFile() {
    if (!m_image || m_path.isEmpty()) return false;
    QImageReader reader(m_path);
    const QSize base = reader.size();
    if (base.width() < 0 || base.height() < 0) return !isNull();
    const QSize read = decodeSize(reader);
    // A refused file leaves a null image in place of the old pixels; since the object still
    // exists, load() does nothing until unload() has run.
    if (!read.isValid()) {
        RUV_LOG_WARNING(QStringLiteral("picture too large, not decoded") + QStringLiteral(":") +
                        QStringLiteral("baseSize=%1").arg(RuvDebugString(base)) + QStringLiteral(",") +
                        QStringLiteral("m_path=%1").arg(RuvDebugString(m_path)));
        *m_image = QImage();
        return false;
    }
    // Has to precede read(), which does the scaling while it decodes.
    if (read != base) reader.setScaledSize(read);
    *m_image = reader.read();
    RUV_LOG_INFO(QStringLiteral("baseSize=%1").arg(RuvDebugString(base)) + QStringLiteral(",") +
                 QStringLiteral("readSize=%1").arg(RuvDebugString(read)) + QStringLiteral(",") +
                 QStringLiteral("m_path=%1").arg(RuvDebugString(m_path)) + QStringLiteral(",") +
                 QStringLiteral("*m_image=%1").arg(imageText(m_image.get())));
    return !isNull();
}

void BoardPictureImage::load() {
    if (m_image) return;
    m_image = std::make_unique<QImage>();
    if (m_path.isEmpty() || !loadImageFile()) return;
    if (isTransformed(m_matrix)) *m_image = m_image->transformed(m_matrix, Qt::SmoothTransformation);
}

void BoardPictureImage::unload() { m_image.reset(); }

bool BoardPictureImage::setPath(const QString& path) {
    m_path = path;
    // While unloaded only the path is stored, so false need not mean a failed decode; the matrix
    // stays for load() to apply.
    if (!m_image) return false;
    const bool loaded = loadImageFile();
    // Freshly decoded pixels carry no transform yet.
    if (loaded) m_matrix = QMatrix();
    return loaded;
}

// Turns the pixels as they are, on top of any earlier turn. Without pixels the matrix is only
// remembered.
void BoardPictureImage::setMatrix(const QMatrix& matrix) {
    m_matrix = matrix;
    if (!isNull()) *m_image = m_image->transformed(matrix, Qt::SmoothTransformation);
}

bool BoardPictureImage::isNull() const { return !m_image || m_image->isNull(); }

int BoardPictureImage::getWidth() const { return m_image ? m_image->width() : 0; }

int BoardPictureImage::getHeight() const { return m_image ? m_image->height() : 0; }

QSize BoardPictureImage::getSize() const { return m_image ? m_image->size() : QSize(); }

QRect BoardPictureImage::getRect() const { return m_image ? m_image->rect() : QRect(); }

}  // namespace Lyn
