/*
 * Turns mouse events over the table into model actions and hover painting. A click goes through
 * OnItemClicked, where the guard timer, the operation switch and the model's IsItemClickable can
 * each stop it before the model acts. Mouse moves pick the cursor with the same clickable test,
 * and leaving the table clears the delegate's hover cell. Until SetModel has run, clicks do
 * nothing.
 */
#include "ClassroomWindow/UserList/UserListTable.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "ClassroomWindow/UserList/UserListItemDelegate.h"
#include "ClassroomWindow/UserList/UserListItemModel.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

UserListTable::UserListTable(QWidget* parent) : QTableView(parent) {
    timer_clicking_.setInterval(kClickGuardMs);
    setObjectName(QStringLiteral("UserListViewTable"));
    m_delegate = new UserListItemDelegate(this);
    m_delegate->SetTableModel(m_model);
    setItemDelegate(m_delegate);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTableView::clicked, this, &UserListTable::OnItemClicked);
    connect(m_delegate, &UserListItemDelegate::mouseLeaveIndex, this, &UserListTable::onMouseLeaveIndex);
}

void UserListTable::SetModel(UserListItemModel* model) {
    m_model = model;
    // The model goes in before the resize modes, because the nickname section must exist when its
    // own mode is set. The mode for the whole header comes first, or it would overwrite that
    // column's.
    setModel(model);
    m_delegate->SetTableModel(model);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(UserListItemModel::NickNameColumn, QHeaderView::ResizeToContents);
}

void UserListTable::SetOperationEnabled(bool on) {
    m_operationEnabled = on;
    setAttribute(Qt::WA_MouseTracking, on);
    viewport()->setMouseTracking(on);
}

void UserListTable::OnItemClicked(const QModelIndex& index) {
    RUV_LOG_INFO(QStringLiteral("timer_clicking_.isActive()=%1").arg(RuvDebugString(timer_clicking_.isActive())));
    if (timer_clicking_.isActive() || !m_operationEnabled || !m_model || !m_model->IsItemClickable(index)) return;
    // Started only for a click that gets through, so a refused click does not hold up the next.
    // Clicks at 0, 300 and 600 ms act on the first and third.
    timer_clicking_.start();
    m_model->OnItemClicked(index);
}

void UserListTable::onMouseLeaveIndex(const QModelIndex& index, const QModelIndex& old) {
    // Either index may be invalid (row -1), and then has no cell to repaint.
    for (const QModelIndex& cell : {index, old}) {
        if (cell.row() >= 0 && cell.column() >= 0 && model()) viewport()->update(visualRect(cell));
    }
}

void UserListTable::setCursorShape(Qt::CursorShape shape) {
    if (cursor().shape() != shape) setCursor(shape);
}

void UserListTable::mouseMoveEvent(QMouseEvent* event) {
    if (!m_operationEnabled) return;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        setCursorShape(Qt::ArrowCursor);
        m_delegate->setInvaildHoverIndex();
    } else if (m_model && m_model->IsItemClickable(index)) {
        setCursorShape(Qt::PointingHandCursor);
    } else {
        setCursorShape(Qt::ArrowCursor);
    }
    QTableView::mouseMoveEvent(event);
}

void UserListTable::leaveEvent(QEvent* event) {
    // Copied before the reset, which would lose the cell that still has to be repainted.
    const QModelIndex hover = m_delegate->hoverIndex();
    if (hover.isValid()) {
        m_delegate->setInvaildHoverIndex();
        viewport()->update(visualRect(hover));
    }
    QTableView::leaveEvent(event);
}

}  // namespace Lyn
