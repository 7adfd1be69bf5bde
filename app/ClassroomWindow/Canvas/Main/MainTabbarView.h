#pragma once

#include <QFrame>
#include <QHash>
#include <QList>

class QHBoxLayout;
class QPushButton;
class QTimer;

namespace Lyn {

class MainTabView;

// The canvas's courseware tab bar: one tab per open courseware, keyed by the courseware id, in the order
// they were opened, and an add button while operable and below ten tabs. It decides nothing about
// courseware: the canvas drives it and answers its signals. Away from the pointer it fades to 30 %.
class MainTabbarView : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 10;
    static constexpr int kFadeDelayMs = 1000;
    static constexpr int kFadeMs = 150;
    static constexpr double kFadedOpacity = 0.3;

    explicit MainTabbarView(QWidget* parent);
    ~MainTabbarView() override;

    void insertTab(short id, const QString& title, unsigned int flags);
    void removeTab(short id);
    void removeAllTabs();
    void closeTab(short id);
    void setCurrentTab(short id);
    short getCurrentTab() const { return m_current; }
    void setOperable(bool operable);
    bool operable() const { return m_operable; }
    bool isReachedTabMax() const { return m_tabs.size() >= kMaxTabs; }
    void lockOpacity();
    void unlockOpacity();
    void setOpacity(double opacity);

    // Tests shorten the fade delay and the tabs' width animation; the class uses the constants.
    void setFadeDelayMs(int ms);
    void setTabAnimationMs(int ms) { m_tabAnimationMs = ms; }

    // The filed tabs in their on-screen order, shrinking ones included.
    QList<short> tabIds() const;
    MainTabView* tabView(short id) const { return m_tabs.value(id); }
    QString tabTitle(short id) const;
    bool isOpacityLocked() const { return m_opacityLocked; }
    QPushButton* addButton() const { return m_addButton; }
    bool isFadeTimerActive() const;

signals:
    void added();
    void tabClosed(short id);
    void tabClicked(short id);
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void instertTabImpl(short id, const QString& title, unsigned int flags);
    MainTabView* createTabView(short id, const QString& title, unsigned int flags);
    void removeTabImpl(short id);
    void adjustWidth();
    void applyAddButtonRule();
    void startFadeTimer();

    short m_current = 0;
    bool m_operable = true;
    QHBoxLayout* m_tabArea;
    QPushButton* m_addButton;
    QHash<short, MainTabView*> m_tabs;
    QTimer* m_fadeTimer;
    bool m_opacityLocked = false;
    // Ids whose close animation runs; an id leaves it with its tab.
    QList<short> m_closing;
    int m_tabAnimationMs = -1;
};

}  // namespace Lyn
