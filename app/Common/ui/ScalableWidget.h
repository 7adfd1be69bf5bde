#pragma once

#include <QRect>
#include <QSize>

#include "Common/Camera/MoveableWidget.h"

namespace Lyn {

class ScaleHelper;

// A draggable frame the user can also scale by a corner or an edge band, keeping the aspect ratio of a
// base size that is also its minimum, and never leaving its parent. The subclass feeds press, release
// and hover moves to onMousePressed, onMouseReleased and onMouseHoverMove.
class ScalableWidget : public MoveableWidget {
    Q_OBJECT
public:
    // Side of the corner squares and thickness of the edge bands.
    static constexpr int kHitZone = 10;

    ScalableWidget(const QSize& miniScaledSize, QWidget* parent = nullptr);
    ~ScalableWidget() override;

    void setMiniScaledSize(const QSize& size) { m_miniScaledSize = size; }
    QSize minScalabledSize() const { return m_miniScaledSize; }
    ScaleHelper* scaleHelper() const { return m_scaler; }

    QRect topLeftCornerRect() const;
    QRect topRightCornerRect() const;
    QRect bottomLeftCornerRect() const;
    QRect bottomRightCornerRect() const;
    bool isBDiagonally(const QPoint& p) const;
    bool isFDiagonally(const QPoint& p) const;
    bool isVertically(const QPoint& p) const;
    bool isHorizontally(const QPoint& p) const;
    bool isTopRightBorder(const QPoint& p) const;
    bool isBottomLeftBorder(const QPoint& p) const;

    void scaleToNewSize(const QPoint& parentPoint);
    void bounded(QRect& rect);
    bool boundedToParent(QRect& rect);
    void setMaxSizeTo(const QSize& size);
    QSize scaleSize(QSize size, Qt::AspectRatioMode mode) const;

signals:
    void geometryChanged();

public slots:
    virtual void onMouseHoverMove(QMouseEvent* event);
    virtual bool isShouldScale() const;
    virtual bool isShouldShowSizeCursor() const = 0;
    virtual void onMousePressed(QMouseEvent* event);
    virtual void onMouseReleased(QMouseEvent* event);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ScaleHelper* m_scaler = nullptr;
    QSize m_miniScaledSize;
    QRect m_pressGeometry;
};

}  // namespace Lyn
