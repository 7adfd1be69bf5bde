/*
 * Turns the first usable picture from a player into a cover image, writes it to disk and announces
 * the file. The mutex guards the kept cover, which is written where pictures arrive and read
 * through a copy elsewhere; once it is set, later pictures are ignored.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerCapture.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"

namespace Lyn {

namespace {

// Covers made in the same second get different names.
std::atomic<int> g_coverCounter{0};

}  // namespace

BoardPlayerCapture::BoardPlayerCapture(QObject* parent)
    : QObject(parent), m_folder(PPathManager::getInstance()->getUserCacheRootPath()) {}

// Detaching happens here, while the mutex and the image still exist, because an arriving picture
// uses both.
BoardPlayerCapture::~BoardPlayerCapture() { detachFromPlayers(); }

void BoardPlayerCapture::receiveFrame(const QImage& frame, qint64) { receiveFrame(frame); }

bool BoardPlayerCapture::receiveFrame(const QImage& frame) {
    RUV_LOG_INFO(QStringLiteral("frame.width()=%1").arg(RuvDebugString(frame.width())));
    QMutexLocker lock(&m_mutex);
    if (!m_pixmap.isNull()) return true;
    if (frame.isNull() || m_folder.isEmpty()) return true;
    const QString name = QStringLiteral("VideoSnapshot_%1_%2.png")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))
                             .arg(++g_coverCounter);
    const QString file = QDir(m_folder).filePath(name);
    m_pixmap = processPixmap(frame);
    if (m_pixmap.save(file, "png", -1)) {
        // The lock is released before the signal, since a directly connected slot that calls
        // cover() would otherwise wait for this same mutex forever.
        lock.unlock();
        emit finished(file);
    } else {
        RUV_LOG_WARNING(QStringLiteral("cover not saved:file=%1").arg(RuvDebugString(file)));
        // Clearing the image lets the next picture try again.
        m_pixmap = QImage();
    }
    return true;
}

QImage BoardPlayerCapture::processPixmap(const QImage& source) {
    if (source.isNull() || source.height() == 0) return QImage();
    const double ratio = static_cast<double>(source.width()) / source.height();
    // The side that would fall short is fitted, so the picture fills the cover and the excess is
    // cut equally from both ends. 640 x 480 becomes 512 x 384 and loses 48 rows at the top and
    // bottom; 2000 x 800 becomes 720 x 288 and loses 104 columns on each side.
    const QImage scaled = ratio < 16.0 / 9.0 ? source.scaledToWidth(kCoverWidth, Qt::SmoothTransformation)
                                             : source.scaledToHeight(kCoverHeight, Qt::SmoothTransformation);
    const int left = std::max(0, (scaled.width() - kCoverWidth) / 2);
    const int top = std::max(0, (scaled.height() - kCoverHeight) / 2);
    const QImage piece =
        scaled.copy(left, top, std::min(scaled.width(), kCoverWidth), std::min(scaled.height(), kCoverHeight));

    QImage cover(kCoverWidth, kCoverHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the clip leaves the corners unpainted.
    cover.fill(Qt::transparent);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kCoverWidth, kCoverHeight), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    painter.drawImage(QPoint(0, 0), piece);
    painter.end();
    return cover;
}

QImage BoardPlayerCapture::cover() const {
    QMutexLocker lock(&m_mutex);
    return m_pixmap;
}

}  // namespace Lyn
