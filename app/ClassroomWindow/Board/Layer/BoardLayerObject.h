#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "ClassroomWindow/Board/BoardObject.h"

namespace Lyn {

class BoardLayer;

// Base of every item that lives in a layer: its geometry is in the layer's units.
class BoardLayerObject : public BoardObject {
    Q_OBJECT

public:
    // A squeezable item starts hidden; it registers with its scene each time it is shown.
    BoardLayerObject(bool squeezable, BoardLayer* layer);

    virtual void squeeze();
    virtual void unsqueeze();
    virtual void processRemoving();
    virtual bool isRemovable() const;

    bool isRemoved() const { return m_removed; }
    bool isSqueezable() const { return m_squeezable; }
    BoardLayer* getLayer() const { return m_layer; }
    // Marked for removal by an erase band: shown dimmed until the band leaves it again.
    void setRemoved(bool removed);

    // Through the item's layer; without one (0, 0), (-1, -1) and the null rectangle.
    QPointF transformToScaled(const QPointF& point) const;
    QSizeF transformToScaled(const QSizeF& size) const;
    QRectF transformToScaled(const QRectF& rect) const;
    QPointF transformFromScaled(const QPointF& point) const;
    QSizeF transformFromScaled(const QSizeF& size) const;
    QRectF transformFromScaled(const QRectF& rect) const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    bool m_removed = false;
    const bool m_squeezable;
    BoardLayer* const m_layer;
};

}  // namespace Lyn
