#include "Common/ui/PSortFilterProxyModel.h"

#include <map>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/core/RUV_DEFINES.h"

namespace {

// Filter values are collected and ordered as sort keys order their values.
struct VariantLess {
    bool operator()(const QVariant& left, const QVariant& right) const {
        return RUV_DEFINES::variantLess(left, right);
    }
};

// Anything that is not a sort key (and converts to none) counts as the empty key.
RUV_DEFINES::SortData sortKey(const QModelIndex& index, int role) {
    return index.data(role).value<RUV_DEFINES::SortData>();
}

}  // namespace

PSortFilterProxyModel::PSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
    RUV_DEFINES::registerMetaTypes();
    RuvFilter::registerMetaTypes();
}

void PSortFilterProxyModel::doFilter(int section, const QList<QVariant>& filterDatas, bool needUpdate) {
    RUV_LOG_INFO(QStringLiteral("section=%1,filterDatas.count()=%2,needUpdate=%3")
                     .arg(RuvDebugString(section), RuvDebugString(filterDatas.count()), RuvDebugString(needUpdate)));
    m_filterTable.insert(section, filterDatas);
    if (!needUpdate) return;
    updateFiltered(section, !filterDatas.isEmpty());
    invalidateFilter();
}

void PSortFilterProxyModel::updateFiltered(int section, bool filtered) {
    RUV_LOG_INFO(QStringLiteral("section=%1,filtered=%2").arg(RuvDebugString(section), RuvDebugString(filtered)));
    if (QAbstractItemModel* source = sourceModel())
        source->setHeaderData(section, Qt::Horizontal, filtered, HeaderFilteredRole);
}

QList<QVariant> PSortFilterProxyModel::getFilterDatas(int section) const { return m_filterTable.value(section); }

QList<RuvFilter::Data> PSortFilterProxyModel::getFilterItemDatas(int section) const {
    QList<RuvFilter::Data> items;
    const QAbstractItemModel* source = sourceModel();
    if (!source || section < 0 || section >= source->columnCount()) return items;

    // Ordered by value; a value already present keeps the text of the first row that carried it.
    std::map<QVariant, QString, VariantLess> collected;
    const int rows = source->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = source->index(row, section);
        const QVariant value = cell.data(FilterValueRole);
        if (collected.find(value) != collected.end()) continue;
        collected.emplace(value, cell.data(FilterTextRole).toString());
    }

    const QList<QVariant> accepted = m_filterTable.value(section);
    for (const auto& pair : collected) {
        RuvFilter::Data item;
        item.value = pair.first;
        item.text = pair.second;
        item.checked = accepted.contains(pair.first);
        items.append(item);
    }
    return items;
}

bool PSortFilterProxyModel::isFilteredSection(int section) const {
    const QAbstractItemModel* source = sourceModel();
    return source && source->headerData(section, Qt::Horizontal, HeaderFilterableRole).toBool();
}

void PSortFilterProxyModel::clearFilterTable() {
    const QList<int> sections = m_filterTable.keys();
    m_filterTable.clear();
    for (int section : sections) updateFiltered(section, false);
}

void PSortFilterProxyModel::clear() {
    RUV_LOG_FUNC();
    clearFilterTable();
    // The rows the value filters hid come back at once, not at some later re-filter.
    invalidateFilter();
}

void PSortFilterProxyModel::setSourceModel(QAbstractItemModel* sourceModel) {
    RUV_LOG_FUNC();
    // The header flags are reset on the model that had them; the new model starts re-filtered anyway.
    clearFilterTable();
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

bool PSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source) return true;
    for (auto it = m_filterTable.cbegin(); it != m_filterTable.cend(); ++it) {
        if (it.value().isEmpty()) continue;
        const QVariant value = source->index(sourceRow, it.key(), sourceParent).data(FilterValueRole);
        if (!it.value().contains(value)) return false;
    }
    const QModelIndex keyCell = source->index(sourceRow, filterKeyColumn(), sourceParent);
    if (!keyCell.isValid()) return true;
    return keyCell.data(Qt::DisplayRole).toString().contains(filterRegExp());
}

bool PSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    RUV_DEFINES::SortData leftKey = sortKey(left, PrimarySortRole);
    RUV_DEFINES::SortData rightKey = sortKey(right, PrimarySortRole);
    if (leftKey == rightKey) {
        leftKey = sortKey(left, SecondarySortRole);
        rightKey = sortKey(right, SecondarySortRole);
    }
    return leftKey < rightKey;
}
