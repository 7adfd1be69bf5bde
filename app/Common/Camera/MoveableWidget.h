#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>

namespace Lyn {

// A frame the user drags with the left button inside its parent. The drag is confined to a bound
// rectangle, and a horizontal line (the evented bound) splits the parent into an upper and a lower zone:
// crossing it during a drag is signalled, and the end of a drag tells the subclass where it was dropped.
class MoveableWidget : public QFrame {
    Q_OBJECT
public:
    enum EnventMode : int {
        EventsOn = 0,
        EventsOff = 1,
    };

    explicit MoveableWidget(QWidget* parent = nullptr);

    void SetMovable(bool movable) { m_movable = movable; }
    bool IsMovable() const { return m_movable; }
    void SetBoundRect(const QRect& rect) { m_boundRect = rect; }
    QRect BoundRect() const { return m_boundRect; }
    void SetEventedBound(int y) { m_eventedBound = y; }
    int EventedBound() const { return m_eventedBound; }
    void SetEventMode(EnventMode mode) { m_eventMode = mode; }
    bool isDragging() const { return m_dragging; }

    bool isAboveBound() const;
    // The part of a drag step the bound rectangle allows: an axis that would cross an edge is dropped.
    QPoint offsetForBound(const QPoint& delta) const;

signals:
    void moved(const QPoint& pos);
    void moveToBoudingLower();
    void moveToBoudingUpper();

public slots:
    virtual void onMoveIn();
    virtual void onMoveOut();
    virtual void setYBoundCheckEnabled(bool enabled);
    virtual bool isMoveable(const QPoint& localPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void finishDrag();

    bool m_dragging = false;
    bool m_movable = true;
    QPoint m_lastMousePos;
    QPoint m_pressPos;  // the frame's own position when the button went down
    QRect m_boundRect;
    int m_eventedBound = -1;
    EnventMode m_eventMode = EventsOn;
    bool m_yBoundCheck = true;
};

}  // namespace Lyn
