/*
 * Paints a stretched picture shadow along the frame's border and a white rectangle inside it.
 * paintEvent() drives the work: shadowPieces() computes the target rectangles, DrawShadow() fills
 * them, and the layout margins keep the content frame out of the same band.
 */
#include "Common/ui/ShadowView.h"

#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"

namespace Lyn {

// For a 100 x 60 frame and band 5, the left edge gets (0, 5, 5, 50), the top edge (5, 0, 90, 5),
// and the bottom right corner starts at (95, 55).
QList<ShadowView::Piece> ShadowView::shadowPieces(const QSize& size, int b) {
    const int w = size.width();
    const int h = size.height();
    const QString dir = QStringLiteral(":/Image/Common/");
    return {
        {dir + QStringLiteral("shadow_left.png"), QRect(0, b, b, h - 2 * b)},
        {dir + QStringLiteral("shadow_right.png"), QRect(w - b, b, b, h - 2 * b)},
        {dir + QStringLiteral("shadow_top.png"), QRect(b, 0, w - 2 * b, b)},
        {dir + QStringLiteral("shadow_bottom.png"), QRect(b, h - b, w - 2 * b, b)},
        {dir + QStringLiteral("shadow_left_top.png"), QRect(0, 0, b, b)},
        {dir + QStringLiteral("shadow_right_top.png"), QRect(w - b, 0, b, b)},
        {dir + QStringLiteral("shadow_right_bottom.png"), QRect(w - b, h - b, b, b)},
        {dir + QStringLiteral("shadow_left_bottom.png"), QRect(0, h - b, b, b)},
    };
}

ShadowView::ShadowView(QWidget* parent) : QFrame(parent) {
    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("ShadowViewContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowBand, kShadowBand, kShadowBand, kShadowBand);
    layout->addWidget(m_contentFrame);
}

void ShadowView::DrawShadow(QPainter& painter) {
    for (const Piece& piece : shadowPieces(size(), kShadowBand)) {
        const QPixmap pixmap(piece.path);
        // A frame no larger than two bands leaves edge targets empty, and those are skipped.
        if (pixmap.isNull() || piece.target.isEmpty()) continue;
        painter.drawPixmap(piece.target,
                           pixmap.scaled(piece.target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}

void ShadowView::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QFrame::paintEvent() opens its own on the same
        // widget.
        QPainter painter(this);
        DrawShadow(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
        const int b = kShadowBand;
        painter.drawRect(QRect(QPoint(b, b), QPoint(width() - 1 - b, height() - 1 - b)));
    }
    QFrame::paintEvent(event);
}

}  // namespace Lyn
