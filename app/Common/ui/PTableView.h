#pragma once

#include <QTableView>

class PTableHHeaderView;
class PTableItemDelegate;

// A read-only list table (no grid, selection, editing or row header) with the filter header and the
// eliding cell delegate. In average-width mode the columns share the view's width evenly and are
// fitted again whenever the view is resized.
class PTableView : public QTableView {
    Q_OBJECT
public:
    // Narrower views are fitted as if they were this wide.
    static constexpr int kMinimumFitWidth = 10;

    explicit PTableView(QWidget* parent = nullptr);

    void setAdjuestedAvgWidth(bool on);
    void updateColumeWidth();
    void refreshSection(int section);
    void setItemAligment(Qt::Alignment alignment);
    void setItemColumnLeftMargin(int margin);
    void setHeaderAligment(Qt::Alignment alignment);
    void setHeaderColumnLeftMargin(int margin);

    PTableHHeaderView* tableHeader() const { return m_header; }
    PTableItemDelegate* itemDelegateOfTable() const { return m_delegate; }
    int fittedWidth() const { return m_fittedWidth; }

signals:
    void sigSectionClicked(int logicalIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PTableHHeaderView* m_header = nullptr;
    PTableItemDelegate* m_delegate = nullptr;
    bool m_averageWidth = false;
    bool m_fitting = false;
    int m_fittedWidth = -1;
};
