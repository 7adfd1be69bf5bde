#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QTime>
#include <QVector>

#include "Http/Gadget/AnswerCardGadgetStatus.h"

namespace Lyn {

// One row per student who answered the question, in the order their answers became known; a row keeps
// what it showed when first seen.
class AnswerStatisticsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole + 1;
    static constexpr int kColumns = 4;

    struct StatisticsData {
        quint32 uid = 0;
        QString group_name;
        QString nick_name;
        QTime answer_time;
        QString answer;
    };

    explicit AnswerStatisticsTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void update(int index, const AnswerCardGadgetStatus& status);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QVector<StatisticsData>& rows() const { return m_rows; }

private:
    QSet<quint32> m_seen;
    QVector<StatisticsData> m_rows;
};

}  // namespace Lyn
