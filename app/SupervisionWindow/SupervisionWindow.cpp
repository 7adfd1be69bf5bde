#include "SupervisionWindow/SupervisionWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CommonTitleBar.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/PSupervisionFilterToolbar.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListView.h"
#include "SupervisionWindow/SupervisionPageSelector.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"
#include "SupervisionWindow/SupervisionWindowHooks.h"

namespace Lyn {

namespace {

SupervisionWindow* g_supervisionWindow = nullptr;

constexpr int kToastMs = 3000;
constexpr int kTitleButtonSide = 20;
constexpr int kTitleButtonTop = 9;
// The filter band and the page selector sit this far below the window's top.
constexpr int kBandTop = 48;
// The page selector's right edge lies this far left of the list's last cell.
constexpr int kSelectorInset = 13;
constexpr int kEmptyShift = 5;
const QSize kEmptyIconSize(74, 22);
constexpr int kLoadingSide = 90;

}  // namespace

SupervisionWindow::SupervisionWindow(QWidget* parent) : ShadowDlg(parent) {
    m_courseManager = new SupervisionCourseManager(this);
    m_peekerService = new SupervisionPeekerService(m_courseManager, this);
    m_httpHelper = new SupervisionHttpHelper(this);
    m_launcher = new ClassroomLauncher(this);
    m_initialLoading = true;
    SupervisionScalingSupport::caculatePageSize();
    initUI();
    createConnections();
    m_httpHelper->fetchOrgConf(-1);
    m_httpHelper->fetchMonitorHost();
}

SupervisionWindow::~SupervisionWindow() {
    if (g_supervisionWindow == this) g_supervisionWindow = nullptr;
}

void SupervisionWindow::showSupervisionWindow() {
    if (!g_supervisionWindow) g_supervisionWindow = new SupervisionWindow(nullptr);
    g_supervisionWindow->showNormal();
    g_supervisionWindow->raise();
    g_supervisionWindow->activateWindow();
}

void SupervisionWindow::closeSupervisionWindow() {
    if (!g_supervisionWindow) return;
    SupervisionWindow* window = g_supervisionWindow;
    g_supervisionWindow = nullptr;
    window->close();
}

SupervisionWindow* SupervisionWindow::currentSupervisionWindow() { return g_supervisionWindow; }

bool SupervisionWindow::supervisionWindowExist() { return g_supervisionWindow != nullptr; }

void SupervisionWindow::initUI() {
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));
    setWindowTitle(Locale::Text("IDS_COURSE_SUPERVISION"));
    setAttribute(Qt::WA_DeleteOnClose);

    SetDisplayBtns(CloseBtn | MinimizeBtn);
    SetBtnSize(CloseBtn, QSize(kTitleButtonSide, kTitleButtonSide));
    SetBtnSize(MinimizeBtn, QSize(kTitleButtonSide, kTitleButtonSide));
    SetTopPadding(kTitleButtonTop);

    QFrame* content = contentFrame();
    content->setObjectName(QStringLiteral("SupervisionWindow"));
    content->setFixedSize(SupervisionScalingSupport::windowSize());
    SetTitleBarHeight(windowTitleBarHeight());

    auto* titleBar = new CommonTitleBar(content);
    titleBar->setObjectName(QStringLiteral("SupervisionWindowTitleBar"));
    titleBar->SetTitleObjectName(QStringLiteral("SupervisionWindowTitle"));
    titleBar->SetTitle(Locale::Text("IDS_COURSE_SUPERVISION"));
    titleBar->setFixedHeight(windowTitleBarHeight());

    m_listView = new SupervisionListView(m_courseManager, m_peekerService, content);
    m_pageSelector = new SupervisionPageSelector(m_courseManager, content);
    m_filterToolbar = new PSupervisionFilterToolbar(this);
    connect(m_filterToolbar, &PSupervisionFilterToolbar::sigFilterDataChanged, this,
            &SupervisionWindow::onFilterDataChanged);
    connect(m_filterToolbar, &PSupervisionFilterToolbar::sigOrgChanged, this, &SupervisionWindow::onOrgChanged);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar);
    column->addSpacing(windowTopSpacing());
    column->addSpacing(SupervisionScalingSupport::listViewPaddingTop());
    column->addWidget(m_listView);
    adjustSize();
}

