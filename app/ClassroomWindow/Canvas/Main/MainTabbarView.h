#pragma once

#include <QFrame>
#include <QMap>

class QHBoxLayout;
class QPushButton;

namespace Lyn {

// The canvas's courseware tab bar: one tab per courseware, keyed by the courseware id, and an add button
// while operable. Tabs of the main board and the main courseware have no close button. For now the tabs
// are plain buttons without animations or fading; the bars issue completes the look.
class MainTabbarView : public QFrame {
    Q_OBJECT
public:
    explicit MainTabbarView(QWidget* parent);

    void insertTab(short id, const QString& title, unsigned int flags);
    void removeTab(short id);
    void closeTab(short id);
    void removeAllTabs();
    void setCurrentTab(short id);
    short getCurrentTab() const { return m_current; }
    void setOperable(bool operable);
    void lockOpacity();
    void unlockOpacity();

    QList<short> tabIds() const { return m_tabs.keys(); }
    QString tabTitle(short id) const;
    bool isOpacityLocked() const { return m_opacityLocked; }
    QPushButton* addButton() const { return m_addButton; }

signals:
    void added();
    void tabClosed(short id);
    void tabClicked(short id);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Tab {
        QWidget* widget = nullptr;
        QPushButton* title = nullptr;
    };
    void updateAddButton();

    QHBoxLayout* m_layout;
    QPushButton* m_addButton;
    QMap<short, Tab> m_tabs;
    short m_current = 0;
    bool m_operable = false;
    bool m_opacityLocked = false;
};

}  // namespace Lyn
