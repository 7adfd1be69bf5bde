#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
constexpr int kMaxTabsForAdd = 10;
}  // namespace

MainTabbarView::MainTabbarView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MainTabbarView"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(2);
    m_addButton = new QPushButton(QStringLiteral("+"), this);
    m_addButton->setObjectName(QStringLiteral("TabAddButton"));
    m_layout->addWidget(m_addButton);
    m_layout->addStretch(1);
    connect(m_addButton, &QPushButton::clicked, this, &MainTabbarView::added);
    updateAddButton();
}

void MainTabbarView::insertTab(short id, const QString& title, unsigned int flags) {
    if (m_tabs.contains(id)) {
        RUV_LOG_INFO(QStringLiteral("MainTabbarView::insertTab already contains id"));
        return;
    }
    Tab tab;
    tab.widget = new QWidget(this);
    auto* row = new QHBoxLayout(tab.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tab.title = new QPushButton(title, tab.widget);
    tab.title->setCheckable(true);
    tab.title->setObjectName(QStringLiteral("TabTitle"));
    row->addWidget(tab.title);
    connect(tab.title, &QPushButton::clicked, this, [this, id] {
        setCurrentTab(m_current);  // the click alone does not select: the canvas decides
        emit tabClicked(id);
    });
    if (flags != 1 && flags != 2) {
        auto* close = new QPushButton(QStringLiteral("x"), tab.widget);
        close->setObjectName(QStringLiteral("TabCloseButton"));
        row->addWidget(close);
        connect(close, &QPushButton::clicked, this, [this, id] { closeTab(id); });
    }
    m_layout->insertWidget(m_layout->indexOf(m_addButton), tab.widget);
    m_tabs.insert(id, tab);
    updateAddButton();
}

void MainTabbarView::removeTab(short id) {
    auto it = m_tabs.find(id);
    if (it == m_tabs.end()) return;
    delete it->widget;
    m_tabs.erase(it);
    if (m_current == id) m_current = 0;
    updateAddButton();
}

void MainTabbarView::closeTab(short id) {
    if (!m_tabs.contains(id)) return;
    emit tabClosed(id);
}

void MainTabbarView::removeAllTabs() {
    for (const Tab& tab : qAsConst(m_tabs)) delete tab.widget;
    m_tabs.clear();
    m_current = 0;
    updateAddButton();
}

void MainTabbarView::setCurrentTab(short id) {
    m_current = id;
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) it->title->setChecked(it.key() == id);
}

void MainTabbarView::setOperable(bool operable) {
    m_operable = operable;
    for (const Tab& tab : qAsConst(m_tabs)) tab.widget->setEnabled(operable);
    updateAddButton();
}

void MainTabbarView::lockOpacity() { m_opacityLocked = true; }

void MainTabbarView::unlockOpacity() { m_opacityLocked = false; }

QString MainTabbarView::tabTitle(short id) const {
    const auto it = m_tabs.constFind(id);
    return it == m_tabs.cend() ? QString() : it->title->text();
}

void MainTabbarView::mousePressEvent(QMouseEvent* event) {
    emit clicked();
    QFrame::mousePressEvent(event);
}

void MainTabbarView::updateAddButton() { m_addButton->setVisible(m_operable && m_tabs.size() < kMaxTabsForAdd); }

}  // namespace Lyn
