#include "Common/media/MediaGraphicsItemSink.h"

#include <QMutexLocker>
#include <QPainter>

namespace Lyn {

MediaGraphicsItemSink::MediaGraphicsItemSink(QGraphicsItem* parent) : QGraphicsObject(parent) {
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

MediaGraphicsItemSink::~MediaGraphicsItemSink() { detachFromPlayers(); }

void MediaGraphicsItemSink::resizeRenderer(const QSize& size) {
    if (size == m_size) return;
    prepareGeometryChange();
    m_size = size;
    update();
}

QImage MediaGraphicsItemSink::currentFrame() const {
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

qint64 MediaGraphicsItemSink::currentPosition() const {
    QMutexLocker lock(&m_mutex);
    return m_positionMs;
}

QRectF MediaGraphicsItemSink::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(m_size)); }

void MediaGraphicsItemSink::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF area = boundingRect();
    if (area.isEmpty()) return;
    const QImage frame = currentFrame();
    if (frame.isNull()) return;
    QSizeF fitted = QSizeF(frame.size());
    fitted.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->fillRect(area, Qt::black);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}

void MediaGraphicsItemSink::receiveFrame(const QImage& frame, qint64 positionMs) {
    {
        QMutexLocker lock(&m_mutex);
        m_frame = frame;
        m_positionMs = positionMs;
    }
    // Posted: a deleted item (which cuts its link first) never receives it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            update();
            emit frameArrived();
        },
        Qt::QueuedConnection);
}

void MediaGraphicsItemSink::clearFrame() {
    {
        QMutexLocker lock(&m_mutex);
        m_frame = QImage();
        m_positionMs = -1;
    }
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

}  // namespace Lyn
