/*
 * Joins the source model, the sort filter and a fixed-size, read-only view. Callers write to the
 * source model through appendRows and updateRow; its signals then make this view ask the proxy for
 * praise order, highest first.
 */
#include "ClassroomWindow/Gadget/PK/PKGroupTableView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "ClassroomWindow/Gadget/PK/PKGroupTableModel.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableSortFilter.h"

namespace Lyn {

PKGroupTableView::PKGroupTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("PKGroupTableView"));
    // The scroll bar took its style rules in the scroll area's constructor, before this view had its
    // class and name, so the skin's rules for this table's bar never matched: polished again, they do.
    style()->unpolish(verticalScrollBar());
    style()->polish(verticalScrollBar());
    setFixedSize(130, 230);
    m_model = new PKGroupTableModel(this);
    m_proxy = new PKGroupTableSortFilter(this);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setWordWrap(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setShowGrid(false);
    // Widths and resize modes address existing header sections, so they come after setModel. The
    // columns take 80 + 30 = 110 of the 130 pixels and leave 20 for the scroll bar.
    setColumnWidth(0, 80);
    setColumnWidth(1, 30);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    // Connected after setSourceModel, so the proxy's own handlers for these signals run first and
    // the sort works on updated rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &PKGroupTableView::onModelReset);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PKGroupTableView::onModelDataChanged);
}

void PKGroupTableView::appendRows(const QVector<PKUserInfo>& records) { m_model->addGroupMember(records); }

void PKGroupTableView::updateRow(const PKUserInfo& record) { m_model->updateUserPraise(record); }

// The first appendRows brings the first reset, and with it the proxy gets its sort column.
void PKGroupTableView::onModelReset() { m_proxy->sort(1, Qt::DescendingOrder); }

void PKGroupTableView::onModelDataChanged() { m_proxy->sort(1, Qt::DescendingOrder); }

}  // namespace Lyn
