/*
 * Paints the bar itself, a rounded track with a gradient fill on top, and skips the base class's
 * drawing, text included.
 */
#include "Common/ui/PProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "Common/ui/RORirode.h"

PProgressBar::PProgressBar(QWidget* parent) : QProgressBar(parent) {}

int PProgressBar::fillWidth() const {
    // An empty or reversed range (for example after reset()) shows an empty track instead of dividing by 0.
    if (maximum() <= minimum()) return 0;
    // For a range of 0 to 200, a value of 50 and a width of 300, part is 0.25 and the fill is 75
    // px.
    const float part = float(value() - minimum()) / float(maximum() - minimum());
    // After reset() the value lies below the minimum, and the clamp turns that into an empty fill.
    const float clamped = qBound(0.0f, part, 1.0f);
    return static_cast<int>(std::floor(float(width()) * clamped + 0.5f));
}

void PProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    painter.setBrush(QColor(RORirode::getStyleColor(QStringLiteral("#DAE2EC"))));
    painter.drawRoundedRect(QRect(0, 0, width(), height()), radius, radius);
    const int fill = fillWidth();
    if (fill <= 0) return;
    // The gradient spans the fill, not the track, so both end colours show at any progress.
    QLinearGradient gradient(0, 0, fill, height());
    gradient.setColorAt(0, QColor(RORirode::getStyleColor(QStringLiteral("#34BFCE"))));
    gradient.setColorAt(1, QColor(RORirode::getStyleColor(QStringLiteral("#22DB88"))));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRect(0, 0, fill, height()), radius, radius);
}
