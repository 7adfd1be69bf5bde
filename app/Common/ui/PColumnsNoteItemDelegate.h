#pragma once

#include <QAbstractItemDelegate>
#include <QRect>

// Paints a column picker entry as a rounded pill with its text and, for an entry with children, an
// arrow. The chosen entry shows through the model's colours, not through the view's selection.
class PColumnsNoteItemDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int kEntryWidth = 80;
    static constexpr int kEntryHeight = 30;
    static constexpr int kArrowSide = 14;

    explicit PColumnsNoteItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the parts of an entry go inside the entry's rectangle.
    static QRect backgroundRect(const QRect& entry);
    static QRect textRect(const QRect& entry);
    static QRect arrowRect(const QRect& entry);
};
