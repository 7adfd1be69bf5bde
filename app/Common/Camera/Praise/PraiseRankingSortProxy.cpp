#include "Common/Camera/Praise/PraiseRankingSortProxy.h"

#include "Common/Camera/Praise/PraiseRankingTableModel.h"

namespace Lyn {

PraiseRankingSortProxy::PraiseRankingSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

bool PraiseRankingSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QAbstractItemModel* model = sourceModel();
    if (!model) return true;
    const int leftCount = model->data(left, PraiseRankingTableModel::PraiseCountRole).toInt();
    const int rightCount = model->data(right, PraiseRankingTableModel::PraiseCountRole).toInt();
    if (leftCount != rightCount) return leftCount < rightCount;
    // Sorted descending, so the smaller uid has to compare as the greater.
    return model->data(right, PraiseRankingTableModel::UidRole).toUInt() <
           model->data(left, PraiseRankingTableModel::UidRole).toUInt();
}

}  // namespace Lyn
