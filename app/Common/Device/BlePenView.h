#pragma once

#include <QFrame>
#include <QVector>

#include "Common/Device/BleItemData.h"

class QPushButton;
class QVBoxLayout;

namespace Lyn {

class BlePenItem;
class MovieLabel;

// The pen list pop-up: one row per pen found and a search button with its searching animation. Its
// owner drives the search state and the rows' states.
class BlePenView : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 127;
    static constexpr int kEmptyHeight = 91;
    static constexpr int kRowsThreshold = 46;
    static constexpr int kChromeHeight = 44;

    explicit BlePenView(QWidget* parent);

    void SetData(const QVector<BleItemData>& pens);
    void Clear();
    void AddItem(const BleItemData& pen);
    void UpdateItem(int index, const BleItemData& pen);
    void SetSearchState(bool searching);
    void ResizeByContents();

    const QVector<BlePenItem*>& items() const { return m_items; }
    QPushButton* searchButton() const { return m_searchBtn; }
    MovieLabel* searchingAnimation() const { return m_searching; }

signals:
    void signal_itemClick(int index);
    void signal_searchClick();

public slots:
    void OnItemClicked(Lyn::BlePenItem* item);

private:
    QVBoxLayout* m_rows = nullptr;
    QVector<BlePenItem*> m_items;
    MovieLabel* m_searching = nullptr;
    QPushButton* m_searchBtn = nullptr;
};

}  // namespace Lyn
