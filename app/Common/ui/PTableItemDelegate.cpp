#include "Common/ui/PTableItemDelegate.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QString kEllipsis = QStringLiteral("...");

int boundingWidth(const QFontMetrics& metrics, const QRect& rect, Qt::Alignment alignment, const QString& text) {
    return metrics.boundingRect(rect, int(alignment), text).width();
}

}  // namespace

PTableItemDelegate::PTableItemDelegate(QObject* parent) : QItemDelegate(parent) {}

QString PTableItemDelegate::elideText(const QFontMetrics& metrics, const QRect& rect, Qt::Alignment alignment,
                                      const QString& text) {
    if (boundingWidth(metrics, rect, alignment, text) <= rect.width()) return text;
    int count = text.size() - 1;
    for (; count > 0; --count) {
        if (boundingWidth(metrics, rect, alignment, text.left(count) + kEllipsis) <= rect.width()) break;
    }
    return text.left(qMax(count, 0)) + kEllipsis;
}

void PTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QRect textRect = option.rect;
    textRect.setLeft(textRect.left() + m_leftMargin);

    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.userType() == QMetaType::QFont ? fontValue.value<QFont>() : QFont();
    painter->save();
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->setFont(font);
    const QString text =
        elideText(QFontMetrics(font, painter->device()), textRect, m_alignment, index.data(Qt::DisplayRole).toString());
    painter->drawText(textRect, int(m_alignment), text);
    painter->restore();
}
