#include "ClassroomWindow/Gadget/PK/PKGroupTableSortFilter.h"

#include "ClassroomWindow/Gadget/PK/PKGroupTableModel.h"

namespace Lyn {

PKGroupTableSortFilter::PKGroupTableSortFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterKeyColumn(0);
    // Rows the model reports as changed (a join, a leave) are filtered again.
    setDynamicSortFilter(true);
}

bool PKGroupTableSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source) return true;
    return source->data(source->index(sourceRow, 0, sourceParent), PKGroupTableModel::kOnlineRole).toBool();
}

bool PKGroupTableSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int leftOrder = left.data(PKGroupTableModel::kOrderRole).toInt();
    const int rightOrder = right.data(PKGroupTableModel::kOrderRole).toInt();
    if (leftOrder != rightOrder) return leftOrder < rightOrder;
    // The view sorts descending: the most praised come first, equal counts keep their order.
    return left.data(PKGroupTableModel::kPraiseRole).toInt() < right.data(PKGroupTableModel::kPraiseRole).toInt();
}

}  // namespace Lyn
