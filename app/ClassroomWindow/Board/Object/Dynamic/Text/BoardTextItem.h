#pragma once

#include <QFont>
#include <QGraphicsTextItem>
#include <QSizeF>

namespace Lyn {

// The editable plain text of a text box: at most 250 bytes of UTF-8, pasted as plain text only,
// painted without the text item's own focus frame.
class BoardTextItem : public QGraphicsTextItem {
    Q_OBJECT

public:
    explicit BoardTextItem(QGraphicsItem* parent);

    void setColor(const QColor& color);
    QColor getColor() const { return defaultTextColor(); }
    void setFontSize(int size);
    int getFontSize() const { return m_font.pixelSize(); }
    // Never interpreted as markup.
    void setText(const QString& text);
    QString getText() const { return toPlainText(); }
    bool isEditing() const;
    void setEditing(bool editing);
    double getPadding() const;
    QSizeF getSize() const { return boundingRect().size(); }

    static constexpr int kMaximumBytes = 250;

signals:
    void canceled();
    void confirmed();
    void textChanged();

public slots:
    void onDocumentContentsChanged();

protected:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont m_font;
    bool m_trimming = false;
};

}  // namespace Lyn
