#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "ClassroomWindow/Board/BoardObject.h"

namespace Lyn {

class BoardScene;

// An invisible item as large as the scene: the graphics parent of one kind of board item. A scaling
// layer maps one page onto 1920 x (1920 / page ratio) layer units, so its items keep their place on
// the page whatever the view's size.
class BoardLayer : public BoardObject {
    Q_OBJECT

public:
    BoardLayer(bool scalable, BoardScene* scene);

    virtual void fit();
    virtual void squeeze();
    virtual void unsqueeze();
    virtual void setAllOperable(bool operable);
    virtual void setPenOperable(bool operable);
    virtual bool removeUnit(quint64 unitId, bool quiet, bool isGroup);

    QRectF rect() const override;
    void draw(QPainter* painter) override;

    bool isScalable() const { return m_scalable; }
    double getScaleX() const { return m_scaleX; }
    double getScaleY() const { return m_scaleY; }

    // Scene coordinates to layer units, and back.
    QPointF transformToScaled(const QPointF& point) const;
    QSizeF transformToScaled(const QSizeF& size) const;
    QRectF transformToScaled(const QRectF& rect) const;
    QPointF transformFromScaled(const QPointF& point) const;
    QSizeF transformFromScaled(const QSizeF& size) const;
    QRectF transformFromScaled(const QRectF& rect) const;

private:
    const bool m_scalable;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

}  // namespace Lyn
