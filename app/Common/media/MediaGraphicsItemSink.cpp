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
    // Whole pixels: the bars then meet the picture without a seam, and a picture as large as the area is
    // copied rather than filtered.
    const QRect target(qRound(area.center().x() - fitted.width() / 2), qRound(area.center().y() - fitted.height() / 2),
                       qRound(fitted.width()), qRound(fitted.height()));
    const QRect all = area.toRect();
    // Only the bars are filled: every other pixel is the picture's.
    const QRect bars[] = {QRect(all.left(), all.top(), all.width(), target.top() - all.top()),
                          QRect(all.left(), target.bottom() + 1, all.width(), all.bottom() - target.bottom()),
                          QRect(all.left(), target.top(), target.left() - all.left(), target.height()),
                          QRect(target.right() + 1, target.top(), all.right() - target.right(), target.height())};
    for (const QRect& bar : bars) {
        if (bar.width() > 0 && bar.height() > 0) painter->fillRect(bar, Qt::black);
    }
    if (target.size() != frame.size()) painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}

void MediaGraphicsItemSink::receiveFrame(const QImage& frame, qint64 positionMs) {
    bool post = false;
    {
        QMutexLocker lock(&m_mutex);
        m_frame = frame;
        m_positionMs = positionMs;
        post = !m_repaintPosted;
        m_repaintPosted = true;
    }
    // One repaint waits at a time and shows the newest picture: a GUI thread that falls behind the player
    // skips pictures instead of painting a backlog of old ones (and slowing nothing down).
    if (!post) return;
    // Posted: a deleted item (which cuts its link first) never receives it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                QMutexLocker lock(&m_mutex);
                m_repaintPosted = false;
            }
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
