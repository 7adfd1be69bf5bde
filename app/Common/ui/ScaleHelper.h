#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Lyn {

class ScalableWidget;

// The scaling arithmetic of a ScalableWidget: which corner a press grabbed, and the rectangle a drag
// of that corner gives, keeping the aspect ratio of the minimum scaled size.
class ScaleHelper : public QObject {
    Q_OBJECT
public:
    // 0 none (the widget moves); 1-4 the corners top-left, top-right, bottom-right, bottom-left;
    // 5 the top or right band (drags like 2); 6 the left or bottom band (drags like 4).
    enum Mode : int {
        None = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
        BottomLeft = 4,
        TopRightBorder = 5,
        BottomLeftBorder = 6,
    };

    explicit ScaleHelper(ScalableWidget* widget);

    bool setScaleMode(const QPoint& localPoint);
    int scaleMode() const { return m_mode; }
    void resetMode() { m_mode = None; }
    bool isVaildMode() const { return m_mode != None; }
    // The corner that stays put in the current mode, in parent coordinates.
    QPoint diagonallyPoint() const;

    QRect scaleOnDragged(const QPoint& parentPoint) const;
    QRect scaleOnTopLeftDragged(const QPoint& p) const;
    QRect scaleOnTopRightDragged(const QPoint& p) const;
    QRect scaleOnBottomRightDragged(const QPoint& p) const;
    QRect scaleOnBottomLeftDragged(const QPoint& p) const;
    // A rectangle of exactly this size at the current mode's anchor.
    QRect rectForSize(const QSize& size) const;
    void boundedToParent(QRect& rect, const QRect& parentRect) const;
    void boundToMiniSize(QRect& rect) const;
    QSize scaleSize(QSize size, Qt::AspectRatioMode mode) const;

private:
    int m_mode = None;
    ScalableWidget* m_widget;
};

}  // namespace Lyn
