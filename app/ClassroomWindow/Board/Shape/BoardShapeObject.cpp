/*
 * Keeps the border pen shared by the vector shapes and checks incoming points. A border change
 * updates the stored pen first and then hands it to the concrete shape through prepareBorderPen,
 * which applies it to whatever does the drawing.
 */
#include "ClassroomWindow/Board/Shape/BoardShapeObject.h"

#include <QHash>
#include <cmath>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
constexpr double kPointLimit = 1e6;
constexpr int kDefaultHeadSize = 10;

// Keyed by border width. Qt scales dashes by the pen width, so width 2 gives dashes of 10 units
// and width 4 gives 12.
const QHash<int, QVector<qreal>>& dashTable() {
    static const QHash<int, QVector<qreal>> table{{2, {5, 5}}, {4, {3, 3}}, {8, {2, 2}}, {14, {2, 2}}};
    return table;
}

const QHash<int, int>& headTable() {
    static const QHash<int, int> table{{2, 10}, {4, 20}, {8, 28}, {14, 42}};
    return table;
}
}  // namespace

// The pen has no brush until setBorderProperties gives it a colour.
BoardShapeObject::BoardShapeObject(BoardLayer* layer)
    : BoardStandardObject(false, layer), m_borderPen(Qt::NoBrush, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) {}

int BoardShapeObject::getBorderWidth() const { return static_cast<int>(m_borderPen.widthF()); }

// Both the plain dash style and a custom pattern count as 2.
int BoardShapeObject::getBorderStyle() const { return m_borderPen.style() == Qt::SolidLine ? 1 : 2; }

void BoardShapeObject::setBorderProperties(int width, int style, const QColor& color) {
    m_borderPen.setWidth(width);
    m_borderPen.setColor(color);
    if (style == 1) {
        m_borderPen.setStyle(Qt::SolidLine);
    } else {
        // Widths outside the table, such as 3, fall back to Qt's stock dash; setDashPattern itself
        // switches the pen to a custom dash style.
        const QVector<qreal> pattern = dashPattern(width);
        if (pattern.isEmpty()) {
            m_borderPen.setStyle(Qt::DashLine);
        } else {
            m_borderPen.setDashPattern(pattern);
        }
    }
    prepareBorderPen(m_borderPen);
}

bool BoardShapeObject::isRemovable() const { return isEditable(); }

QVector<qreal> BoardShapeObject::dashPattern(int width) { return dashTable().value(width); }

int BoardShapeObject::arrowHeadSize(int width) { return headTable().value(width, kDefaultHeadSize); }

// Stops at the first bad point and refuses the whole list. A coordinate of exactly 1e6 passes, and
// so does an empty list.
bool BoardShapeObject::arePointsUsable(const QVector<QPointF>& points) {
    for (const QPointF& point : points) {
        if (std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.x()) <= kPointLimit &&
            std::abs(point.y()) <= kPointLimit) {
            continue;
        }
        RUV_LOG_INFO(QStringLiteral("shape points refused") + QStringLiteral(":") +
                     QStringLiteral("x=%1").arg(RuvDebugString(point.x())) + QStringLiteral(",") +
                     QStringLiteral("y=%1").arg(RuvDebugString(point.y())));
        return false;
    }
    return true;
}

}  // namespace Lyn
