#pragma once

#include <QList>
#include <QVector>
#include <QWidget>

#include <memory>

#include "Http/Supervision/DeptInfo.h"

class PColumnModel;
class PColumnView;
class PColumnsNoteItemDelegate;

namespace Ui {
class PSelectDepartmentWidget;
}

// The department pop-up of the supervision filter bar: the organisation's flat department list as a tree
// in a column view, the root department in the first column and each chosen department's sub-departments
// in the next. It reports the chosen department and lists its id with every id below it.
//
// The list comes from the service, so the tree is built defensively: a repeated dept_id keeps its first
// entry, a link that would close a cycle or hang the shown root below another department is refused, and
// branches deeper than kMaxDepth are cut, each with a log line; the model and the id walk then always
// end. GUI thread only.
class PSelectDepartmentWidget : public QWidget {
    Q_OBJECT

public:
    // Levels below the root kept at most; no real organisation comes near it.
    static constexpr int kMaxDepth = 64;
    static constexpr int kColumnWidth = 180;
    static constexpr int kViewMaxHeight = 140;

    explicit PSelectDepartmentWidget(const QVector<Lyn::DeptInfo>& depts, QWidget* parent = nullptr);
    ~PSelectDepartmentWidget() override;

    // The current department (parent_id -1); dept_id -1 and no name without a tree.
    Lyn::DeptInfo getCurrentInfo() const;
    // The current department's id, then the ids of every department below it, depth first in list order.
    QList<int> getSelectedIds() const;
    // The tree over depts, or null when no department is a root (parent_id 0 or 1). The caller owns it.
    static PColumnModel* createModel(const QVector<Lyn::DeptInfo>& depts);

    PColumnView* columnView() const { return m_view; }
    PColumnModel* model() const { return m_model; }

signals:
    void sigDeptSelected(Lyn::DeptInfo info);

public slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void onColumnChanged(int level);
    void onColumnViewItemDoubleClicked(const QModelIndex& index);
    void onIndexClicked(const QModelIndex& index);

private:
    std::unique_ptr<Ui::PSelectDepartmentWidget> m_ui;
    PColumnView* m_view = nullptr;
    PColumnsNoteItemDelegate* m_delegate = nullptr;
    PColumnModel* m_model = nullptr;
};
