#include "Common/ui/CustomProgressBar.h"

#include <QPainter>

#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
// Made once when the program loads, as the skin table is read at start-up before any bar exists.
const QColor& defaultBarColor() {
    static const QColor color(RORirode::getStyleColor(QStringLiteral("#FFFFFF")));
    return color;
}
const QColor& defaultBackColor() {
    static const QColor color(RORirode::getStyleColor(QStringLiteral("#D8D8D8")));
    return color;
}
}  // namespace

CustomProgressBar::CustomProgressBar(QWidget* parent)
    : QFrame(parent), m_barColor(defaultBarColor()), m_backColor(defaultBackColor()) {}

void CustomProgressBar::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void CustomProgressBar::SetValue(int value) {
    // Meters are fed by polling timers that mostly repeat the last level; in a window that composes its
    // video tiles with OpenGL every repaint costs a whole-window composition, so an unchanged level asks
    // for none.
    if (value == m_value) return;
    m_value = value;
    update();
}

int CustomProgressBar::segmentCount() const {
    if (m_minimum >= m_maximum || m_barLength <= 0) return 0;
    const int extent = (m_direction == LeftToRight || m_direction == RightToLeft) ? width() : height();
    const int step = m_barLength + m_barInterval;
    if (step <= 0) return 0;
    return (extent + m_barInterval) / step;
}

int CustomProgressBar::litCount() const {
    const int n = segmentCount();
    if (n <= 0) return 0;
    // Measured from the minimum, so ranges ending at or below 0 do not divide by zero. A value outside the
    // range lights all or none: the segments beyond the widget would only cost paint time (a wild value
    // asked for millions of them).
    const qint64 lit = (qint64(m_value) - m_minimum) * n / (qint64(m_maximum) - m_minimum);
    return static_cast<int>(qBound<qint64>(0, lit, n));
}

void CustomProgressBar::DrawBar(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.setPen(QPen(QBrush(color), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawRects(&rect, 1);
}

void CustomProgressBar::paintEvent(QPaintEvent* event) {
    if (m_minimum >= m_maximum || m_barLength <= 0) return;
    const int n = segmentCount();
    if (n <= 0) return;
    const int lit = litCount();
    {
        QPainter painter(this);
        const int step = m_barLength + m_barInterval;
        const bool horizontal = m_direction == LeftToRight || m_direction == RightToLeft;
        int position = 0;
        int delta = step;
        switch (m_direction) {
            case LeftToRight:
                position = m_startOffset;
                break;
            case RightToLeft:
                position = width() - m_barLength;
                delta = -step;
                break;
            case BottomToTop:
                position = height() - m_barLength;
                delta = -step;
                break;
            case TopToBottom:
                position = 0;
                break;
        }
        auto segment = [&](int at) {
            return horizontal ? QRect(QPoint(at, 0), QPoint(at + m_barLength - 1, height() - 1))
                              : QRect(QPoint(0, at), QPoint(width() - 1, at + m_barLength - 1));
        };
        for (int i = 0; i < lit; ++i, position += delta) DrawBar(painter, segment(position), m_barColor);
        if (m_displayBackBar) {
            for (int i = 0; i < n - lit; ++i, position += delta) DrawBar(painter, segment(position), m_backColor);
        }
    }
    QFrame::paintEvent(event);
}

}  // namespace Lyn
