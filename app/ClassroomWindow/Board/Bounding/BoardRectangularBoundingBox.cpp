/*
 * Works out the rectangle of a resizable item while its handles are dragged. The stored rectangle
 * is the item's own grown by a margin of 5 on each side; getRect() takes the margin off again, and
 * frame, handles and drag start from these two. A drag step moves item and box to the new top left
 * corner and leaves the new size in the box for getRect() to report.
 */
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"

#include <QCursor>
#include <algorithm>

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

namespace {
constexpr double kMargin = 5;
constexpr double kHandleSize = 10;
}  // namespace

BoardRectangularBoundingBox::BoardRectangularBoundingBox(ControlPointCount count, BoardStandardObject* object)
    : BoardBoundingBox(count, object), m_rectObject(object) {
    // Ten units centred on the item's edge reach 5 to each side, which covers the handles and
    // leaves the item's middle free for the pointer.
    m_stroker.setWidth(10);
    m_stroker.setCapStyle(Qt::SquareCap);
    m_stroker.setJoinStyle(Qt::MiterJoin);
    m_boxRect = QRectF(0, 0, 0, 0);
    takeItemRect();
    if (object) {
        setFlag(ItemClipsToShape);
        setFlag(ItemClipsChildrenToShape);
    }
}

void BoardRectangularBoundingBox::takeItemRect() {
    if (!m_rectObject) return;
    const QRectF r = m_rectObject->rect();
    m_boxRect = r.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // A rectangle without height keeps the last ratio rather than an infinite one.
    if (r.height() > 0 && r.width() > 0) m_ratio = r.width() / r.height();
}

QRectF BoardRectangularBoundingBox::getRect() const { return m_boxRect.adjusted(kMargin, kMargin, -kMargin, -kMargin); }

QPainterPath BoardRectangularBoundingBox::getBoxPath() const {
    QPainterPath path;
    path.addRect(getRect());
    return path;
}

QPainterPath BoardRectangularBoundingBox::shape() const { return m_stroker.createStroke(getBoxPath()); }

void BoardRectangularBoundingBox::synchronize() {
    prepareGeometryChange();
    takeItemRect();
    BoardBoundingBox::synchronize();
}

void BoardRectangularBoundingBox::buildControlPoints(QVector<QRectF>& points) {
    const QRectF b = m_boxRect;
    const QRectF inner = getRect();
    const auto centred = [](const QPointF& centre) {
        return QRectF(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize, kHandleSize);
    };
    // Top left, top right, bottom left, bottom right. Each square starts at the box edge but ends
    // up centred on the item's corner: for an item 200 wide the box spans -5 to 205, so the top
    // right square covers x from 195 to 205.
    const QPointF corners[] = {b.topLeft(), QPointF(b.right() - kHandleSize, b.top()),
                               QPointF(b.left(), b.bottom() - kHandleSize),
                               QPointF(b.right() - kHandleSize, b.bottom() - kHandleSize)};
    // Top, left, right, bottom, as handles 4 to 7; hoverControlPoint() and adjustControlPoint()
    // rely on this numbering.
    const QPointF middles[] = {QPointF(inner.center().x(), inner.top()), QPointF(inner.left(), inner.center().y()),
                               QPointF(inner.right(), inner.center().y()), QPointF(inner.center().x(), inner.bottom())};
    for (int i = 0; i < points.size() && i < 8; ++i) {
        points[i] = i < 4 ? QRectF(corners[i], QSizeF(kHandleSize, kHandleSize)) : centred(middles[i - 4]);
    }
}

void BoardRectangularBoundingBox::hoverControlPoint(int index) {
    switch (index) {
    case 0:
    case 3:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 1:
    case 2:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case 4:
    case 7:
        setCursor(Qt::SizeVerCursor);
        break;
    case 5:
    case 6:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        break;
    }
}

void BoardRectangularBoundingBox::adjustControlPoint(int index, const QPointF& p) {
    QRectF r = getRect();
    const double x = r.x();
    const double y = r.y();
    const double right = x + r.width();
    const double bottom = y + r.height();
    const double m = m_minimumLength;
    if (index >= 0 && index <= 3) {
        double w = 0;
        double h = 0;
        switch (index) {
        case 0:
            w = std::max(right - p.x(), m);
            h = std::max(bottom - p.y(), m);
            break;
        case 1:
            w = std::max(p.x() - x, m);
            h = std::max(bottom - p.y(), m);
            break;
        case 2:
            w = std::max(right - p.x(), m);
            h = std::max(p.y() - y, m);
            break;
        default:
            w = std::max(p.x() - x, m);
            h = std::max(p.y() - y, m);
            break;
        }
        // The side that is too short for the ratio grows and the other is kept, so both stay at or
        // above the minimum. With ratio 2, dragging corner 3 of a 200 x 100 item to (300, 120)
        // gives w = 300 and h = 120; 2.5 exceeds 2, so h becomes 150.
        if (w / h > m_ratio) {
            h = w / m_ratio;
        } else {
            w = h * m_ratio;
        }
        const double left = (index == 0 || index == 2) ? right - w : x;
        const double top = (index == 0 || index == 1) ? bottom - h : y;
        r = QRectF(left, top, w, h);
    } else if (index >= 4 && index <= 7) {
        switch (index) {
        case 4:
            // The top edge stops at the minimum height above the bottom, so the rectangle cannot
            // turn over.
            r.setTop(std::min(p.y(), bottom - m));
            break;
        case 5:
            r.setLeft(std::min(p.x(), right - m));
            break;
        case 6:
            r.setWidth(std::max(x + m, p.x()) - x);
            break;
        default:
            r.setHeight(std::max(y + m, p.y()) - y);
            break;
        }
        // A side drag sets a new ratio for later corner drags: 200 x 100 pulled to a width of 300
        // gives 3.
        if (r.height() > 0) m_ratio = r.width() / r.height();
    } else {
        return;
    }
    if (m_rectObject) {
        // r is still relative to the item's old position; once the item has moved by its top left
        // corner, the rectangle starts at the origin again.
        m_rectObject->setPos(m_rectObject->pos() + r.topLeft());
        setPos(m_rectObject->pos());
        m_boxRect = QRectF(-kMargin, -kMargin, r.width() + 2 * kMargin, r.height() + 2 * kMargin);
    } else {
        m_boxRect = r.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    }
}

}  // namespace Lyn
