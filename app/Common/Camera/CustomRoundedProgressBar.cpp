#include "Common/Camera/CustomRoundedProgressBar.h"

#include <QPainter>

namespace Lyn {

CustomRoundedProgressBar::CustomRoundedProgressBar(QWidget* parent) : CustomProgressBar(parent) {
    // One pixel in, so the first segment's antialiased edge is not cut by the widget's border.
    m_startOffset = 1;
    SetBarInterVal(6);
}

void CustomRoundedProgressBar::DrawBar(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.setPen(QPen(QBrush(color), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF shape(rect.left(), rect.top(), double(rect.right() - rect.left() + 1),
                       double(rect.bottom() - rect.top() + 1));
    painter.drawRoundedRect(shape, m_radius, m_radius, Qt::AbsoluteSize);
}

}  // namespace Lyn
