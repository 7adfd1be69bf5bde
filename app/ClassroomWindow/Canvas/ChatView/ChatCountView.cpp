#include "ClassroomWindow/Canvas/ChatView/ChatCountView.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

constexpr QSize kBadgeSize(26, 26);

// Built once: the skin's colour table does not change while the program runs.
const QBrush& badgeBrush() {
    static const QBrush brush{QColor(RORirode::getStyleColor(QStringLiteral("#E6FF4F4F")))};
    return brush;
}

const QPen& numberPen() {
    static const QPen pen{QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF")))};
    return pen;
}

}  // namespace

ChatCountView::ChatCountView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kBadgeSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChatCountView::increaseCount() {
    ++m_count;
    update();
}

void ChatCountView::clearCount() {
    m_count = 0;
    update();
}

void ChatCountView::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    if (m_count <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeBrush());
    const QRect circle(QPoint(0, 0), kBadgeSize);
    painter.drawEllipse(circle);
    painter.setPen(numberPen());
    painter.drawText(circle, Qt::AlignCenter, QString::number(qMin(m_count, kMaxShownCount)));
}

}  // namespace Lyn
