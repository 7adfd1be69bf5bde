/*
 * Holds the scale between scene coordinates and layer units and applies it as the item's
 * transform. fit() derives the scale from the scene's size and the view's pages, and the
 * conversion methods then multiply or divide by it; a layer that does not scale passes values
 * through. Until fit() succeeds both factors are 1, so it has to run again whenever the scene's
 * size, page count or page ratio changes.
 */
#include "ClassroomWindow/Board/Layer/BoardLayer.h"

#include <QTransform>
#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"

namespace Lyn {

namespace {
// Width of one page in layer units.
constexpr double kPageUnits = 1920;
constexpr double kRatioEpsilon = 1e-12;
}  // namespace

BoardLayer::BoardLayer(bool scalable, BoardScene* scene) : BoardObject(nullptr), m_scalable(scalable) {
    setFlag(QGraphicsItem::ItemHasNoContents);
    if (scene) scene->addItem(this);
}

void BoardLayer::fit() {
    if (!m_scalable) return;
    BoardView* view = getBoardView();
    if (!view || !getBoardScene()) return;
    const int pages = view->getPageCount();
    const double ratio = view->getPageRatio();
    const QRectF sceneRect = getSceneRect();
    const double width = sceneRect.width();
    const double height = sceneRect.height();
    // With nothing to measure, the previous scale stays in force; this also keeps the divisions
    // below from dividing by zero.
    if (pages == 0 || std::abs(ratio) <= kRatioEpsilon || width <= 0 || height <= 0) return;
    // A scene of 960 x 1080 with 2 pages of ratio 16/9 has pages 540 high; a page is 1080 units
    // high, so both factors become 0.5.
    const double pageHeight = height / pages;
    const double pageUnitsHigh = kPageUnits / ratio;
    m_scaleX = width / kPageUnits;
    m_scaleY = pageHeight / pageUnitsHigh;
    setTransform(QTransform::fromScale(m_scaleX, m_scaleY));
}

void BoardLayer::squeeze() {}

void BoardLayer::unsqueeze() {}

void BoardLayer::setAllOperable(bool) {}

void BoardLayer::setPenOperable(bool) {}

bool BoardLayer::removeUnit(quint64, bool, bool) { return true; }

QRectF BoardLayer::rect() const {
    if (!scene()) return QRectF();
    // A scene without a rectangle of its own (set to an empty one) measures its items, the layers
    // among them: while it does, a layer covers nothing.
    static bool measuring = false;
    // The flag is static, hence shared by all layers: measuring the items can ask every one of
    // them for its rectangle, not just this one.
    if (measuring) return QRectF();
    measuring = true;
    const QRectF sceneRect = scene()->sceneRect();
    measuring = false;
    // Given in layer units, because the item's own transform scales it back to the scene's size.
    return m_scalable ? transformToScaled(sceneRect) : sceneRect;
}

void BoardLayer::draw(QPainter*) {}

QPointF BoardLayer::transformToScaled(const QPointF& point) const {
    if (!m_scalable) return point;
    // Neither factor can be zero: both start at 1 and fit() stores only nonzero ones.
    return QPointF(point.x() / m_scaleX, point.y() / m_scaleY);
}

QSizeF BoardLayer::transformToScaled(const QSizeF& size) const {
    if (!m_scalable) return size;
    return QSizeF(size.width() / m_scaleX, size.height() / m_scaleY);
}

QRectF BoardLayer::transformToScaled(const QRectF& rect) const {
    if (!m_scalable) return rect;
    // The transform is a pure scale without an offset, so corner and size can be converted
    // separately.
    return QRectF(transformToScaled(rect.topLeft()), transformToScaled(rect.size()));
}

QPointF BoardLayer::transformFromScaled(const QPointF& point) const {
    if (!m_scalable) return point;
    return QPointF(point.x() * m_scaleX, point.y() * m_scaleY);
}

QSizeF BoardLayer::transformFromScaled(const QSizeF& size) const {
    if (!m_scalable) return size;
    return QSizeF(size.width() * m_scaleX, size.height() * m_scaleY);
}

QRectF BoardLayer::transformFromScaled(const QRectF& rect) const {
    if (!m_scalable) return rect;
    return QRectF(transformFromScaled(rect.topLeft()), transformFromScaled(rect.size()));
}

}  // namespace Lyn
