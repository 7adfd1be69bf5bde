/*
 * Switches a page stack with a tab bar: the in-room page is always there, and the course roster is
 * added once the local user is known to be an admin or teacher. A tab's id is also its page's
 * index in the stack, so tabs and pages must be added in the same order. Selecting the roster tab
 * also refreshes it.
 */
#include "ClassroomWindow/UserList/PUserListWidget.h"

#include "Base/Locale.h"
#include "ClassroomWindow/UserList/PClassUserListWidget.h"
#include "ClassroomWindow/UserList/PRoomUserListWidget.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ui/PHTabBar.h"
#include "ui_PUserListWidget.h"

PUserListWidget::PUserListWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::PUserListWidget) {
    m_ui->setupUi(this);
    connect(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_local_user_add, this,
            &PUserListWidget::onLocalUserAdded);
    const QList<PHTabBar::ItemData> items{{RoomTab, Lyn::Locale::Text("IDS_USER_LIST")}};
    m_roomPage = new PRoomUserListWidget(nullptr);
    m_ui->stackedWidget->addWidget(m_roomPage);
    m_tabBar = new PHTabBar(items);
    m_ui->vLayout->insertWidget(0, m_tabBar);
    m_ui->stackedWidget->setCurrentIndex(RoomTab);
    m_tabBar->setCurrentId(RoomTab);
    // Must come before initClassUserList(), which relies on this connection to turn its tab
    // selection into a roster request.
    connect(m_tabBar, &PHTabBar::sigCurrentChanged, this, &PUserListWidget::onCurrentChanged);
    initClassUserList();
}

PUserListWidget::~PUserListWidget() { delete m_ui; }

void PUserListWidget::SetOperationEnabled(bool enabled) { m_roomPage->SetOperationEnabled(enabled); }

void PUserListWidget::Clear() { m_roomPage->Clear(); }

// Runs from the constructor and again whenever a local user is added, because the role may not be
// known at first. An existing roster page ends the call early, so the tab is not added twice.
void PUserListWidget::initClassUserList() {
    RUV_LOG_INFO(QStringLiteral("m_classPage=%1").arg(RuvDebugString(m_classPage != nullptr)));
    if (m_classPage) return;
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    const bool allowed = bridge->IsSelfAdmin() || bridge->IsSelfTeacher();
    RUV_LOG_INFO(QStringLiteral("allowed=%1").arg(RuvDebugString(allowed)));
    if (!allowed) return;
    m_tabBar->addItem({ClassTab, Lyn::Locale::Text("IDS_STUDENT_LIST")});
    m_classPage = new PClassUserListWidget(nullptr);
    m_ui->stackedWidget->addWidget(m_classPage);
    // Through the roster tab and back: its selection sends the first roster request.
    m_tabBar->setCurrentId(ClassTab);
    m_tabBar->setCurrentId(RoomTab);
}

void PUserListWidget::onCurrentChanged(int id) {
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(RuvDebugString(id)));
    // An id without a page in the stack is ignored, leaving the current page on display.
    if (id < 0 || id >= m_ui->stackedWidget->count()) return;
    m_ui->stackedWidget->setCurrentIndex(id);
    if (id == ClassTab && m_classPage) m_classPage->doRefresh();
}

void PUserListWidget::onLocalUserAdded(const Parlo::UserInfo&) {
    RUV_LOG_FUNC();
    initClassUserList();
}
