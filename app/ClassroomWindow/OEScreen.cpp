/*
 * Keeps a rectangle between a fixed corner, originPoint_, and a moving one, and paints the
 * matching part of the grab inside it. While the selection is being drawn, the overlay feeds
 * onMouseChange; afterwards the widget's own mouse events do, with the handle and the fixed corner
 * chosen while the mouse hovers without a button. A geometry change goes out through the move and
 * resize events as postionChange and sizeChange, and updatePixelRect then converts it to the
 * device pixels that paintEvent and pixelRect() use.
 */
#include "ClassroomWindow/OEScreen.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

#include "Common/ui/RORirode.h"

// One flag for all instances, set by a show and cleared by a hide or close, so it is meaningful
// only with one selection at a time.
bool OEScreen::isInit_ = false;

namespace {
qreal primaryRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}
}  // namespace

OEScreen::OEScreen(std::shared_ptr<QPixmap> originPainting, QPoint pos, QWidget* parent)
    : QWidget(parent), originPoint_(pos), originPainting_(std::move(originPainting)) {
    // Without tracking, moves with no button down would not arrive, and those are the ones that
    // choose the handle.
    setMouseTracking(true);
    hide();
}

// Spans the rectangle from originPoint_ to (x, y), whichever side the point is on: origin (300,
// 200) and point (100, 350) give left 100, top 200, size 200 x 150. Dragging past the fixed corner
// thus mirrors the selection instead of giving a negative size.
void OEScreen::onMouseChange(int x, int y) {
    show();
    if (x < 0 || y < 0) return;
    const int rx = x >= originPoint_.x() ? originPoint_.x() : x;
    const int ry = y >= originPoint_.y() ? originPoint_.y() : y;
    const int w = std::abs(x - originPoint_.x());
    const int h = std::abs(y - originPoint_.y());
    // The slots of sizeChange and postionChange run inside this call, before currentRect_ is
    // refreshed, so they must read geometry() and not pixelRect().
    setGeometry(rx, ry, w, h);
    updatePixelRect();
    if (parentWidget()) parentWidget()->update();
}

void OEScreen::updatePixelRect() {
    // The real ratio (1.5 too): the grab is in device pixels, and a rounded ratio would cut the wrong part.
    const qreal r = primaryRatio();
    const QRect g = geometry();
    const int left = static_cast<int>(g.x() * r);
    const int top = static_cast<int>(g.y() * r);
    // At a ratio of 1.5, x = 101 and width 200 give left 151 and right 151 + 300 - 1 = 450, which
    // is 300 pixels. A width of 0 puts right before left and makes the rectangle invalid, which
    // the overlay checks before it copies.
    const int right = left + static_cast<int>(g.width() * r) - 1;
    const int bottom = top + static_cast<int>(g.height() * r) - 1;
    currentRect_ = QRect(QPoint(left, top), QPoint(right, bottom));
}

// Finds the handle within PADDING_ of the cursor and, as a side effect, sets the matching cursor
// shape. NONE from a shown selection means its inside, where a drag moves the whole.
OEScreen::DIRECTION OEScreen::getRegion(const QPoint& cursor) {
    if (!isInit_) return NONE;
    const QPoint p = mapToParent(cursor);
    const QPoint tl = mapToParent(rect().topLeft());
    const QPoint br = mapToParent(rect().bottomRight());
    const auto near = [this](int a, int b) { return std::abs(a - b) <= PADDING_; };
    DIRECTION result = NONE;
    Qt::CursorShape shape = Qt::SizeAllCursor;
    // Corners come before edges: a point near a corner is also near two edges and would otherwise
    // count as one of them.
    if (near(p.x(), tl.x()) && near(p.y(), tl.y())) {
        result = LEFTUPPER;
        shape = Qt::SizeFDiagCursor;
    } else if (near(p.x(), br.x()) && near(p.y(), br.y())) {
        result = RIGHTLOWER;
        shape = Qt::SizeFDiagCursor;
    } else if (near(p.x(), tl.x()) && near(p.y(), br.y())) {
        result = LEFTLOWER;
        shape = Qt::SizeBDiagCursor;
    } else if (near(p.x(), br.x()) && near(p.y(), tl.y())) {
        result = RIGHTUPPER;
        shape = Qt::SizeBDiagCursor;
    } else if (near(p.x(), tl.x())) {
        result = LEFT;
        shape = Qt::SizeHorCursor;
    } else if (near(p.x(), br.x())) {
        result = RIGHT;
        shape = Qt::SizeHorCursor;
    } else if (near(p.y(), tl.y())) {
        result = UPPER;
        shape = Qt::SizeVerCursor;
    } else if (near(p.y(), br.y())) {
        result = LOWER;
        shape = Qt::SizeVerCursor;
    }
    setCursor(shape);
    return result;
}