void SupervisionWindow::createConnections() {
    connect(m_courseManager, &SupervisionPageManager::fetchCourseFailed, this, &SupervisionWindow::showNetErrorAndClose);
    connect(m_courseManager, &SupervisionPageManager::pageMateUpdated, this, &SupervisionWindow::onPageMateChanged);
    connect(m_courseManager, &SupervisionPageManager::pageCountIncreased, this, [this](int) {
        if (m_emptyWidget) m_emptyWidget->hide();
        m_pageSelector->show();
    });
    connect(m_httpHelper, &SupervisionHttpHelper::sigOrgConfFinished, this, &SupervisionWindow::onOrgConfFinished);
    connect(m_httpHelper, &SupervisionHttpHelper::fetchMonitorHostReply, this,
            &SupervisionWindow::onFetchServiceHostFinished);
    connect(m_httpHelper, &SupervisionHttpHelper::fetchMonitorHostNetError, this,
            &SupervisionWindow::showNetErrorAndClose);
    // The manager's page steps are named the other way round: gotoNextPage shows the page before.
    connect(m_pageSelector, &SupervisionPageSelector::previousPage, m_courseManager,
            &SupervisionCourseManager::gotoNextPage);
    connect(m_pageSelector, &SupervisionPageSelector::nextPage, m_courseManager, &SupervisionCourseManager::gotoPrevPage);
    connect(m_launcher, &ClassroomLauncher::fetchCourseInfoNetError, this, [this] {
        ToastWidget::Display(this, Locale::Text("IDS_FETCH_COURSE_INFO_NET_ERROR"), kToastMs);
        hideWaitEnterRoomMask();
    });
    connect(m_launcher, &ClassroomLauncher::enterRoomRejected, this, &SupervisionWindow::onEnterRoomFailed);
    // Also the launches that end without any message (a refused entry, the class window shown instead).
    connect(m_launcher, &ClassroomLauncher::launchEndedWithoutEntry, this, &SupervisionWindow::hideWaitEnterRoomMask);
    connect(m_listView, &SupervisionListView::courseSelected, this, &SupervisionWindow::onCourseSelected);
    if (SupervisionWindowHooks::connectCurrentClassroomWindowChanged) {
        SupervisionWindowHooks::connectCurrentClassroomWindowChanged(this, [this] { hideWaitEnterRoomMask(); });
    }
}

void SupervisionWindow::onFilterDataChanged(const SupervisionFilteredData::Data& data) {
    m_courseManager->setFilterData(data);
}

void SupervisionWindow::onOrgChanged(int orgId) {
    RUV_LOG_INFO(QStringLiteral("orgId=%1").arg(orgId));
    m_httpHelper->fetchOrgConf(orgId);
    m_courseManager->startFetchData(orgId);
}

void SupervisionWindow::showNetErrorAndClose() {
    if (m_netErrorShown) return;
    m_netErrorShown = true;
    RUV_LOG_WARNING(QStringLiteral("supervision net error, closing"));
    QPointer<SupervisionWindow> self(this);
    CustomMsgBox::InformationWithShow(this, Locale::Text("IDS_TIP"), Locale::Text("IDS_NET_ERROR"), [self] {
        if (!self) return;
        if (g_supervisionWindow == self) g_supervisionWindow = nullptr;
        self->close();
    });
}

void SupervisionWindow::onPageMateChanged(int currentPage, int totalPage,
                                          const QList<SupervisionCourseInfo>& courses) {
    RUV_LOG_INFO(QStringLiteral("currentPage=%1,totalPage=%2,courses.size()=%3")
                     .arg(currentPage)
                     .arg(totalPage)
                     .arg(courses.size()));
    if (m_initialLoading) hideInitLoadingState();
    if (courses.isEmpty()) {
        showEmptyStateWidget();
    } else {
        hideEmptyStateWidget();
    }
}

void SupervisionWindow::onOrgConfFinished(const GetOrgConfReponse& resp, bool ok) {
    if (!ok) {
        ToastWidget::Display(this, Locale::Text("IDS_FETCH_SUBJECT_NET_ERROR"), kToastMs);
        // The last organisation's departments, categories and levels would filter the chosen one's courses.
        m_filterToolbar->clearConf();
        return;
    }
    m_filterToolbar->init(resp);
}

void SupervisionWindow::onFetchServiceHostFinished(const QString& address) {
    m_peekerService->initHostInfo(address);
    m_courseManager->startFetchData(-1);
}

void SupervisionWindow::onEnterRoomFailed(const QString& message) {
    ToastWidget::Display(this, message, kToastMs);
    hideWaitEnterRoomMask();
}

