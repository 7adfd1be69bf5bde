/*
 * Shows the selection's size as text on a plate filled once in the constructor, and hides while
 * the width or the height is 0. The selection's move and resize signals drive the two slots, which
 * work in either order.
 */
#include "ClassroomWindow/OERect.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/OECommonHelper.h"
#include "Common/ui/RORirode.h"

OERect::OERect(QWidget* parent) : QWidget(parent) {
    const float f = OECommonHelper::getWindowHeightMultiplyingPower();
    setFixedSize(static_cast<int>(95 * f), static_cast<int>(20 * f));
    backgroundPixmap_ = std::make_shared<QPixmap>(width(), height());
    backgroundPixmap_->fill(QColor(RORirode::getStyleColor(QStringLiteral("#A0080808"))));
    hide();
}

// With a height of 20, a selection at y = 100 puts the label at 79, one free row above it; at y =
// 10 it would land at -11, so it takes 10.
void OERect::onPostionChange(int x, int y) {
    y = std::max(y, 0);
    int top = y - height() - 1;
    if (top < 0) {
        // No room above: the label goes inside the selection's top, over it.
        raise();
        top = y;
    }
    move(std::max(x, 0), top);
}

void OERect::onSizeChange(int w, int h) {
    info_ = QStringLiteral("%1 %2 %3").arg(w).arg(Lyn::Locale::Text("IDS_MULTIPLY")).arg(h);
    if (w != 0 && h != 0) {
        show();
        update();
    } else {
        hide();
    }
}

void OERect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), *backgroundPixmap_);
    painter.setPen(QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
    painter.drawText(rect(), Qt::AlignCenter, info_);
}
