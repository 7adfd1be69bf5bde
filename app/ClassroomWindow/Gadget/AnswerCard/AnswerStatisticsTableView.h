/*
 * Declares a table view that owns its model and proxy and takes new answers through updateData.
 */
#pragma once

#include <QTableView>

#include "Http/Gadget/AnswerCardGadgetStatus.h"

class QSortFilterProxyModel;

namespace Parlo {
struct UserInfo;
}

namespace Lyn {

class AnswerStatisticsTableModel;

// The students' answers to one question: group, nick name, time and answer.
class AnswerStatisticsTableView : public QTableView {
    Q_OBJECT
public:
    AnswerStatisticsTableView(int index, const AnswerCardGadgetStatus& status, QWidget* parent = nullptr);

    void updateData(int index, const AnswerCardGadgetStatus& status);
    // This is the source model; the view itself runs on m_proxy, so an index from the view needs
    // mapToSource before it is used here.
    AnswerStatisticsTableModel* tableModel() const { return m_model; }

public slots:
    void OnLocalUserAdded(const Parlo::UserInfo& info);

private:
    void applyGroupColumn();

    QSortFilterProxyModel* m_proxy = nullptr;
    AnswerStatisticsTableModel* m_model = nullptr;
};

}  // namespace Lyn