void SupervisionWindow::onCourseSelected(const QString& courseId) {
    if (ClassroomLauncher::currentClassroomIsOwn()) {
        ToastWidget::Display(this, Locale::Text("IDS_LEAVE_CLASS_TIP"), kToastMs);
        return;
    }
    const ClassroomLauncher::LaunchResult result = m_launcher->launch(courseId);
    RUV_LOG_INFO(QStringLiteral("courseId=%1,result=%2").arg(courseId).arg(static_cast<int>(result)));
    switch (result) {
    case ClassroomLauncher::AlreadyOpen:
        if (QWidget* classroom = HttpUiHooks::currentClassroom()) {
            classroom->showNormal();
            classroom->activateWindow();
        }
        break;
    case ClassroomLauncher::Started:
        showWaitEnterRoomMask();
        break;
    default:
        break;
    }
}

void SupervisionWindow::showEmptyStateWidget() {
    if (!m_emptyWidget) {
        m_emptyWidget = new QFrame(this);
        m_emptyWidget->setObjectName(QStringLiteral("SupervisionWindowEmptyWidget"));
        m_emptyWidget->setFixedSize(m_listView->size());
        auto* icon = new QLabel(m_emptyWidget);
        icon->setObjectName(QStringLiteral("SupervisionWindowEmptyWidget_icon"));
        icon->setFixedSize(kEmptyIconSize);
        icon->setScaledContents(true);
        auto* column = new QVBoxLayout(m_emptyWidget);
        column->addWidget(icon, 0, Qt::AlignCenter);
    }
    m_emptyWidget->move(m_listView->mapTo(this, QPoint(0, 0)) + QPoint(kEmptyShift, 0));
    m_emptyWidget->show();
    m_emptyWidget->raise();
    if (m_waitMask && m_waitMask->isVisible()) m_waitMask->raise();
    m_pageSelector->hide();
}

void SupervisionWindow::hideEmptyStateWidget() {
    if (m_emptyWidget) m_emptyWidget->hide();
    m_pageSelector->show();
}

void SupervisionWindow::showWaitEnterRoomMask() {
    // The mask leaves the title strip free: its close and minimise buttons (and the drag) stay usable
    // whatever the wait.
    const int top = TitleBarHeight();
    if (!m_waitMask) {
        m_waitMask = new QFrame(this);
        m_waitMask->setObjectName(QStringLiteral("SupervisionWindowMask"));
        m_waitMask->resize(width(), height() - top);
        auto* loading = new QLabel(m_waitMask);
        loading->setFixedSize(kLoadingSide, kLoadingSide);
        loading->setAlignment(Qt::AlignCenter);
        // Centred in the window, as before the strip was left free.
        loading->move((width() - kLoadingSide) / 2, (height() - kLoadingSide) / 2 - top);
        auto* movie = new QMovie(QStringLiteral(":/Image/Content/schedule/loading.gif"), QByteArray(), loading);
        movie->setScaledSize(loading->size());
        loading->setMovie(movie);
        movie->start();
    }
    m_waitMask->move(0, top);
    m_waitMask->show();
    m_waitMask->raise();
}

void SupervisionWindow::hideWaitEnterRoomMask() {
    if (m_waitMask) m_waitMask->hide();
}

void SupervisionWindow::showInitLoadingState() {
    showWaitEnterRoomMask();
    m_pageSelector->hide();
}

void SupervisionWindow::hideInitLoadingState() {
    hideWaitEnterRoomMask();
    m_pageSelector->hide();
    m_initialLoading = false;
}

void SupervisionWindow::moveSubWidget() {
    m_filterToolbar->move(SupervisionScalingSupport::listViewPaddingLeft() + shadowWidth(), kBandTop);
    m_filterToolbar->raise();
    m_pageSelector->move(width() - 1 - SupervisionScalingSupport::kCellWidth - shadowWidth() + kSelectorInset,
                         kBandTop);
}

void SupervisionWindow::showEvent(QShowEvent* event) {
    if (m_initialLoading) showInitLoadingState();
    moveSubWidget();
    if (m_initialLoading) move(SupervisionScalingSupport::centerToScreen());
    ShadowDlg::showEvent(event);
}

void SupervisionWindow::closeEvent(QCloseEvent* event) {
    // The peek client's threads write into the service and the list: it goes first.
    m_peekerService->destroyService();
    ShadowDlg::closeEvent(event);
}

}  // namespace Lyn
