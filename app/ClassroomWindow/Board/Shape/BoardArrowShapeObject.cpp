/*
 * Draws an arrow as a filled triangle in a child item plus a shaft left to the base class. The
 * border width sets the head size, which buildLine then uses to place the head and shorten the
 * shaft.
 */
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <cmath>

namespace Lyn {

namespace {
constexpr int kBoundingMargin = 10;
}  // namespace

BoardArrowShapeObject::BoardArrowShapeObject(BoardObjectLayer* layer)
    : BoardLineShapeObject(layer), m_headItem(new QGraphicsPolygonItem(this)) {}

void BoardArrowShapeObject::setBorderProperties(int width, int style, const QColor& color) {
    BoardLineShapeObject::setBorderProperties(width, style, color);
    m_headSize = arrowHeadSize(width);
    if (m_headItem) {
        // The head's edge stays solid and one unit wide, even when the shaft is dashed or thick.
        m_headItem->setPen(QPen(color, 1, Qt::SolidLine));
        m_headItem->setBrush(QBrush(color, Qt::SolidPattern));
    }
}

int BoardArrowShapeObject::getBoundingWidth() const { return m_headSize + kBoundingMargin; }

void BoardArrowShapeObject::buildLine(const QLineF& line) {
    // The full line is kept because the base class only gets the shortened shaft.
    m_line = line;
    const QPointF tail = line.p1();
    const QPointF tip = line.p2();
    const double dx = tip.x() - tail.x();
    const double dy = tip.y() - tail.y();
    const double length = line.length();
    // A line without length has no direction: the head points right rather than at NaN.
    const double a = length > 0 ? std::acos(dx / length) : 0;
    // acos loses the sign of dy, so it is restored here, with y growing downwards.
    const double theta = dy < 0 ? a : 2 * M_PI - a;
    const double s = m_headSize;
    const QPointF p1 = tip + s * QPointF(std::sin(theta - M_PI / 3), std::cos(theta - M_PI / 3));
    const QPointF p2 = tip + s * QPointF(std::sin(theta - 2 * M_PI / 3), std::cos(theta - 2 * M_PI / 3));
    if (m_headItem) m_headItem->setPolygon(QPolygonF({tip, p1, p2}));
    // From (0, 0) to (100, 0) with head size 10, the base corners are about (91.3, 5) and (91.3,
    // -5), so the shaft ends at (91.3, 0).
    BoardLineShapeObject::buildLine(QLineF(tail, (p1 + p2) / 2));
}

}  // namespace Lyn
