#pragma once

#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QVariant>

#include <vector>

#include "Common/core/RUV_DEFINES.h"

#include "Common/ui/RuvFilter.h"

// A sort proxy with value filters per column on top of the text filter, sorting by the structured
// sort keys (RUV_DEFINES::SortData) the source model hands out. Everything it compares, shows or
// sorts comes from the source model's roles.
class PSortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Role {
        FilterValueRole = Qt::UserRole + 1,       // 257, cell: the value compared with the accepted ones
        FilterTextRole = Qt::UserRole + 2,        // 258, cell: the text shown for that value
        PrimarySortRole = Qt::UserRole + 3,       // 259, cell: primary sort key
        SecondarySortRole = Qt::UserRole + 4,     // 260, cell: secondary sort key
        HeaderFilterableRole = Qt::UserRole + 4,  // 260, header section: can be filtered by value
        HeaderFilteredRole = Qt::UserRole + 5,    // 261, header section: a value filter is active
    };

    explicit PSortFilterProxyModel(QObject* parent = nullptr);

    // Stores the section's accepted values; with needUpdate also flags the header and re-filters.
    void doFilter(int section, const QList<QVariant>& filterDatas, bool needUpdate);
    void updateFiltered(int section, bool filtered);
    QList<QVariant> getFilterDatas(int section) const;
    // The column's distinct values in ascending order, each with the text of the first row carrying it.
    QList<RuvFilter::Data> getFilterItemDatas(int section) const;
    bool isFilteredSection(int section) const;
    // Drops every value filter, resets the header flags and shows the rows again.
    void clear();

    void setSourceModel(QAbstractItemModel* sourceModel) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Drops the value filters and resets the header flags of the current source.
    void clearFilterTable();
    // The sort keys of a top-level source cell, read once per source state: a sort compares each row
    // many times, and every read builds a variant holding the key.
    void prepareKeyCache(int column, int rows) const;
    const RUV_DEFINES::SortData& cachedKey(const QModelIndex& index, int role) const;
    void dropKeyCache() const;

    QHash<int, QList<QVariant>> m_filterTable;
    struct CachedKeys {
        bool primaryRead = false;
        bool secondaryRead = false;
        RUV_DEFINES::SortData primary;
        RUV_DEFINES::SortData secondary;
    };
    mutable int m_keyColumn = -1;
    mutable std::vector<CachedKeys> m_keys;
};
