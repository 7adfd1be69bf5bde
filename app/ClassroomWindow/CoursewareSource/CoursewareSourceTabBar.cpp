/*
 * Shows one checkable tab per courseware source and reports the address of the chosen one.
 * updateTabs rebuilds the whole row, selects the first tab and announces it; later clicks arrive
 * through the button group. The layout, the group and m_tabs hold the same tabs and must be
 * changed together.
 */
#include "ClassroomWindow/CoursewareSource/CoursewareSourceTabBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>

#include "ClassroomWindow/CoursewareSource/TabWidget.h"

namespace Lyn {

CoursewareSourceTabBar::CoursewareSourceTabBar(QWidget* parent)
    : QFrame(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("CoursewareSourceTabBar"));
    setFixedSize(kWidth, kHeight);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_group->setExclusive(true);
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CoursewareSourceTabBar::onTabClicked);
}

CoursewareSourceTabBar::~CoursewareSourceTabBar() = default;

void CoursewareSourceTabBar::updateTabs(const QVector<CoursewareSourceInfo>& sources) {
    clearAll();
    m_layout->addStretch();
    // addItem inserts before the last stretch, so the tabs stay centred between the two and in
    // source order: the first goes to index 1, the second to index 2.
    m_layout->addStretch();
    for (const CoursewareSourceInfo& source : sources) addItem(source);
    if (m_tabs.isEmpty()) return;
    m_tabs.first()->setChecked(true);
    // Checking a tab from code does not raise buttonClicked, so the first choice is announced
    // here.
    emit tabClicked(m_tabs.first()->url());
}

void CoursewareSourceTabBar::clearAll() {
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the group now, so a click before the deferred deletion cannot report it.
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) m_group->removeButton(button);
            // The widget lives on until the event loop deletes it and would otherwise stay visible
            // meanwhile.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which the caller must delete; the widget is separate.
        delete item;
    }
    m_tabs.clear();
}

void CoursewareSourceTabBar::addItem(const CoursewareSourceInfo& source) {
    auto* tab = new TabWidget(source, this);
    m_tabs.append(tab);
    m_group->addButton(tab);
    m_layout->insertWidget(m_layout->count() - 1, tab);
}

void CoursewareSourceTabBar::onTabClicked(QAbstractButton* btn) {
    auto* tab = qobject_cast<TabWidget*>(btn);
    // Clicking the tab that is already checked passes this test, so its address is reported again.
    if (!tab || !tab->isChecked()) return;
    emit tabClicked(tab->url());
}

}  // namespace Lyn
