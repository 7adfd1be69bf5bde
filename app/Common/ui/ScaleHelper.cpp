/*
 * Works out the rectangle for a scaling drag from the pointer and the corner opposite the grabbed
 * one. setScaleMode picks the mode from the press; the other methods switch on it, read the anchor
 * from the widget's live geometry and build a rectangle outward from there. That works from move
 * to move because the anchor corner is the one that does not shift. Nothing here changes the
 * widget: the caller applies the result.
 */
#include "Common/ui/ScaleHelper.h"

#include "Common/ui/ScalableWidget.h"

namespace Lyn {

ScaleHelper::ScaleHelper(ScalableWidget* widget) : QObject(widget), m_widget(widget) {}

bool ScaleHelper::setScaleMode(const QPoint& p) {
    // Corners go before the bands, which also cover the corner squares; otherwise a corner press
    // would be taken for a band.
    if (m_widget->bottomRightCornerRect().contains(p)) {
        m_mode = BottomRight;
    } else if (m_widget->bottomLeftCornerRect().contains(p)) {
        m_mode = BottomLeft;
    } else if (m_widget->topLeftCornerRect().contains(p)) {
        m_mode = TopLeft;
    } else if (m_widget->topRightCornerRect().contains(p)) {
        m_mode = TopRight;
    } else if (m_widget->isTopRightBorder(p)) {
        m_mode = TopRightBorder;
    } else if (m_widget->isBottomLeftBorder(p)) {
        m_mode = BottomLeftBorder;
    } else {
        // The mode is left as it was, so it stays None only if it was reset after the last drag.
        return false;
    }
    return true;
}

// QRect's right and bottom are the last pixels inside: a widget at (100, 50) of 200 x 100 has its
// bottom-right anchor at (299, 149).
QPoint ScaleHelper::diagonallyPoint() const {
    const QRect g = m_widget->geometry();
    switch (m_mode) {
        case TopLeft:
            return g.bottomRight();
        case TopRight:
        case TopRightBorder:
            return g.bottomLeft();
        case BottomRight:
            return g.topLeft();
        case BottomLeft:
        case BottomLeftBorder:
            return g.topRight();
        default:
            return QPoint(0, 0);
    }
}

QSize ScaleHelper::scaleSize(QSize size, Qt::AspectRatioMode mode) const {
    // Scales the minimum size, so its aspect ratio is the one kept. If its width or height is 0,
    // QSize::scaled returns the requested size unchanged.
    return m_widget->minScalabledSize().scaled(size, mode);
}

// Every mode's rectangle is exactly size.width() x size.height() with the anchor as its fixed corner.
QRect ScaleHelper::rectForSize(const QSize& s) const {
    // The 1s allow for inclusive corners: anchor (299, 149) and size 100 x 50 in TopLeft mode give
    // a top-left of (200, 100), exactly 100 x 50 pixels.
    const QPoint a = diagonallyPoint();
    switch (m_mode) {
        case TopLeft:
            return QRect(QPoint(a.x() - s.width() + 1, a.y() - s.height() + 1), a);
        case TopRight:
        case TopRightBorder:
            return QRect(QPoint(a.x(), a.y() - s.height() + 1), QPoint(a.x() + s.width() - 1, a.y()));
        case BottomRight:
            return QRect(a, QPoint(a.x() + s.width() - 1, a.y() + s.height() - 1));
        case BottomLeft:
        case BottomLeftBorder:
            return QRect(QPoint(a.x() - s.width() + 1, a.y()), QPoint(a.x(), a.y() + s.height() - 1));
        default:
            return m_widget->geometry();
    }
}

QRect ScaleHelper::scaleOnTopLeftDragged(const QPoint& p) const {
    const QPoint a = diagonallyPoint();
    const QSize requested(a.x() - p.x(), a.y() - p.y());
    // Once the pointer passes the anchor on either axis, the widget keeps its present geometry
    // instead of flipping over.
    if (requested.width() < 0 || requested.height() < 0) return m_widget->geometry();
    return rectForSize(scaleSize(requested, Qt::KeepAspectRatioByExpanding));
}

QRect ScaleHelper::scaleOnTopRightDragged(const QPoint& p) const {
    const QPoint a = diagonallyPoint();
    const QSize requested(p.x() - a.x(), a.y() - p.y());
    if (requested.width() < 0 || requested.height() < 0) return m_widget->geometry();
    // Expanding lets the axis with the larger demand decide, which makes band drags work: with
    // base 160 x 90, pulling the right band to a width of 400 at mid-height 90 asks for 400 x 90
    // and gives 400 x 225.
    return rectForSize(scaleSize(requested, Qt::KeepAspectRatioByExpanding));
}

QRect ScaleHelper::scaleOnBottomRightDragged(const QPoint& p) const {
    const QPoint a = diagonallyPoint();
    // Dragging past the anchor on both axes gives a negative size, which ScalableWidget::bounded
    // replaces with the minimum rectangle.
    const QSize requested(p.x() - a.x() + 1, p.y() - a.y() + 1);
    return rectForSize(scaleSize(requested, Qt::KeepAspectRatioByExpanding));
}

QRect ScaleHelper::scaleOnBottomLeftDragged(const QPoint& p) const {
    const QPoint a = diagonallyPoint();
    const QSize requested(a.x() - p.x(), p.y() - a.y());
    if (requested.width() < 0 || requested.height() < 0) return m_widget->geometry();
    return rectForSize(scaleSize(requested, Qt::KeepAspectRatioByExpanding));
}

QRect ScaleHelper::scaleOnDragged(const QPoint& p) const {
    switch (m_mode) {
        case TopLeft:
            return scaleOnTopLeftDragged(p);
        case TopRight:
        case TopRightBorder:
            return scaleOnTopRightDragged(p);
        case BottomRight:
            return scaleOnBottomRightDragged(p);
        case BottomLeft:
        case BottomLeftBorder:
            return scaleOnBottomLeftDragged(p);
        default:
            return m_widget->geometry();
    }
}

void ScaleHelper::boundedToParent(QRect& rect, const QRect& parentRect) const {
    const QRect g = m_widget->geometry();
    const QRect& pr = parentRect;
    // Space from the anchor to the parent's edges on the side being dragged.
    QSize room;
    switch (m_mode) {
        case TopLeft:
            room = QSize(g.right() - pr.left(), g.bottom() - pr.top());
            break;
        case TopRight:
        case TopRightBorder:
            room = QSize(pr.right() - g.left(), g.bottom() - pr.top());
            break;
        case BottomRight:
            room = QSize(pr.right() - g.left(), pr.bottom() - g.top());
            break;
        case BottomLeft:
        case BottomLeftBorder:
            room = QSize(g.right() - pr.left(), pr.bottom() - g.top());
            break;
        default:
            return;
    }
    // KeepAspectRatio, unlike the drags, picks the largest size that fits inside. With base 160 x
    // 90, a widget at (100, 50) dragged by its bottom-right corner in an 800 x 600 parent has room
    // 699 x 549 and ends at 699 x 393.
    rect = rectForSize(scaleSize(room, Qt::KeepAspectRatio));
}

void ScaleHelper::boundToMiniSize(QRect& rect) const {
    const QSize m = m_widget->minScalabledSize();
    if (rect.width() < m.width() || rect.height() < m.height()) rect = rectForSize(m);
}

}  // namespace Lyn
