#pragma once

#include <QColumnView>

// A column view whose columns share one fixed width, at most three of them visible at a time. The view
// is exactly as wide as the columns the current choice needs and moves the model's current flag along
// with its current index.
class PColumnView : public QColumnView {
    Q_OBJECT
public:
    // Columns shown side by side at most; deeper choices scroll.
    static constexpr int kMaxVisibleColumns = 3;
    static constexpr int kDefaultColumnWidth = 120;

    explicit PColumnView(QWidget* parent = nullptr);

    void setColumnViewDefaultWidth(int width);
    int columnViewDefaultWidth() const { return m_columnWidth; }
    int level() const { return m_level; }
    void updateWidth();
    // 1 for the root, 2 for its children, ...; 1 without a model.
    int getIndexLevel(const QModelIndex& index) const;
    // Chooses index as a click would, opening the columns of its ancestors on the way.
    void doUpdateIndex(const QModelIndex& index);

    QSize sizeHint() const override;

signals:
    void sigColumnChanged(int level);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QAbstractItemView* createColumn(const QModelIndex& rootIndex) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int m_level = 1;
    int m_columnWidth = kDefaultColumnWidth;
};
