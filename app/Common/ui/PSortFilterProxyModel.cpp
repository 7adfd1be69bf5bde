#include "Common/ui/PSortFilterProxyModel.h"

#include <algorithm>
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
    if (QAbstractItemModel* old = this->sourceModel()) disconnect(old, nullptr, this, nullptr);
    dropKeyCache();
    if (sourceModel) {
        // Connected before the base class's own handlers, so a re-sort after a change never compares
        // keys from before it.
        const auto drop = [this] { dropKeyCache(); };
        connect(sourceModel, &QAbstractItemModel::dataChanged, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsInserted, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsAboutToBeMoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::rowsMoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::columnsInserted, this, drop);
        connect(sourceModel, &QAbstractItemModel::columnsRemoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::columnsMoved, this, drop);
        connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset, this, drop);
        connect(sourceModel, &QAbstractItemModel::modelReset, this, drop);
        connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this, drop);
        connect(sourceModel, &QAbstractItemModel::layoutChanged, this, drop);
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

void PSortFilterProxyModel::dropKeyCache() const {
    m_keys.clear();
    m_keyColumn = -1;
}

void PSortFilterProxyModel::prepareKeyCache(int column, int rows) const {
    if (column != m_keyColumn) {
        m_keys.clear();
        m_keyColumn = column;
    }
    if (static_cast<size_t>(rows) > m_keys.size()) m_keys.resize(static_cast<size_t>(rows));
}

const RUV_DEFINES::SortData& PSortFilterProxyModel::cachedKey(const QModelIndex& index, int role) const {
    // prepareKeyCache() made room for the row: no reference handed out before is moved.
    CachedKeys& keys = m_keys[static_cast<size_t>(index.row())];
    if (role == PrimarySortRole) {
        if (!keys.primaryRead) {
            keys.primary = sortKey(index, role);
            keys.primaryRead = true;
        }
        return keys.primary;
    }
    if (!keys.secondaryRead) {
        keys.secondary = sortKey(index, role);
        keys.secondaryRead = true;
    }
    return keys.secondary;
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
    // Only cells of one column of a flat model are cached; anything else reads its keys each time.
    if (left.parent().isValid() || right.parent().isValid() || left.column() != right.column() ||
        left.model() != sourceModel() || right.model() != sourceModel()) {
        RUV_DEFINES::SortData leftKey = sortKey(left, PrimarySortRole);
        RUV_DEFINES::SortData rightKey = sortKey(right, PrimarySortRole);
        if (leftKey == rightKey) {
            leftKey = sortKey(left, SecondarySortRole);
            rightKey = sortKey(right, SecondarySortRole);
        }
        return leftKey < rightKey;
    }
    prepareKeyCache(left.column(), std::max(left.row(), right.row()) + 1);
    const RUV_DEFINES::SortData& leftKey = cachedKey(left, PrimarySortRole);
    const RUV_DEFINES::SortData& rightKey = cachedKey(right, PrimarySortRole);
    if (leftKey == rightKey) return cachedKey(left, SecondarySortRole) < cachedKey(right, SecondarySortRole);
    return leftKey < rightKey;
}
