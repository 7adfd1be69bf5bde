/*
 * Lets a frame be scaled by its corners and edge bands at a fixed aspect ratio, or be moved by its
 * base class. A press sets the mode in the ScaleHelper; while it is set, a mouse move asks the
 * helper for a rectangle, limits it and applies it. The release signals a changed geometry and
 * clears the mode, so a press without its release would leave later moves scaling.
 */
#include "Common/ui/ScalableWidget.h"

#include <QMouseEvent>

#include "Common/ui/ScaleHelper.h"

namespace Lyn {

// The helper makes this widget its QObject parent, which deletes it.
ScalableWidget::ScalableWidget(const QSize& miniScaledSize, QWidget* parent)
    : MoveableWidget(parent), m_scaler(new ScaleHelper(this)), m_miniScaledSize(miniScaledSize) {
    setMouseTracking(true);
}

ScalableWidget::~ScalableWidget() = default;

QRect ScalableWidget::topLeftCornerRect() const { return QRect(0, 0, kHitZone, kHitZone); }

QRect ScalableWidget::topRightCornerRect() const { return QRect(width() - kHitZone, 0, kHitZone, kHitZone); }

QRect ScalableWidget::bottomLeftCornerRect() const { return QRect(0, height() - kHitZone, kHitZone, kHitZone); }

QRect ScalableWidget::bottomRightCornerRect() const {
    return QRect(width() - kHitZone, height() - kHitZone, kHitZone, kHitZone);
}

bool ScalableWidget::isBDiagonally(const QPoint& p) const {
    return topRightCornerRect().contains(p) || bottomLeftCornerRect().contains(p);
}

bool ScalableWidget::isFDiagonally(const QPoint& p) const {
    return topLeftCornerRect().contains(p) || bottomRightCornerRect().contains(p);
}

bool ScalableWidget::isVertically(const QPoint& p) const { return p.y() < kHitZone || p.y() > height() - kHitZone; }

bool ScalableWidget::isHorizontally(const QPoint& p) const { return p.x() < kHitZone || p.x() > width() - kHitZone; }

bool ScalableWidget::isTopRightBorder(const QPoint& p) const { return p.y() < kHitZone || p.x() > width() - kHitZone; }

bool ScalableWidget::isBottomLeftBorder(const QPoint& p) const {
    return p.x() < kHitZone || p.y() > height() - kHitZone;
}

bool ScalableWidget::isShouldScale() const { return m_scaler->isVaildMode(); }

void ScalableWidget::onMouseHoverMove(QMouseEvent* event) {
    // With a button held the cursor stays as it was when the drag began.
    if (event->buttons() != Qt::NoButton) return;
    const QPoint p = event->localPos().toPoint();
    // Corners are tested first, because the edge tests below match corner points too.
    if (isBDiagonally(p)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (isFDiagonally(p)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (isVertically(p)) {
        setCursor(Qt::SizeVerCursor);
    } else if (isHorizontally(p)) {
        setCursor(Qt::SizeHorCursor);
    } else {
        setCursor(Qt::SizeAllCursor);
    }
}

void ScalableWidget::onMousePressed(QMouseEvent* event) {
    m_pressGeometry = geometry();
    m_scaler->setScaleMode(event->localPos().toPoint());
}

void ScalableWidget::onMouseReleased(QMouseEvent*) {
    // Has to run before resetMode(), as isShouldScale() reads the mode; a plain move has no mode
    // and emits nothing here.
    if (geometry() != m_pressGeometry && isShouldScale()) emit geometryChanged();
    m_scaler->resetMode();
}

void ScalableWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!isShouldScale()) {
        MoveableWidget::mouseMoveEvent(event);
        return;
    }
    scaleToNewSize(mapToParent(event->localPos().toPoint()));
}

void ScalableWidget::scaleToNewSize(const QPoint& parentPoint) {
    QRect rect = m_scaler->scaleOnDragged(parentPoint);
    bounded(rect);
    // Must come before setGeometry, which would clamp the size to the old maximum.
    setMaxSizeTo(rect.size());
    setGeometry(rect);
}

void ScalableWidget::bounded(QRect& rect) {
    // Falling short in either direction gives the minimum rectangle, and the parent check is then
    // skipped.
    if (rect.width() < m_miniScaledSize.width() || rect.height() < m_miniScaledSize.height()) {
        rect = m_scaler->rectForSize(m_miniScaledSize);
        return;
    }
    boundedToParent(rect);
}

// Returns true if rect already fits or there is no parent, false if it had to be replaced.
// Geometry is relative to the parent, so the parent's own rectangle starts at 0, 0.
bool ScalableWidget::boundedToParent(QRect& rect) {
    const QWidget* parent = parentWidget();
    if (!parent) return true;
    const QRect parentRect(0, 0, parent->width(), parent->height());
    if (parentRect.contains(rect)) return true;
    m_scaler->boundedToParent(rect, parentRect);
    return false;
}

void ScalableWidget::setMaxSizeTo(const QSize& size) {
    // Only raises the maximum, never lowers it.
    if (size.width() > width()) setMaximumWidth(qMax(maximumWidth(), size.width()));
    if (size.height() > height()) setMaximumHeight(qMax(maximumHeight(), size.height()));
}

QSize ScalableWidget::scaleSize(QSize size, Qt::AspectRatioMode mode) const {
    return m_miniScaledSize.scaled(size, mode);
}

}  // namespace Lyn
