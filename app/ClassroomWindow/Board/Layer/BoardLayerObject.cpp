/*
 * Supplies what items in a layer share: conversions forwarded to the layer, a removal mark shown
 * through opacity, and registration of squeezable items with the scene. The squeeze and removal
 * hooks do nothing here and are meant for subclasses to override.
 */
#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"

namespace Lyn {

namespace {
constexpr double kRemovedOpacity = 0.4;
}  // namespace

BoardLayerObject::BoardLayerObject(bool squeezable, BoardLayer* layer)
    : BoardObject(layer), m_squeezable(squeezable), m_layer(layer) {
    // Starting hidden makes the first show a real visibility change, which itemChange() needs in
    // order to register the item.
    if (m_squeezable) setVisible(false);
}

void BoardLayerObject::squeeze() {}

void BoardLayerObject::unsqueeze() {}

void BoardLayerObject::processRemoving() {}

// An erase band skips an object unless its class overrides this to return true.
bool BoardLayerObject::isRemovable() const { return false; }

void BoardLayerObject::setRemoved(bool removed) {
    // This is only a mark: the item stays in its scene, and passing false brings back full
    // opacity.
    m_removed = removed;
    setOpacity(removed ? kRemovedOpacity : 1.0);
}

QPointF BoardLayerObject::transformToScaled(const QPointF& point) const {
    return m_layer ? m_layer->transformToScaled(point) : QPointF(0, 0);
}

QSizeF BoardLayerObject::transformToScaled(const QSizeF& size) const {
    return m_layer ? m_layer->transformToScaled(size) : QSizeF(-1, -1);
}

QRectF BoardLayerObject::transformToScaled(const QRectF& rect) const {
    return m_layer ? m_layer->transformToScaled(rect) : QRectF();
}

QPointF BoardLayerObject::transformFromScaled(const QPointF& point) const {
    return m_layer ? m_layer->transformFromScaled(point) : QPointF(0, 0);
}

QSizeF BoardLayerObject::transformFromScaled(const QSizeF& size) const {
    return m_layer ? m_layer->transformFromScaled(size) : QSizeF(-1, -1);
}

QRectF BoardLayerObject::transformFromScaled(const QRectF& rect) const {
    return m_layer ? m_layer->transformFromScaled(rect) : QRectF();
}

QVariant BoardLayerObject::itemChange(GraphicsItemChange change, const QVariant& value) {
    // The change is reported after it took effect, and value holds the new visibility, so hiding
    // registers nothing.
    if (change == ItemVisibleHasChanged && value.toBool() && m_squeezable) {
        if (BoardScene* board = getBoardScene()) board->addSqueezableObject(this);
    }
    return BoardObject::itemChange(change, value);
}

}  // namespace Lyn
