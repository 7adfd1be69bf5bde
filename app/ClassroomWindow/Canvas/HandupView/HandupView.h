#pragma once

#include <QFrame>
#include <QList>
#include <QMap>

#include "parlo/UserInfo.h"

class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace Lyn {

class HandupItem;
class HandupItemAnimationsSequence;

// The teacher's list of raised hands over the classroom canvas: one row per student, newest at the
// bottom. Rows fade in, stay and fold away one animation at a time; while the pointer is on the panel
// they stay, and a second after it left the whole list goes. The panel closes when its last row is
// gone. GUI thread only.
class HandupView : public QFrame {
    Q_OBJECT
public:
    static constexpr int kClearMs = 1000;
    static constexpr int kItemSpacing = 6;
    static int expandedViewHeight();
    static int collapsedViewHeight();

    explicit HandupView(QWidget* parent = nullptr);
    ~HandupView() override;

    void onUserHandup(const Parlo::UserInfo& info);
    void AddItem(const Parlo::UserInfo& info);

    HandupItemAnimationsSequence* sequence() const { return m_sequence; }
    HandupItem* item(uint uid) const { return m_items.value(uid); }
    QList<HandupItem*> items() const { return m_items.values(); }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QPushButton* dropDownButton() const { return m_dropDownBtn; }
    QPushButton* scrollUpButton() const { return m_scrollUpBtn; }
    QPushButton* scrollDownButton() const { return m_scrollDownBtn; }
    bool isClearPending() const;
    // The dismissal delay after the pointer left and the rows' display time; tests shorten them.
    void setClearMs(int ms);
    void setItemDisplayMs(int ms);

public slots:
    void OnUserStageStateChange(uint uid, bool set);
    void OnUserMicStateChange(uint uid, bool set);
    void onItemApplyAnimation(Lyn::HandupItem* item);
    void clearAll();
    void OnScrollBarValueChanged(int value);
    void OnScrollBarRangeChanged(int min, int max);
    void onScrollUpBtnClicked();
    void onScrollDownBtnClicked();
    void resizeOnDropDownBtnClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createHandupItem(const Parlo::UserInfo& info);
    void onItemDestroyed(uint uid, HandupItem* item);
    void ResizeOnItemAdded();
    void adjustDropDownBtnState();
    void setScrollBtnState();

    QMap<uint, HandupItem*> m_items;
    QVBoxLayout* m_listLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QPushButton* m_scrollUpBtn = nullptr;
    QPushButton* m_scrollDownBtn = nullptr;
    QPushButton* m_dropDownBtn = nullptr;
    QTimer* m_clearTimer = nullptr;
    HandupItemAnimationsSequence* m_sequence = nullptr;
    int m_itemDisplayMs = -1;
};

}  // namespace Lyn
