#pragma once

#include <QItemDelegate>

// Draws a cell's text only: in the model's colour and font, with a settable alignment and left
// margin, shortened with "..." when it does not fit.
class PTableItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit PTableItemDelegate(QObject* parent = nullptr);

    void setItemAligment(Qt::Alignment alignment) { m_alignment = alignment; }
    Qt::Alignment itemAligment() const { return m_alignment; }
    void setColumnLeftMargin(int margin) { m_leftMargin = margin; }
    int columnLeftMargin() const { return m_leftMargin; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text as the cell shows it in rect: the longest prefix that fits followed by "...", or the
    // whole text when it fits. Never less than "..." for an overlong text.
    static QString elideText(const QFontMetrics& metrics, const QRect& rect, Qt::Alignment alignment,
                             const QString& text);

private:
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_leftMargin = 0;
};
