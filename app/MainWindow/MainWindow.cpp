/*
 * Runs the program's main window: it builds the navigation and content, starts the session helpers
 * and turns their signals into toasts, dialogs or a logout. Logout triggers meet in logout(),
 * which stores the reason and closes the window; closeEvent then decides whether the close goes
 * through and opens the login window. Rooms are entered through the launcher, and a rejected name
 * leads to the nick-name dialog and from there back to EnterRoom. The constructor's order matters,
 * since the connections need the widgets that initUI creates.
 */
#include "MainWindow/MainWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QTimer>

#include "Base/Locale.h"
#include "Base/ui/CustomMsgBox.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "ClassroomWindow/Launcher/LauncherHooks.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/TimeCalibrator.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/CustomInputDlg.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Global/NetStatusListener.h"
#include "Http/Login/ReloginHttpHelper.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "MainWindow/AboutDlg.h"
#include "MainWindow/ContentWidget.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTransStateMsgBox.h"
#include "MainWindow/MainWindowScalingSupport.h"
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"
#include "MainWindow/Schedule/Cache/MainCoursewareCacheManager.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/CourseMateWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Nav/NavWidget.h"
#include "MainWindow/TokenKeeper/TokenKeeper.h"
#include "MainWindow/UserSetting/NickNameValidator.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginManager.h"
#include "WebSocket/GlobalWebSocketManager.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

