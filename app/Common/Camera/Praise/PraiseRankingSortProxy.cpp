#include "Common/Camera/Praise/PraiseRankingSortProxy.h"

#include "Common/Camera/Praise/PraiseRankingTableModel.h"

namespace Lyn {

PraiseRankingSortProxy::PraiseRankingSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

bool PraiseRankingSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QAbstractItemModel* model = sourceModel();
    if (!model) return true;
    // The ranking's own rows are read straight from its records (the values its roles give), without a
    // QVariant per role and side: the proxy compares on every placement of a praised row.
    if (const auto* ranking = qobject_cast<const PraiseRankingTableModel*>(model)) {
        const std::vector<PraiseRankingRecord>& records = ranking->records();
        const size_t l = static_cast<size_t>(left.row());
        const size_t r = static_cast<size_t>(right.row());
        if (left.isValid() && right.isValid() && l < records.size() && r < records.size()) {
            const PraiseRankingRecord& a = records[l];
            const PraiseRankingRecord& b = records[r];
            if (a.praiseCount != b.praiseCount) return a.praiseCount < b.praiseCount;
            return b.uid < a.uid;
        }
    }
    const int leftCount = model->data(left, PraiseRankingTableModel::PraiseCountRole).toInt();
    const int rightCount = model->data(right, PraiseRankingTableModel::PraiseCountRole).toInt();
    if (leftCount != rightCount) return leftCount < rightCount;
    // Sorted descending, so the smaller uid has to compare as the greater.
    return model->data(right, PraiseRankingTableModel::UidRole).toUInt() <
           model->data(left, PraiseRankingTableModel::UidRole).toUInt();
}

}  // namespace Lyn
