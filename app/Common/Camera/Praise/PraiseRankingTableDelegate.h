#pragma once

#include <QStyledItemDelegate>

class QAbstractProxyModel;

namespace Lyn {

// Paints the ranking's medal cell (column 0): gold, silver and bronze for the three highest counts.
// Every other cell is the base delegate's.
class PraiseRankingTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PraiseRankingTableDelegate(QAbstractProxyModel* proxy, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The medal picture of a rank (0 the highest count), empty for no medal.
    QString getImgPathByRole(int rank) const;

private:
    QAbstractProxyModel* m_proxy;  // not owned
};

}  // namespace Lyn
