#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QVector>

#include "ClassroomWindow/Board/BoardObject.h"

class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;

namespace Lyn {

class BoardStandardObject;

// The frame a standard item shows when hovered or selected, with the handles that resize or reshape
// it. It lives in the bounding layer at the item's position, so it is drawn above every item; one
// handle at a time is dragged, and the item follows on resizing() and resized().
class BoardBoundingBox : public BoardObject {
    Q_OBJECT

public:
    BoardBoundingBox(int count, BoardStandardObject* object);

    virtual void create();
    virtual void synchronize();
    virtual QRectF getBoxRect() const = 0;
    // Empty to frame getBoxRect() instead.
    virtual QPainterPath getBoxPath() const = 0;

    QRectF rect() const override { return getBoxRect(); }
    void draw(QPainter* painter) override;

    bool isAdjusting() const { return m_adjustingIndex != -1; }
    int getAdjustingIndex() const { return m_adjustingIndex; }
    bool isFocused() const;
    bool isAdjustable() const { return isFocused() || isAdjusting(); }
    bool isHovered() const { return m_hovered; }
    bool isBoxSelected() const { return m_selected; }
    void setSelected(bool selected);
    const QVector<QRectF>& getControlPoints() const { return m_controlPoints; }
    // The first handle whose square, grown by 5 on each side, holds the point (box coordinates); -1.
    int hitControlPoint(const QPointF& point) const;
    BoardStandardObject* getObject() const { return m_object; }

    // The item hands its hover events on while it has the focus.
    void handleHoverMove(QGraphicsSceneHoverEvent* event) { hoverMoveEvent(event); }
    void handleHoverEnter(QGraphicsSceneHoverEvent* event) { hoverEnterEvent(event); }
    void handleHoverLeave(QGraphicsSceneHoverEvent* event) { hoverLeaveEvent(event); }

signals:
    void resizing();
    void resized();

protected:
    virtual void buildControlPoints(QVector<QRectF>& points) = 0;
    virtual void hoverControlPoint(int index) = 0;
    virtual void adjustControlPoint(int index, const QPointF& itemPoint) = 0;

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

    QVector<QRectF> m_controlPoints;

private:
    void refreshHovered(const QPointF& position);
    void refreshVisibility();

    bool m_hovered = false;
    bool m_selected = false;
    QPointer<BoardStandardObject> m_object;
    int m_adjustingIndex = -1;
};

}  // namespace Lyn
