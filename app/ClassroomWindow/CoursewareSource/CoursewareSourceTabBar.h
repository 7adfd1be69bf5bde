#pragma once

#include <QFrame>
#include <QList>
#include <QVector>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace Lyn {

class TabWidget;

// The row of source tabs of the extension-resource page, centred, 60 pixels apart. A click reports the
// tab's source address with the user parameters of that moment.
class CoursewareSourceTabBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 730;
    static constexpr int kHeight = 36;
    static constexpr int kSpacing = 60;

    explicit CoursewareSourceTabBar(QWidget* parent = nullptr);
    ~CoursewareSourceTabBar() override;

    void clearAll();
    void addItem(const CoursewareSourceInfo& source);
    const QList<TabWidget*>& tabs() const { return m_tabs; }
    QButtonGroup* buttonGroup() const { return m_group; }

signals:
    void tabClicked(const QString& url);

public slots:
    void updateTabs(const QVector<Lyn::CoursewareSourceInfo>& sources);
    void onTabClicked(QAbstractButton* btn);

private:
    QHBoxLayout* m_layout;
    QButtonGroup* m_group;
    QList<TabWidget*> m_tabs;
};

}  // namespace Lyn
