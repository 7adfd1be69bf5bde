#pragma once

#include <QTableView>
#include <QVector>

#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"

namespace Lyn {

class PKGroupTableModel;
class PKGroupTableSortFilter;

// The small dark table a team button opens: the team's members in the room with their praises.
class PKGroupTableView : public QTableView {
    Q_OBJECT
public:
    explicit PKGroupTableView(QWidget* parent);

    void appendRows(const QVector<Lyn::PKUserInfo>& records);
    void updateRow(const Lyn::PKUserInfo& record);
    PKGroupTableModel* sourceModel() const { return m_model; }
    PKGroupTableSortFilter* proxy() const { return m_proxy; }

public slots:
    void onModelReset();
    void onModelDataChanged();

private:
    PKGroupTableModel* m_model = nullptr;
    PKGroupTableSortFilter* m_proxy = nullptr;
};

}  // namespace Lyn
