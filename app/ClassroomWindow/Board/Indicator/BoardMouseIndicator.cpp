/*
 * Draws the remote pointer as a single picture fetched once at construction. The picture's top
 * left corner is the item's origin, and the reported area reaches beyond it on each side.
 */
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"

#include <QPainter>

#include "ClassroomWindow/Board/Global/BoardGlobalResource.h"

namespace Lyn {

namespace {
// Room around the picture, so a pointer moved by its centre repaints cleanly.
constexpr double kIndicatorMargin = 50;
}  // namespace

BoardMouseIndicator::BoardMouseIndicator(BoardLayer* layer) : BoardLayerObject(false, layer) { init(); }

void BoardMouseIndicator::init() {
    m_pixmap =
        BoardGlobalResource::getInstance()->getPixmapResource(BoardGlobalResource::ResourcePointer, QSize(-1, -1));
}

// The margin counts twice in each dimension: a 32 by 32 picture gives a 132 by 132 area starting
// at (-50, -50).
QRectF BoardMouseIndicator::rect() const {
    return QRectF(-kIndicatorMargin, -kIndicatorMargin, m_pixmap.width() + 2 * kIndicatorMargin,
                  m_pixmap.height() + 2 * kIndicatorMargin);
}

void BoardMouseIndicator::draw(QPainter* painter) {
    if (!painter) return;
    painter->drawPixmap(0, 0, m_pixmap);
}

}  // namespace Lyn
