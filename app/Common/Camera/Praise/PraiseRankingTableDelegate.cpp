/*
 * Draws the medal for source column 0, centred in its cell, and leaves other cells to the base
 * class.
 */
#include "Common/Camera/Praise/PraiseRankingTableDelegate.h"

#include <QAbstractProxyModel>
#include <QPainter>

#include "Common/Camera/Praise/PraiseRankingTableModel.h"

namespace Lyn {

namespace {

constexpr int kMedalSide = 40;

}  // namespace

PraiseRankingTableDelegate::PraiseRankingTableDelegate(QAbstractProxyModel* proxy, QObject* parent)
    : QStyledItemDelegate(parent), m_proxy(proxy) {}

QString PraiseRankingTableDelegate::getImgPathByRole(int rank) const {
    switch (rank) {
        case 0: return QStringLiteral(":/Image/PraiseRanking/icon_first.png");
        case 1: return QStringLiteral(":/Image/PraiseRanking/icon_second.png");
        case 2: return QStringLiteral(":/Image/PraiseRanking/icon_third.png");
        default: return {};
    }
}

void PraiseRankingTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    // The view's index belongs to the proxy, so it is mapped back before its column is tested.
    // Without a proxy or source model the base delegate paints.
    const QModelIndex source = m_proxy && m_proxy->sourceModel() ? m_proxy->mapToSource(index) : QModelIndex();
    if (!source.isValid() || source.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // kNoRank matches none of the cases 0 to 2, so the path is empty and the cell stays unpainted.
    const QString path = getImgPathByRole(source.data(PraiseRankingTableModel::RankRole).toInt());
    if (path.isEmpty()) return;
    const QRect cell = option.rect;
    // QRect's right edge is left + width - 1: a cell from 0 to 99 has its middle at 49, and the
    // medal starts at 29.
    const QRect target((cell.left() + cell.right()) / 2 - kMedalSide / 2, (cell.top() + cell.bottom()) / 2 - kMedalSide / 2,
                       kMedalSide, kMedalSide);
    // The view's painter goes on to other cells, so the render hint must not leak.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, QPixmap(path));
    painter->restore();
}

}  // namespace Lyn
