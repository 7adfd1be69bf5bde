#include "Common/ImageScalingTask.h"

#include <QImage>
#include <QRect>

#include "Common/LoadFailedImageSet.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

ImageScalingTask::ImageScalingTask(const QString& path, const QSize& size) : m_path(path), m_size(size) {}

QString ImageScalingTask::cacheKey(const QString& path, const QSize& size) {
    return QStringLiteral("%1_%2_%3").arg(path).arg(size.width()).arg(size.height());
}

void ImageScalingTask::run() {
    QImage image;
    if (!image.load(m_path)) {
        RUV_LOG_WARNING(QStringLiteral("ImageScalingTask load failed:path=%1").arg(RuvDebugString(m_path)));
        LoadFailedImageSet::insertImage(m_path);
        emit taskFailed();
        return;
    }
    const int width = image.width();
    const int height = image.height();
    const int side = qMin(width, height);
    const QRect square = width > height ? QRect((width - height) / 2, 0, side, side)
                                        : QRect(0, (height - width) / 2, side, side);
    const QImage scaled =
        image.copy(square).scaled(m_size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    emit taskFinished(scaled, cacheKey(m_path, m_size));
}

}  // namespace Lyn
