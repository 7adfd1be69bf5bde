/*
 * A clickable tab that reports the id from its ItemData and leaves the selected state to its
 * owner.
 */
#pragma once

#include "Common/ui/PClickedWidget.h"
#include "Common/ui/PHTabBar.h"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// One tab of PHTabBar: its title and the short bar under it.
class PHTabBarItemWidget : public PClickedWidget {
    Q_OBJECT
public:
    PHTabBarItemWidget(const PHTabBar::ItemData& data, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Hides the base class's getId(), which is not virtual: called through a PClickedWidget
    // pointer, getId() returns the base's id instead.
    int getId() const { return m_itemId; }
    void updateUI();

    QLabel* label() const { return m_label; }
    QWidget* underline() const { return m_line; }

signals:
    void sigItemClicked(int id);

public slots:
    void onCliked(int id, const QUuid& uuid);

private:
    void setupUi();

    QLabel* m_label = nullptr;
    QWidget* m_line = nullptr;
    bool m_selected = false;
    int m_itemId = 0;
    QString m_text;
};
