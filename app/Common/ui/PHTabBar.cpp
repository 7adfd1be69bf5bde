/*
 * Shows a centred row of tabs and keeps the id of the chosen one. A click reaches setCurrentId()
 * through onItemClicked(), so clicks and calls from code take the same path: store the id, restyle
 * the tabs, emit sigCurrentChanged.
 */
#include "Common/ui/PHTabBar.h"

#include <QHBoxLayout>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/PHTabBarItemWidget.h"

namespace {
constexpr int kBarHeight = 36;   // the bar's maximum height
constexpr int kTabSpacing = 27;  // gap between two tabs
// With fewer tabs than this the bar is a plain title: no pointing hand, no chosen look.
constexpr int kMinTabsForChoice = 2;
}  // namespace

PHTabBar::PHTabBar(const QList<ItemData>& items) : QWidget(nullptr) {
    m_itemLayout = new QHBoxLayout();
    m_itemLayout->setSpacing(kTabSpacing);
    m_itemLayout->setContentsMargins(0, 0, 0, 0);
    m_itemLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addLayout(m_itemLayout, 0);
    layout->addStretch(1);
    // addItem() puts each tab into m_itemLayout, so the layout must exist by now.
    for (const ItemData& item : items) addItem(item);
    setMaximumHeight(kBarHeight);
    updateItemCursor();
}

void PHTabBar::addItem(const ItemData& data) {
    auto* item = new PHTabBarItemWidget(data, this);
    connect(item, &PHTabBarItemWidget::sigItemClicked, this, &PHTabBar::onItemClicked);
    m_itemLayout->addWidget(item);
    m_items.append(item);
    // Goes over all the tabs again, because the second tab also makes the first one a choice.
    updateItemCursor();
}

void PHTabBar::updateItemCursor() {
    const Qt::CursorShape shape = m_items.size() < kMinTabsForChoice ? Qt::ArrowCursor : Qt::PointingHandCursor;
    for (PHTabBarItemWidget* item : m_items) item->setCursor(shape);
}

void PHTabBar::setCurrentId(int id) {
    // Choosing the same id again emits nothing, which also stops a listener that sets the id back
    // from looping.
    if (id == m_currentId) return;
    RUV_LOG_INFO(QStringLiteral("m_currentId=%1,id=%2").arg(RuvDebugString(m_currentId), RuvDebugString(id)));
    m_currentId = id;
    // A lone tab keeps its plain look, yet the id is stored and the signal still goes out. An id
    // that no tab has deselects them all.
    if (m_items.size() >= kMinTabsForChoice) {
        for (PHTabBarItemWidget* item : m_items) item->setSelected(item->getId() == m_currentId);
    }
    emit sigCurrentChanged(id);
}

void PHTabBar::onItemClicked(int id) { setCurrentId(id); }
