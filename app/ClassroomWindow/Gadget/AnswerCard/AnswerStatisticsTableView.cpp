/*
 * Shows the answer rows through a sort proxy in a read-only grid of fixed size. The constructor
 * wires model, proxy and view, sets the columns and fills the first rows; updateData then passes
 * later statuses to the model. The group column's visibility follows PCourseManager and is decided
 * again whenever a local user is added.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableView.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsTableModel.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

AnswerStatisticsTableView::AnswerStatisticsTableView(int index, const AnswerCardGadgetStatus& status, QWidget* parent)
    : QTableView(parent) {
    setObjectName(QStringLiteral("AnswerStatisticsTableView"));
    setFixedSize(466, 315);
    m_proxy = new QSortFilterProxyModel(this);
    m_model = new AnswerStatisticsTableModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(AnswerStatisticsTableModel::kSortRole);
    // Must come before the column set-up: the header has no sections to size or hide until a model
    // is attached.
    setModel(m_proxy);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(45);
    horizontalHeader()->setFixedHeight(27);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int column = 0; column < 3; ++column) horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    // The last column takes what the fixed ones leave: 116 + 116 + 130 = 362 of the 466 pixels, or
    // 246 with the group column hidden.
    horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    setColumnWidth(0, 116);
    setColumnWidth(1, 116);
    setColumnWidth(2, 130);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_model->update(index, status);
    applyGroupColumn();
    connect(ZoneFrameWrapper::GetInstance(), &ZoneFrameWrapper::signal_on_local_user_add, this,
            &AnswerStatisticsTableView::OnLocalUserAdded);
}

void AnswerStatisticsTableView::updateData(int index, const AnswerCardGadgetStatus& status) {
    m_model->update(index, status);
}

// Hides the column in the view alone; the model keeps four columns, so the other column numbers do
// not shift.
void AnswerStatisticsTableView::applyGroupColumn() { setColumnHidden(0, !PCourseManager::getInstance()->isGroup()); }

void AnswerStatisticsTableView::OnLocalUserAdded(const Parlo::UserInfo&) { applyGroupColumn(); }

}  // namespace Lyn
