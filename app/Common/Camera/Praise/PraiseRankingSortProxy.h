#pragma once

#include <QSortFilterProxyModel>

namespace Lyn {

// The ranking's row order: the higher praise count first (sorted descending), equal counts by
// ascending uid, whatever column the view sorts on.
class PraiseRankingSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PraiseRankingSortProxy(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace Lyn
