/*
 * Declares a widget whose drag state hangs on one Action value, set on a press and cleared on the
 * release. The mouse handlers translate a local point into an Action, then into a cursor and,
 * while dragging, into a new geometry. The zone rectangles depend on the widget's size, border
 * margin and title height, so updateZones() has to run after each size change.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace Lyn {

// A widget with a title area that moves it and eight border zones that resize it freely within its
// minimum and maximum size, with matching cursors.
class ResizableWidget : public QWidget {
    Q_OBJECT
public:
    // The resize values must stay contiguous from Top to BottomRight, because isResizeAction()
    // tests that range; None and Move lie below it.
    enum Action : int {
        None = 0,
        Move = 1,
        Top = 2,
        Left = 3,
        Right = 4,
        Bottom = 5,
        TopLeft = 6,
        TopRight = 7,
        BottomLeft = 8,
        BottomRight = 9,
    };

    ResizableWidget(int borderMargin, int titlebarHeight, QWidget* parent = nullptr, const QSize& size = QSize(-1, -1),
                    const QSize& minimumSize = QSize(-1, -1), const QSize& maximumSize = QSize(-1, -1));

    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    void setResizable(bool resizable) { m_resizable = resizable; }
    bool isResizable() const { return m_resizable; }
    int getBorderMargin() const { return m_borderMargin; }
    int getTitlebarHeight() const { return m_titlebarHeight; }

    bool isMoving() const { return m_action == Move; }
    bool isResizing() const { return isResizeAction(m_action); }
    static bool isMoveAction(Action action) { return action == Move; }
    static bool isResizeAction(Action action) { return action >= Top && action <= BottomRight; }
    Action currentAction() const { return m_action; }

    Action getActionFromPoint(const QPoint& point) const;
    void setCursorFromAction(Action action);
    void setGeometryFromPoint(const QPoint& parentPoint);

signals:
    // Emitted once at the end of a drag, and only if the position differs from the one at the
    // press.
    void moved();
    void resized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateZones();

    // Size at the press of a resize; invalid while none is running.
    QSize m_pressSize = QSize(-1, -1);
    QPoint m_pressPos;
    QPoint m_dragOffset;
    // Zones in the widget's local coordinates.
    QRect m_top, m_left, m_right, m_bottom;
    QRect m_topLeft, m_topRight, m_bottomLeft, m_bottomRight;
    QRect m_title;
    bool m_movable = true;
    bool m_resizable = true;
    int m_borderMargin;
    int m_titlebarHeight;
    Action m_action = None;
};

}  // namespace Lyn
