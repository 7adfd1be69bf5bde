#pragma once

#include <QTableView>
#include "Common/Camera/DelayTimer.h"

namespace Lyn {

class UserListItemDelegate;
class UserListItemModel;

// The in-room user table's view: forwards a click to the model only while operations are enabled, the
// cell is clickable and no action ran in the last 500 ms; keeps the cursor and the delegate's hover
// cell in step with the mouse.
class UserListTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int kClickGuardMs = 500;
    static constexpr int kRowHeight = 42;

    explicit UserListTable(QWidget* parent = nullptr);

    void SetModel(UserListItemModel* model);
    void SetOperationEnabled(bool on);
    bool operationEnabled() const { return m_operationEnabled; }
    UserListItemDelegate* delegate() const { return m_delegate; }
    // The guard's timer; tests put it on their own clock.
    DelayTimer& clickGuard() { return timer_clicking_; }

public slots:
    void OnItemClicked(const QModelIndex& index);
    void onMouseLeaveIndex(const QModelIndex& index, const QModelIndex& old);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setCursorShape(Qt::CursorShape shape);

    bool m_operationEnabled = false;
    DelayTimer timer_clicking_;
    UserListItemModel* m_model = nullptr;
    UserListItemDelegate* m_delegate = nullptr;
};

}  // namespace Lyn
