#pragma once

#include <QSortFilterProxyModel>

namespace Lyn {

// Hides the members who are not in the room and orders the rest by their praises.
class PKGroupTableSortFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PKGroupTableSortFilter(QObject* parent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace Lyn