namespace {

// Set by the constructor and cleared by the destructor, so GetMainWindow() is null while no main
// window exists.
MainWindow* g_mainWindow = nullptr;

const char* const kLoadingMovie = ":/Image/Content/schedule/loading.gif";

// The classroom window is open (a class or a replay, entered or not).
bool classroomOpen() { return HttpUiHooks::currentClassroom() != nullptr; }

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : ShadowDlg(parent),
      m_netStatus(new NetStatusListener(std::function<void()>(), this)),
      m_relogin(new ReloginHttpHelper(this)),
      m_launcher(new ClassroomLauncher(this)) {
    // Conversion failures of the user's cloud files open their box wherever the file lies.
    auto* notifier = new FileSystemNotifier(this);
    // The slot itself filters by status, so updates other than a failed conversion pass through
    // here without effect.
    connect(notifier, &FileSystemNotifier::fileStatusUpdated, this, [this](const FileStatusInfo& info) {
        slotFileTransFailed(info.filepath, info.trans_status, info.trans_result_code, info.trans_result_msg);
    });
    g_mainWindow = this;
    // The server-error handler's fatal codes log out through this window; the launcher's name check is
    // the nick-name rule.
    HttpUiHooks::mainWindowDoLogout = [](QWidget* window, const QString& reason) {
        // The cast gives null for a null pointer or a window of another class; false then tells
        // the caller that no logout was started.
        auto* mainWindow = qobject_cast<MainWindow*>(window);
        if (!mainWindow) return false;
        mainWindow->doLogout(reason);
        return true;
    };
    LauncherHooks::validateName = &NickNameValidator::validateName;
    // A courseware package refused for lack of space while no window of the program is in front is told here.
    HttpUiHooks::mainWindowGetMainWindow = []() -> QWidget* { return GetMainWindow(); };
    // Goes before initUI, which asks the same helper for the window's size.
    MainWindowScalingSupport::setScalingEnabled(GlobalConfig::GetInstance().IsHighDpiScalingEnabled());
    initUI();
    m_launcher->setNameCheckingEnabled();
    // Needs m_nav and m_content, so it follows initUI.
    createConnections();
    createTokenKeeper();
    CourseMateWidget::CreateInstance(this);
    HttpErrorHandler::registerHandlerWindow(this);
    createWebSocketConnect();
    TimeCalibrator::getInstance()->calibrate();
    MainCoursewareCacheManager::create();
    GlobalFileSystemModel::getInstance()->cdRootPath();
    RUV_LOG_INFO(QStringLiteral("main window") + QStringLiteral(":") +
                 QStringLiteral("uid=%1").arg(RuvDebugString(PLoginManager::getInstance()->getInfo().uid)));
}

MainWindow::~MainWindow() {
    // Another main window may have registered itself before this one is deleted; its pointer must
    // stay.
    if (g_mainWindow == this) g_mainWindow = nullptr;
    GlobalWebSocketManager::getInstance()->destroy();
    m_tokenKeeper->stop();
    HttpErrorHandler::unregister(this);
    CourseMateWidget::DestroyInstance();
    MainCoursewareCacheManager::destroy();
}

MainWindow* MainWindow::GetMainWindow() { return g_mainWindow; }

void MainWindow::initUI() {
    setObjectName(QStringLiteral("MainWindow"));
    setFixedSize(MainWindowScalingSupport::mainWindowSize());
    setWindowIcon(QIcon(QStringLiteral(":/Icon/logo.ico")));
    SetEdgePadding(kShadowMargin);
    SetDisplayBtns(CloseBtn | MinimizeBtn);
    setWindowTitle(Locale::Text("IDS_APP_NAME"));

    auto* layout = new QHBoxLayout(m_contentFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_nav = new NavWidget(this);
    m_nav->setFocus(Qt::TabFocusReason);
    auto* stack = new QStackedWidget();
    stack->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; the stack takes ownership when the widget is added.
    m_content = new ContentWidget(nullptr);
    stack->addWidget(m_content);
    layout->addWidget(m_nav);
    layout->addWidget(stack);
}

void MainWindow::createConnections() {
    connect(m_nav, &NavWidget::btnClicked, this, &MainWindow::navTo);
    // The user's own logout carries no reason, unlike the forced and expired ones.
    connect(m_nav, &NavWidget::menuLogoutBtnClicked, this, [this] { logout(QString()); });
    // The menu closes first; the dialog opens at the next turn of the event loop.
    connect(m_nav, &NavWidget::menuAboutBtnClicked, this, &MainWindow::showAboutDlg, Qt::QueuedConnection);
    connect(m_content, &ContentWidget::deviceDetectedFlagChanged, m_nav, &NavWidget::onDeviceDetectedFlagChanged);
    connect(m_nav, &NavWidget::courseMarkClicked, m_content, &ContentWidget::forwardToSchedule);
    connect(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::forceLogoutNotify, this,
            &MainWindow::slotForceLogout);
    // The hook is optional. Both sources of a forced logout end in the same slot, and logout()
    // copes with getting both.
    if (MainWindowUiHooks::connectCloseForforceLogout) {
        MainWindowUiHooks::connectCloseForforceLogout(this, [this] { slotForceLogout(); });
    }
    // A fatal HTTP error first tries a silent new login; only when that fails is the user logged
    // out, with the expired-token text.
    connect(m_netStatus, &NetStatusListener::httpFatalErrorOccurred, this, &MainWindow::relogin);
    connect(m_relogin, &ReloginHttpHelper::reloginSucceed, this, &MainWindow::reloginSucceed);
    connect(m_relogin, &ReloginHttpHelper::reloginFailed, this,
            [this] { logout(Locale::Text("IDS_LOGIN_TOKEN_EXPIRED")); });
    connect(m_launcher, &ClassroomLauncher::enterRoomRejected, this, [this](const QString& text) { toast(text); });
    connect(m_launcher, &ClassroomLauncher::enterReplayRejected, this, [this](const QString& text) { toast(text); });
    // The signal brings the course along, so the dialog can resume entering it once the name is
    // saved.
    connect(m_launcher, &ClassroomLauncher::checkNameRejected, this, &MainWindow::showNickNameSetting);
    connect(m_launcher, &ClassroomLauncher::fetchCourseInfoNetError, this,
            [this] { toast(Locale::Text("IDS_FETCH_COURSE_INFO_NET_ERROR")); });
    connect(PPathManager::getInstance(), &PPathManager::sigClearCacheStarted, this, &MainWindow::showLoadingView);
    connect(PPathManager::getInstance(), &PPathManager::sigClearCacheFinished, this,
            &MainWindow::onClearCacheFinished);
}

void MainWindow::createTokenKeeper() {
    m_tokenKeeper = new TokenKeeper(this);
    m_tokenKeeper->start();
}

void MainWindow::createWebSocketConnect() { GlobalWebSocketManager::getInstance()->create(); }

void MainWindow::toast(const QString& text) { ToastWidget::Display(this, text, kToastMs); }

QRect MainWindow::maskRect() const {
    // The inset is taken from both sides: with an inset of 10, a window of 1000 by 600 gives 980
    // by 580 at (10, 10).
    return QRect(kMaskInset, kMaskInset, width() - 2 * kMaskInset, height() - 2 * kMaskInset);
}

void MainWindow::navTo(int type) { m_content->transTo(type); }

void MainWindow::EnterRoom(const CourseInfo& course) {
    RUV_LOG_FUNC();
    // One classroom window at a time: an open class or replay has to be left before another is
    // launched.
    if (classroomOpen()) {
        toast(Locale::Text("IDS_PLEASE_LEAVE_CLASS"));
        return;
    }
    const int res = m_launcher->launch(course);
    RUV_LOG_INFO(QStringLiteral("res=%1").arg(RuvDebugString(res)) + QStringLiteral(",") +
                 QStringLiteral("couse_info.room_id=%1").arg(RuvDebugString(course.room_id)) + QStringLiteral(",") +
                 QStringLiteral("couse_info.host_uid=%1").arg(RuvDebugString(course.host_uid)) +
                 QStringLiteral(",") + QStringLiteral("couse_info.course_id=%1").arg(RuvDebugString(course.course_id)));
    // Only the pending result is told here. Rejections arrive through the launcher's signals
    // connected in createConnections, so a toast for them here would show twice.
    if (res == ClassroomLauncher::Pending) toast(Locale::Text("IDS_CLASSROOM_LAUNCHING"));
}

// Low disk space does not forbid a replay: the user is warned first, and the box's callback
// launches it all the same.
void MainWindow::EnterRoomReplay(const CourseInfo& course) {
    RUV_LOG_FUNC();
    if (PPathManager::getInstance()->isLeftEnoughSpace()) {
        m_launcher->launchReplay(course);
        return;
    }
    // The callback can run after this method has returned, when the caller's course may be gone
    // and the window deleted. Hence the copy of the course and the guarded pointer.
    QPointer<MainWindow> self(this);
    const CourseInfo copy = course;
    CustomMsgBox::InformationWithShow(
        this, Locale::Text("IDS_SPACE_NOT_ENOUGH"), Locale::Text("IDS_SPACE_NOT_ENOUGH_REPLAY"),
        [self, copy] {
            if (self) self->m_launcher->launchReplay(copy);
        },
        std::function<void()>(), 1, QString(), QString(), QRect(), QString(), QString(), false);
}

void MainWindow::showEvent(QShowEvent* event) {
    ShadowDlg::showEvent(event);
    // Without schedule pages (they refresh the store themselves) the course store loads when the window
    // first shows, so the course badge and the courseware cache have their courses.
    if (!m_scheduleRefreshed && !MainWindowUiHooks::createScheduleView) {
        // Set before the refresh and never reset here, so showing the window again does not load
        // the store a second time.
        m_scheduleRefreshed = true;
        CourseDataHolder::getInstance()->refresh();
    }
    QPointer<MainWindow> self(this);
    // Deferred to the event loop so the dialog opens after the show event has been handled. This
    // runs at each show, so a name that still fails the check is asked for again. The empty course
    // means no room is entered afterwards.
    QTimer::singleShot(0, this, [self] {
        if (self && !ClassroomLauncher::checkName()) self->showNickNameSetting(CourseInfo());
    });
}

// Serves two cases, told apart by the course id: empty just sets the name, while a filled one
// changes the title and enters that course after the name is saved.
void MainWindow::showNickNameSetting(const CourseInfo& course_info) {
    auto* dialog = new CustomInputDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitle(Locale::Text(course_info.course_id.isEmpty() ? "IDS_SET_NAME_TIP" : "IDS_ENTER_ROOM_SET_NAME_TIP"));
    dialog->setValidator(new NickNameValidator(this));
    dialog->setContentTitle(Locale::Text("IDS_SET_NAME_CONTENT_TIP"));
    dialog->setContentTip(Locale::Text("IDS_SET_NAME_CONSTRAINT"));
    dialog->setMaxLength(NickNameValidator::kMaxWeight);
    const CourseInfo course = course_info;
    QPointer<MainWindow> self(this);
    connect(dialog, &CustomInputDlg::ok, this, [self, course](const QString& name) {
        if (!self) return;
        // One helper per submitted name. Whichever answer comes, its handler disposes of the
        // helper.
        auto* client = new AvatarSettingHttpHelper(self);
        connect(client, &AvatarSettingHttpHelper::signal_updateNicknameResponse, self,
                [self, client, course](QSharedPointer<UpdateNickResponse> response, const QString& nickName) {
                    // The helper is still emitting this signal, so it must not be deleted on the
                    // spot; deleteLater() waits for the event loop.
                    client->deleteLater();
                    // A missing response counts as a failure too; the toast then has no server
                    // message after the comma.
                    if (!response || response->code != 0) {
                        self->toast(Locale::Text("IDS_UPDATE_NAME_FAILED") + QStringLiteral(", ") +
                                    (response ? response->msg : QString()));
                        return;
                    }
                    self->toast(Locale::Text("IDS_SET_NAME_SUCCEED"));
                    // The login data, the stored configuration and the navigation each keep the
                    // name. They are updated before EnterRoom, so the launch starts with the new
                    // name in place.
                    PLoginManager::getInstance()->setNickName(nickName);
                    GlobalConfig::GetInstance().setNickNameInfo(nickName);
                    self->m_nav->SetNickName(nickName);
                    if (!course.course_id.isEmpty()) self->EnterRoom(course);
                });
        connect(client, &AvatarSettingHttpHelper::signal_updateNicknameNetError, self, [self, client](int, QString) {
            client->deleteLater();
            self->toast(Locale::Text("IDS_SET_NAME_FAILED"));
        });
        client->UpdateNickName(name);
    });
    dialog->show();
}

void MainWindow::logout(const QString& reason) {
    // Several triggers can come before this window is deleted (fatal replies of requests that were out
    // together, a push 150): the first logout that closed it is the one, with its reason.
    if (m_loginWindowOpened) {
        RUV_LOG_INFO(QStringLiteral("logout already done, trigger ignored") + QStringLiteral(":") +
                     QStringLiteral("reason=%1").arg(RuvDebugString(reason)));
        return;
    }
    // Both are set before close(), because closeEvent runs inside that call and reads them. If the
    // close is refused in a room, they stay set, and the next accepted close opens the login
    // window. Until then a further logout replaces the reason.
    m_logout = true;
    m_logoutReason = reason;
    close();
}

void MainWindow::doLogout(QString detail) { logout(detail); }

void MainWindow::slotForceLogout() { logout(Locale::Text("IDS_FORCE_LOGOUT_CLASSROOM")); }

void MainWindow::relogin() {
    // No new login is tried while a classroom window is open; the error is left without a reaction
    // here.
    if (classroomOpen()) return;
    m_relogin->relogin();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Being in a room blocks every close, a logout's included. This comes first, so a refused
    // close leaves the supervision window open and shows no login window.
    if (HttpUiHooks::isInRoom()) {
        toast(Locale::Text("IDS_LEAVE_CLASS_TIP"));
        event->ignore();
        return;
    }
    if (MainWindowUiHooks::closeSupervisionWindow) MainWindowUiHooks::closeSupervisionWindow();
    event->accept();
    // A hidden window still gets a close event for every later close(): one login window per logout.
    if (m_logout && !m_loginWindowOpened) {
        // A plain close without a logout skips this block, so no login window appears.
        m_loginWindowOpened = true;
        // Has no parent, so it survives the deletion of this window.
        auto* login = new PLoginDialog(nullptr);
        login->setOnLogout(m_logoutReason);
        login->show();
    }
}

void MainWindow::showAboutDlg() {
    // Built on first use and kept; later calls show the same dialog again.
    if (!m_aboutDlg) {
        m_aboutDlg = new AboutDlg(this);
        m_aboutDlg->SetMaskRect(maskRect());
    }
    m_aboutDlg->show();
}

void MainWindow::slotFileTransFailed(const QString& filePath, int transStatus, int transResultCode,
                                     const QString& transResultMsg) {
    // The notifier reports other states as well; only a failed conversion opens a box.
    if (transStatus != kTransFailedStatus) return;
    // Only the last part of the cloud path is shown: "/docs/a.pptx" becomes "a.pptx".
    const QString fileName = QFileInfo(filePath).fileName();
    auto* box = new FileSystemTransStateMsgBox(fileName, transResultCode, transResultMsg, this);
    box->SetMaskRect(maskRect());
    box->show();
}

void MainWindow::showLoadingView() {
    // The label and its movie are made once and reused for later cache clearings.
    if (!m_loadingLabel) {
        m_loadingLabel = new QLabel(this);
        m_loadingMovie = new QMovie(QString::fromLatin1(kLoadingMovie), QByteArray(), this);
        m_loadingLabel->setMovie(m_loadingMovie);
        m_loadingLabel->setAlignment(Qt::AlignCenter);
        m_loadingLabel->setFixedSize(kLoadingSize, kLoadingSize);
        // Centres the label, so its size has to be fixed first: in a window 1000 wide, a label of
        // 100 starts at 500 - 50 = 450.
        m_loadingLabel->move(width() / 2 - m_loadingLabel->width() / 2, height() / 2 - m_loadingLabel->height() / 2);
        m_loadingMovie->setScaledSize(m_loadingLabel->size());
    }
    m_loadingLabel->show();
    // Widgets created or raised since the last time could cover the label.
    m_loadingLabel->raise();
    if (m_loadingMovie) m_loadingMovie->start();
}

void MainWindow::hideLoadingView() {
    // Does nothing when the loading view was never shown.
    if (!m_loadingLabel) return;
    m_loadingLabel->hide();
    // A running movie would go on decoding frames for a label nobody sees.
    if (m_loadingMovie) m_loadingMovie->stop();
}

void MainWindow::onClearCacheFinished() {
    toast(Locale::Text("IDS_CLEAR_CACHE_FINISHED"));
    hideLoadingView();
}

}  // namespace Lyn
