#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

namespace Lyn {

// Places its items left to right in their preferred sizes and starts a new line when the next item
// would pass the right edge, like words in a paragraph. Every item carries a widget.
class FlowLayout : public QLayout {
public:
    // Negative spacings leave the spacing to the style; a negative margin leaves the margins to it.
    explicit FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    // The height for the parent widget's current width; the argument is not used.
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QLayoutItem* takeAt(int index) override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;
    // The one value of the four effective contents margins, -1 when they differ.
    int commonMargin() const;

    QList<QLayoutItem*> m_items;
    int m_hSpace;
    int m_vSpace;
};

}  // namespace Lyn
