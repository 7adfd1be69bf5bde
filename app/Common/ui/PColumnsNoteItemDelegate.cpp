/*
 * Draws a picker entry in three layers: the pill, the shortened title and, if the entry has
 * children, the arrow. The static rectangle helpers place each part inside the entry, and paint()
 * takes its positions from them. Colours and font come from the index's roles, so the chosen look
 * is decided in the model.
 */
#include "Common/ui/PColumnsNoteItemDelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "Common/ui/PColumnModel.h"

namespace {

// The pill leaves 6 px on each side of the column; the text starts 10 px in and stops before the arrow.
constexpr int kPillInset = 6;
constexpr qreal kPillRadius = 4;
constexpr int kTextLeftInset = 10;
constexpr int kArrowRightInset = 24;
const QString kArrowChosen = QStringLiteral(":/Image/Common/arrow/btn_arrowright_pre@2x.png");
const QString kArrowNormal = QStringLiteral(":/Image/Common/arrow/icon_arrow_right@2x.png");

}  // namespace

PColumnsNoteItemDelegate::PColumnsNoteItemDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

QSize PColumnsNoteItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The size is the same for each entry; the model's own SizeHintRole is not consulted.
    Q_UNUSED(option);
    Q_UNUSED(index);
    return QSize(kEntryWidth, kEntryHeight);
}

QRect PColumnsNoteItemDelegate::backgroundRect(const QRect& entry) {
    // An entry 120 px wide at x 0 gets a pill from x 6 that is 108 px wide.
    return QRect(entry.left() + kPillInset, entry.top(), entry.width() - 2 * kPillInset, entry.height());
}

QRect PColumnsNoteItemDelegate::textRect(const QRect& entry) {
    // Built from two corner points, and QRect::right() is left + width - 1: for a 120 px entry at
    // x 0 the text runs from x 10 to x 95.
    return QRect(QPoint(entry.left() + kTextLeftInset, entry.top()),
                 QPoint(entry.right() - kArrowRightInset, entry.bottom()));
}

QRect PColumnsNoteItemDelegate::arrowRect(const QRect& entry) {
    // Centred vertically: in a 30 px entry the 14 px arrow starts 8 px down.
    return QRect(entry.right() - kArrowRightInset, entry.top() + (entry.height() - kArrowSide) / 2, kArrowSide,
                 kArrowSide);
}

void PColumnsNoteItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QRect entry = option.rect;
    // The view paints its entries with a shared painter, so the pen, brush, font and hint set here
    // must be undone before the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(index.data(Qt::BackgroundRole).value<QColor>()));
    painter->drawRoundedRect(backgroundRect(entry), kPillRadius, kPillRadius, Qt::AbsoluteSize);

    const QVariant fontValue = index.data(Qt::FontRole);
    // Without a usable font from the model the default one serves. The same font must measure and
    // draw the text, or the ellipsis would fall in the wrong place.
    const QFont font = fontValue.userType() == QMetaType::QFont ? fontValue.value<QFont>() : QFont();
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->setFont(font);
    const QRect text = textRect(entry);
    const QString elided =
        QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, elided);

    if (index.data(PColumnModel::HasChildrenRole).toBool()) {
        const bool chosen =
            index.data(PColumnModel::IsCurrentRole).toBool() || index.data(PColumnModel::IsCurrentChildRole).toBool();
        const QPixmap arrow(chosen ? kArrowChosen : kArrowNormal);
        painter->drawPixmap(arrowRect(entry), arrow);
    }
    painter->restore();
}
