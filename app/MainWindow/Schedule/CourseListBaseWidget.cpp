/*
 * Switches a stack between one tip panel and one course tree as refreshes start, succeed or fail.
 * refresh() shows the loading panel and calls the derived class's refreshImpl(); the answer comes
 * back through onRefreshDone, onRefreshNetError or onRespondError. Success builds a new tree,
 * while a network failure arms a listener that calls refresh() again. Joining a class and starting
 * a trial run beside this on the HTTP helper and do not change the list state.
 */
#include "MainWindow/Schedule/CourseListBaseWidget.h"

#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CreateTrialRequest.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Global/NetStatusListener.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/TipPanel.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

// The tip panel is made without a parent and belongs to the stack once added to it. The listener's
// callback ends in the pure virtual refreshImpl(), so it must not run before the derived class is
// constructed.
CourseListBaseWidget::CourseListBaseWidget(QWidget* parent)
    : QFrame(parent),
      m_stack(new QStackedWidget(this)),
      m_tipPanel(new TipPanel(nullptr)),
      m_http(new CourseHttpHelper(this)),
      m_netListener(new NetStatusListener([this] { refresh(); }, this)) {
    setObjectName(QStringLiteral("CourseListBaseWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_tipPanel);
    m_stack->setCurrentWidget(m_tipPanel);

    connect(m_tipPanel, &TipPanel::signal_tryClicked, this, &CourseListBaseWidget::OnTryClicked);
    connect(m_http, &CourseHttpHelper::joinCourseReply, this,
            [this](const QSharedPointer<JoinCourseResponse>& resp) { OnJoinCourseReply(resp); });
    connect(m_http, &CourseHttpHelper::joinCourseNetError, this, &CourseListBaseWidget::OnJoinCourseNetError);
    connect(m_http, &CourseHttpHelper::createTrialReply, this,
            [this](const QSharedPointer<CreateTrialResponse>& resp) { OnCreateTrialReply(resp); });
    connect(m_http, &CourseHttpHelper::createTrialNetError, this, &CourseListBaseWidget::OnCreateTrialNetError);
}

CourseListBaseWidget::~CourseListBaseWidget() = default;

void CourseListBaseWidget::enterRoom(const CourseInfo& course) {
    if (MainWindow* window = MainWindow::GetMainWindow()) {
        window->EnterRoom(course);
    } else {
        RUV_LOG_WARNING(QStringLiteral("no main window to enter course_id=%1").arg(course.course_id));
    }
}

void CourseListBaseWidget::enterRoomReplay(const CourseInfo& course) {
    if (MainWindow* window = MainWindow::GetMainWindow()) {
        window->EnterRoomReplay(course);
    } else {
        RUV_LOG_WARNING(QStringLiteral("no main window to replay course_id=%1").arg(course.course_id));
    }
}

void CourseListBaseWidget::procEditRequest(const QString&) {}

void CourseListBaseWidget::jumpTo() {}

void CourseListBaseWidget::refresh() {
    // This request stands for the retry a failure armed: its success would otherwise set the listener off
    // and a second answer would rebuild the list over what this one brought (a badge's jump among it).
    // The next failure arms it again.
    m_netListener->cancel();
    // The loading panel goes up before the request, so an answer that arrives during refreshImpl()
    // replaces it instead of being covered by it.
    m_tipPanel->setPanelType(TipPanel::PanelLoading);
    m_stack->setCurrentWidget(m_tipPanel);
    refreshImpl();
}

// Both checks are needed: after a good refresh the panel behind the tree still has the loading
// type.
bool CourseListBaseWidget::isLoading() const {
    return m_stack->currentWidget() == m_tipPanel && m_tipPanel->panelType() == TipPanel::PanelLoading;
}

void CourseListBaseWidget::setTipPanelButtonDisabled(bool disabled) { m_tipPanel->SetTryDisabled(disabled); }

// Raises the tree only if it is the one held now; null or a tree already replaced is ignored.
void CourseListBaseWidget::setCurrentTreeWidget(const CourseTreeWidget* tree) {
    if (tree && tree == m_tree) raiseIntactTree();
}

// Deletes the old tree at once, so pointers to it must not be kept across a refresh. The member is
// cleared before createIntactTree() runs, so an override never sees the deleted tree. The new one
// joins the stack before it is initialised, and onTreeCreated() gets it ready built.
void CourseListBaseWidget::resetTree() {
    if (m_tree) {
        m_stack->removeWidget(m_tree);
        delete m_tree;
        m_tree = nullptr;
    }
    m_tree = createIntactTree();
    m_stack->addWidget(m_tree);
    m_tree->initTree();
    onTreeCreated(m_tree);
}

void CourseListBaseWidget::onTreeCreated(CourseTreeWidget*) {}

// An empty list is still the ready state; only the page shown differs. The signal goes out before
// the stack switches, so a directly connected slot still sees the previous page.
void CourseListBaseWidget::raiseIntactTree() {
    m_state = StateReady;
    emit statusChanged(StateReady);
    if (!m_tree || m_tree->isEmpty()) {
        setNoClassTipPanel();
        m_stack->setCurrentWidget(m_tipPanel);
    } else {
        m_stack->setCurrentWidget(m_tree);
    }
}

// The signal comes last, so its receivers find the new tree in place and the state ready.
void CourseListBaseWidget::onRefreshDone() {
    resetTree();
    raiseIntactTree();
    emit sigTreeRefreshDone();
}

void CourseListBaseWidget::showErrorPanel(const QString& text) {
    m_tipPanel->setPanelType(TipPanel::PanelNetError);
    // Set after the type, so that a given text takes the place of the panel's own.
    if (!text.isEmpty()) m_tipPanel->SetText(text);
    m_stack->setCurrentWidget(m_tipPanel);
    m_state = StateNetError;
    emit statusChanged(StateNetError);
    emit sigRefreshFailed();
}

void CourseListBaseWidget::onRefreshNetError(int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("code=%1").arg(code) + QStringLiteral(",") + QStringLiteral("msg=%1").arg(msg));
    showErrorPanel();
    // Armed only after the error panel is up, as the retry calls refresh(), which puts the loading
    // panel in its place.
    m_netListener->listen();
}

// Only a fatal code outside a room goes to the common error handler. Other codes, and fatal ones
// while in a room, are shown on this page.
void CourseListBaseWidget::onRespondError(int code) {
    if (!HttpErrorHandler::isFatal(code) || HttpUiHooks::isInRoom()) {
        // The service answered: its reason for the code, not a network failure, with the refresh button to retry.
        showErrorPanel(HttpErrorCode::GetErrorCodeDetail(code, Locale::Text("IDS_NET_EXCEPTION")));
        return;
    }
    HttpErrorHandler::handleError(code, this, QString());
}

void CourseListBaseWidget::OnJoinCourseReply(QSharedPointer<JoinCourseResponse> pResp) {
    if (!pResp) return;
    if (pResp->code == 0) {
        enterRoom(pResp->info);
        return;
    }
    HttpErrorHandler::handleError(pResp->code, this, pResp->msg);
}

void CourseListBaseWidget::OnJoinCourseNetError(int, const QString&) {
    ToastWidget::Display(this, Locale::Text("IDS_JOIN_CLASS_NET_ERROR"), kToastMs);
}

// The button stays disabled while the trial request is under way, and both the reply and the
// network failure enable it again. The close and open signals pair up in the same way.
void CourseListBaseWidget::OnTryClicked() {
    CreateTrialRequest request;
    request.host_phone = PLoginManager::getInstance()->getInfo().phoneno;
    m_http->createTrial(request);
    m_tipPanel->SetTryDisabled(true);
    emit closeTrialEntrance();
}

// Units that are zero are left out: 125 seconds gives 2 minutes and 5 seconds, 120 gives minutes
// only, and 45 gives seconds only.
QString CourseListBaseWidget::trialWaitMessage(int tryInterval, const char* minuteKey) {
    const int m = tryInterval / 60;
    const int s = tryInterval % 60;
    QString text =
        Locale::Text("IDS_TRY_FREQUENT_TIP") + QStringLiteral(", ") + Locale::Text("IDS_TRY_FREQUENT_TIP_PRE");
    if (m != 0) text += QString::number(m) + Locale::Text(minuteKey);
    if (s != 0) text += QString::number(s) + Locale::Text("IDS_SECOND");
    return text + Locale::Text("IDS_TRY_FREQUENT_TIP_POST");
}

void CourseListBaseWidget::OnCreateTrialReply(QSharedPointer<CreateTrialResponse> pResp) {
    if (pResp) {
        if (pResp->code == 0) {
            enterRoom(pResp->info);
        } else if (pResp->code == kTrialTooFrequent) {
            ToastWidget::Display(this, trialWaitMessage(pResp->try_interval, "IDS_SHORT_MINUTE"), kToastMs);
        } else {
            ToastWidget::Display(this, pResp->msg, kToastMs);
        }
    }
    // Reached for a null reply too, otherwise the button would stay disabled.
    m_tipPanel->SetTryDisabled(false);
    emit openTrialEntrance();
}

void CourseListBaseWidget::OnCreateTrialNetError(int, const QString& msg) {
    ToastWidget::Display(this, msg, kToastMs);
    m_tipPanel->SetTryDisabled(false);
    emit openTrialEntrance();
}

// Sizes the panel directly, so it follows the page even while the tree is the one shown.
void CourseListBaseWidget::resizeEvent(QResizeEvent* event) {
    m_tipPanel->resize(event->size());
    m_tipPanel->move(0, 0);
    QFrame::resizeEvent(event);
}

}  // namespace Lyn
