/*
 * Converts I420 frames to 32-bit pixels on the delivering thread and paints the newest result on
 * the GUI thread. DisplayOneFrame fills m_frame and, when the target size differs, m_scaled;
 * paintEvent picks one of them by comparing their sizes. Both sides work under m_frameLock, so a
 * paint never sees a half-written picture. Resizing publishes a new target size, which takes
 * effect with the next frame.
 */
#include "Common/ui/VideoDisplayGDIWidget.h"

#include <QImage>
#include <QMutexLocker>
#include <QPainter>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace Lyn {

namespace {
constexpr int kBytesPerPixel = 4;

size_t pictureBytes(const QSize& size) {
    return static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * kBytesPerPixel;
}
}  // namespace

VideoDisplayGDIWidget::VideoDisplayGDIWidget(QWidget* parent) : VideoDisplayWidget(parent) {
    // Every paint covers the whole widget (picture or clear colour): no background fill underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
    publishTargetSize();
}

VideoDisplayGDIWidget::~VideoDisplayGDIWidget() = default;

QSize VideoDisplayGDIWidget::paintedPictureSize() {
    QMutexLocker lock(&m_frameLock);
    if (m_frame.empty()) return QSize();
    return m_frameSize == m_scaledSize ? m_frameSize : m_scaledSize;
}

void VideoDisplayGDIWidget::SetClearColor(const QColor& color) { m_clearColor = color; }

void VideoDisplayGDIWidget::DisplayOneFrame(const unsigned char** planes, const int* strides, int width,
                                            int height) {
    // A refused frame leaves the previous picture in place.
    if (!acceptFrame(planes, strides, width, height)) return;
    QMutexLocker lock(&m_frameLock);
    const QSize frame_size(width, height);
    if (frame_size != m_frameSize) {
        m_frame.assign(pictureBytes(frame_size), 0);
        m_frameSize = frame_size;
    }
    // BT.601 video range, the range cameras and decoders deliver.
    libyuv::I420ToARGB(planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], m_frame.data(),
                       width * kBytesPerPixel, width, height);

    // A widget without area has nothing to scale to; the frame picture is painted as it is.
    const QSize target = m_targetSize.isEmpty() ? m_frameSize : m_targetSize;
    // The size is recorded even when no scaling is needed, because paintEvent reads equal sizes as
    // "draw m_frame directly". A 1280x720 frame with a 640x360 target gives m_scaled 921600 bytes,
    // and that copy is painted.
    if (target != m_scaledSize) {
        m_scaled.assign(pictureBytes(target), 0);
        m_scaledSize = target;
    }
    if (target != m_frameSize) {
        libyuv::ARGBScale(m_frame.data(), width * kBytesPerPixel, width, height, m_scaled.data(),
                          target.width() * kBytesPerPixel, target.width(), target.height(), libyuv::kFilterBox);
    }
    // Emits displayFrame with m_frameLock still held. Refresh is connected queued and so runs
    // later; a slot connected directly must not take this lock, as QMutex is not recursive by
    // default.
    VideoDisplayWidget::DisplayOneFrame(planes, strides, width, height);
}

void VideoDisplayGDIWidget::Clear() {
    {
        QMutexLocker lock(&m_frameLock);
        m_frame.clear();
        m_frame.shrink_to_fit();
        // The sizes must be reset together with the buffers: otherwise a next frame of the same
        // size would skip the allocation and be written into an empty vector.
        m_frameSize = QSize(0, 0);
        m_scaled.clear();
        m_scaled.shrink_to_fit();
        m_scaledSize = QSize(0, 0);
    }
    update();
}

void VideoDisplayGDIWidget::Refresh() { update(); }

void VideoDisplayGDIWidget::SetPaintMinimumSize(const QSize& size) {
    VideoDisplayWidget::SetPaintMinimumSize(size);
    // Comes after the base call, which stores the minimum size that the target is computed from.
    publishTargetSize();
}

void VideoDisplayGDIWidget::publishTargetSize() {
    const QSize target = paintTargetSize();
    QMutexLocker lock(&m_frameLock);
    m_targetSize = target;
}

void VideoDisplayGDIWidget::resizeEvent(QResizeEvent* event) {
    VideoDisplayWidget::resizeEvent(event);
    publishTargetSize();
}

void VideoDisplayGDIWidget::paintEvent(QPaintEvent* event) {
    {
        QMutexLocker lock(&m_frameLock);
        QPainter painter(this);
        const QRect area(0, 0, width(), height());
        if (!m_frame.empty()) {
            const bool direct = m_frameSize == m_scaledSize;
            const QSize size = direct ? m_frameSize : m_scaledSize;
            const uint8_t* bits = direct ? m_frame.data() : m_scaled.data();
            // QImage only wraps the buffer, so the lock has to stay held until drawImage is done.
            // I420ToARGB writes opaque alpha, which makes premultiplied and plain ARGB the same
            // here.
            const QImage picture(bits, size.width(), size.height(), size.width() * kBytesPerPixel,
                                 QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(area, picture);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_clearColor);
            painter.drawRect(area);
        }
    }
    // Called after the block has ended the painter, since a widget can have only one active
    // painter at a time.
    VideoDisplayWidget::paintEvent(event);
}

}  // namespace Lyn