void OEScreen::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit doubleClick();
    event->accept();
}

void OEScreen::mousePressEvent(QMouseEvent* event) {
    // Other buttons go on to the overlay: a right click there drops the selection.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    isPressed_ = true;
    // The distance from the selection's position to the global cursor. Pressed at (500, 400) with
    // the selection at (300, 200) it is (200, 200), so a drag to (520, 390) moves the selection to
    // (320, 190).
    movePos_ = event->globalPos() - pos();
}

void OEScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    isPressed_ = false;
    if (direction_ != NONE) setCursor(Qt::SizeAllCursor);
}

void OEScreen::mouseMoveEvent(QMouseEvent* event) {
    const int X = x();
    const int Y = y();
    const int w = width();
    const int h = height();
    if (!isPressed_) {
        // The handle and its fixed corner are chosen only here, with no button down; a press keeps
        // the last choice for the whole drag.
        direction_ = getRegion(event->pos());
        // The corner opposite the handle stays while the handle is dragged.
        switch (direction_) {
            case UPPER:
            case LEFTUPPER:
                originPoint_ = QPoint(X + w, Y + h);
                break;
            case LEFT:
            case LEFTLOWER:
                originPoint_ = QPoint(X + w, Y);
                break;
            case RIGHTUPPER:
                originPoint_ = QPoint(X, Y + h);
                break;
            default:
                originPoint_ = QPoint(X, Y);
                break;
        }
        updatePixelRect();
        return;
    }
    const QPoint p = mapToParent(event->pos());
    // An edge drag passes the unchanged coordinate of the other axis, so only one dimension
    // changes. For a selection at (100, 100) of 200 x 150, LEFT fixes (300, 100); a cursor at x =
    // 80 calls onMouseChange(80, 250), giving 220 x 150 at (80, 100).
    switch (direction_) {
        case UPPER:
            onMouseChange(X, p.y());
            return;
        case LOWER:
            onMouseChange(X + w, p.y());
            return;
        case LEFT:
        case RIGHT:
            onMouseChange(p.x(), Y + h);
            return;
        case LEFTUPPER:
        case LEFTLOWER:
        case RIGHTLOWER:
        case RIGHTUPPER:
            onMouseChange(p.x(), p.y());
            return;
        case NONE:
            move(event->globalPos() - movePos_);
            movePos_ = event->globalPos() - pos();
            updatePixelRect();
            if (parentWidget()) parentWidget()->update();
            return;
    }
}

void OEScreen::moveEvent(QMoveEvent*) { emit postionChange(x(), y()); }

void OEScreen::resizeEvent(QResizeEvent*) {
    const int w = width();
    const int h = height();
    // Four corners, then the middles of the four edges. The points lie on the border, so the
    // widget clips the outer part of each square that paintEvent draws.
    listMarker_ = {QPoint(0, 0),     QPoint(w, 0),     QPoint(0, h),     QPoint(w, h),
                   QPoint(w / 2, 0), QPoint(w / 2, h), QPoint(0, h / 2), QPoint(w, h / 2)};
    emit sizeChange(w, h);
}

void OEScreen::showEvent(QShowEvent*) { isInit_ = true; }

void OEScreen::hideEvent(QHideEvent*) {
    // Drops the fixed corner too, so a hidden selection cannot be drawn further; the overlay
    // creates a new one for the next selection.
    currentRect_ = QRect();
    movePos_ = QPoint();
    originPoint_ = QPoint();
    isInit_ = false;
}

void OEScreen::enterEvent(QEvent*) { setCursor(Qt::SizeAllCursor); }

void OEScreen::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

void OEScreen::closeEvent(QCloseEvent*) { isInit_ = false; }

void OEScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The source rectangle is in device pixels and the target in points, so the grab appears here
    // at the place and size it has on the screen.
    painter.drawPixmap(QRect(0, 0, width(), height()), *originPainting_, currentRect_);
    QPen pen(QColor(RORirode::getStyleColor(QStringLiteral("#00AEFF"))), 2, Qt::SolidLine, Qt::SquareCap,
             Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    pen.setWidth(8);
    painter.setPen(pen);
    painter.drawPoints(listMarker_.constData(), listMarker_.size());
}
