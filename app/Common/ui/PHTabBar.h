#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class PHTabBarItemWidget;

// A centred row of text tabs; the chosen one is drawn in the accent colour with a bar under it. A bar
// with a single tab shows it as a plain title.
class PHTabBar : public QWidget {
    Q_OBJECT
public:
    struct ItemData {
        int id = 0;
        QString text;
    };

    explicit PHTabBar(const QList<ItemData>& items);

    void addItem(const ItemData& data);
    void updateItemCursor();
    void setCurrentId(int id);
    int currentId() const { return m_currentId; }
    const QList<PHTabBarItemWidget*>& items() const { return m_items; }

signals:
    void sigCurrentChanged(int id);

public slots:
    void onItemClicked(int id);

private:
    int m_currentId = -1;
    QHBoxLayout* m_itemLayout = nullptr;
    QList<PHTabBarItemWidget*> m_items;
};
