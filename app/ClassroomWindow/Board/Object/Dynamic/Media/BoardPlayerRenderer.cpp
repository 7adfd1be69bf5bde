/*
 * Forwards stacking order and size to a media sink placed in a board item. The QPointer turns null
 * if the item tree destroys the sink first, and the setters then do nothing.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"

#include <QGraphicsObject>

#include "Common/media/MediaGraphicsItemSink.h"

namespace Lyn {

BoardPlayerRenderer::BoardPlayerRenderer(QGraphicsObject* item)
    : QObject(item), m_renderer(new MediaGraphicsItemSink(item)) {}

BoardPlayerRenderer::~BoardPlayerRenderer() = default;

QGraphicsItem* BoardPlayerRenderer::getItem() const { return m_renderer.data(); }

MediaGraphicsItemSink* BoardPlayerRenderer::getRenderer() const { return m_renderer.data(); }

void BoardPlayerRenderer::setZValue(double z) {
    if (m_renderer) m_renderer->setZValue(z);
}

void BoardPlayerRenderer::resize(const QSizeF& size) {
    if (!m_renderer) return;
    QSize target(qRound(size.width()), qRound(size.height()));
    if (m_standardSize.width() >= 0 && m_standardSize.height() >= 0) {
        // A standard size of 1600 x 900 in a 400 x 300 box gives 400 x 225.
        target = m_standardSize.scaled(target, Qt::KeepAspectRatio);
    }
    m_renderer->resizeRenderer(target);
}

}  // namespace Lyn
