/*
 * Builds either page variant and ties its controls to the list page, the trial client and
 * application-wide events. The optional buttons exist only on the upcoming page, so later code
 * tests their pointers for null. A click on refresh passes through a short timer, while relogin
 * and system resume refresh directly; both ways end in the list's refresh and reset the dirty
 * flag. Entered text is stripped and handed to the list page. The trial button enters an existing
 * trial course or requests a new one, and the entrance stays closed until a reply or network error
 * arrives.
 */
#include "MainWindow/Schedule/ScheduleViewV2.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/CustomLineEdit.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/CreateTrialRequest.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseListBaseWidget.h"
#include "MainWindow/Schedule/CourseListFutureWidget.h"
#include "MainWindow/Schedule/CourseListHistoryWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/ScheduleEditBox.h"
#include "MainWindow/TokenKeeper/AppStatusListener.h"
#include "PLogin/PLoginManager.h"
#include "SupervisionWindow/SupervisionWindow.h"

namespace Lyn {

namespace {

// Both patterns let blanks and tabs through on either side of the digits, so a pasted code with
// padding is accepted; stripBlanks removes them before the text is used.
const char* const kInviteCodePattern = "^[ \t]*[0-9]{7}[ \t]*$";
const char* const kCourseIdPattern = "^[ \t]*[0-9]{22}[ \t]*$";

}  // namespace

// A list passed in wins over the view type. The casts give the two list classes the common pointer
// type the conditional operator needs. Widgets made here with a null parent get their parent, and
// with it their owner, when they are added to the layouts below.
ScheduleViewV2::ScheduleViewV2(ViewType type, QWidget* parent, CourseListBaseWidget* list)
    : QFrame(parent),
      m_type(type),
      m_editBox(new ScheduleEditBox(nullptr)),
      m_refreshBtn(new QPushButton(nullptr)),
      m_list(list                 ? list
             : type == FutureView ? static_cast<CourseListBaseWidget*>(new CourseListFutureWidget(nullptr))
                                  : static_cast<CourseListBaseWidget*>(new CourseListHistoryWidget(nullptr))),
      m_trialHttp(new CourseHttpHelper(this)),
      m_refreshTimer(new QTimer(this)),
      m_appStatus(AppStatusListener::createListener(this)) {
    setObjectName(QStringLiteral("ScheduleView"));
    m_editBox->setFixedSize(252, 34);
    m_refreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    m_refreshBtn->setFixedSize(34, 34);
    m_refreshBtn->setCursor(Qt::PointingHandCursor);
    m_refreshBtn->installEventFilter(this);
    m_refreshTimer->setInterval(kRefreshDelayMs);
    if (type == FutureView) {
        m_triesBtn = new QPushButton(nullptr);
        m_triesBtn->setObjectName(QStringLiteral("ScheduleView_tries"));
        m_triesBtn->setFixedSize(34, 34);
        m_triesBtn->setToolTip(Locale::Text("IDS_ENTER_TRIES"));
        m_triesBtn->setCursor(Qt::PointingHandCursor);
        m_triesBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        m_editBox->setPlaceholderText(Locale::Text("IDS_PLEASE_ENTER_INVITE_CODE_V2"));
        m_editBox->setRegExpValidator(QString::fromLatin1(kInviteCodePattern));
        // Shown by the client's monitor value only; the supervision service checks the right itself.
        if (PLoginManager::getInstance()->getInfo().monitor != 0) {
            m_supervisionBtn = new QPushButton(nullptr);
            m_supervisionBtn->setObjectName(QStringLiteral("ScheduleView_supervision"));
            m_supervisionBtn->setFixedSize(34, 34);
            m_supervisionBtn->setToolTip(Locale::Text("IDS_COURSE_SUPERVISION"));
            m_supervisionBtn->setCursor(Qt::PointingHandCursor);
            m_supervisionBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        }
    } else {
        m_editBox->setPlaceholderText(Locale::Text("IDS_INPUT_COURSE_ID_TIP"));
        m_editBox->setRegExpValidator(QString::fromLatin1(kCourseIdPattern));
    }

    auto* titleBar = new QFrame(this);
    // Has to run after the buttons above are made: on the upcoming page buildTitleBar adds
    // m_triesBtn without a null test, and it leaves out the supervision button if that is still
    // null.
    buildTitleBar(titleBar);
    auto* title = new QLabel(this);
    title->setObjectName(type == FutureView ? QStringLiteral("ScheduleViewFutureTitle")
                                            : QStringLiteral("ScheduleViewHistoryTitle"));
    title->setFixedSize(112, 28);
    title->move(20, 10);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar);
    column->addWidget(m_list);
    // The title is in no layout but floats over the title bar at a fixed position; raising it
    // keeps it above the siblings, including the list that the layout has just made a child of
    // this page.
    title->raise();

    // This is the counterpart of onRefreshBtnClicked, which disables the button until the list
    // reports an outcome.
    connect(m_list, &CourseListBaseWidget::sigTreeRefreshDone, m_refreshBtn,
            [this] { m_refreshBtn->setEnabled(true); });
    // Without an automatic retry after an error answer the user must be able to retry by hand.
    connect(m_list, &CourseListBaseWidget::sigRefreshFailed, m_refreshBtn, [this] { m_refreshBtn->setEnabled(true); });
    connect(m_refreshBtn, &QPushButton::clicked, this, &ScheduleViewV2::onRefreshBtnClicked);
    connect(m_refreshTimer, &QTimer::timeout, this, &ScheduleViewV2::onRefreshTimeout);
    connect(m_editBox, &CustomEditBox::enterKeyPressed, this, &ScheduleViewV2::onInviteCodeEntered);
    connect(m_editBox, &ScheduleEditBox::ok, this, &ScheduleViewV2::onInviteCodeEntered);
    if (m_triesBtn) connect(m_triesBtn, &QPushButton::clicked, this, &ScheduleViewV2::onTriesBtnClicked);
    if (m_supervisionBtn) {
        connect(m_supervisionBtn, &QPushButton::clicked, this, &ScheduleViewV2::onSupervisionBtnClicked);
    }
    connect(m_trialHttp, &CourseHttpHelper::createTrialReply, this,
            [this](const QSharedPointer<CreateTrialResponse>& resp) { onCreateTrialDone(resp); });
    connect(m_trialHttp, &CourseHttpHelper::createTrialNetError, this, &ScheduleViewV2::onCreateTrialNetError);
    // Without a main window the page still works but does not reload after a relogin.
    if (MainWindow* window = MainWindow::GetMainWindow()) {
        connect(window, &MainWindow::reloginSucceed, this, &ScheduleViewV2::Refresh);
    }
    connect(m_appStatus, &AppStatusListener::systemResume, this, &ScheduleViewV2::Refresh);
    connect(m_list, &CourseListBaseWidget::openTrialEntrance, this, &ScheduleViewV2::openTrialClassEntrance);
    connect(m_list, &CourseListBaseWidget::closeTrialEntrance, this, &ScheduleViewV2::closeTrialClassEntrance);
}

void ScheduleViewV2::buildTitleBar(QFrame* titleBar) {
    titleBar->setObjectName(QStringLiteral("ScheduleViewTitleBar"));
    titleBar->setFixedHeight(50);
    m_titleLayout = new QHBoxLayout(titleBar);
    m_titleLayout->setContentsMargins(0, 0, 0, 10);
    m_titleLayout->setSpacing(0);
    // The stretch takes up the spare width and so pushes the controls to the right edge.
    m_titleLayout->addStretch();
    if (m_type == FutureView) {
        if (m_supervisionBtn) m_titleLayout->addWidget(m_supervisionBtn);
        m_titleLayout->addSpacing(14);
        m_titleLayout->addWidget(m_triesBtn);
        m_titleLayout->addSpacing(14);
    } else {
        m_titleLayout->addSpacing(450);
    }
    m_titleLayout->addWidget(m_editBox);
    m_titleLayout->addSpacing(14);
    m_titleLayout->addWidget(m_refreshBtn);
    m_titleLayout->addSpacing(20);
}

// Reloads at once, without the button's delay and without disabling the button. The dirty flag is
// reset right after the call, whichever outcome the list signals later.
void ScheduleViewV2::Refresh() {
    m_list->refresh();
    m_dirty = false;
}

void ScheduleViewV2::jumpTo() { m_list->jumpTo(); }

void ScheduleViewV2::openTrialClassEntrance() {
    // The history page has no trial button, so there only the button in the list's tip panel is
    // switched.
    if (m_triesBtn) m_triesBtn->setEnabled(true);
    m_list->setTipPanelButtonDisabled(false);
}

void ScheduleViewV2::closeTrialClassEntrance() {
    if (m_triesBtn) m_triesBtn->setEnabled(false);
    m_list->setTipPanelButtonDisabled(true);
}

void ScheduleViewV2::onSupervisionBtnClicked() {
    // While the current classroom is the user's own, the click ends in a toast and no supervision
    // window is opened.
    if (ClassroomLauncher::currentClassroomIsOwn()) {
        ToastWidget::Display(this, Locale::Text("IDS_LEAVE_CLASS_TIP"), kToastMs);
        return;
    }
    SupervisionWindow::showSupervisionWindow();
}

void ScheduleViewV2::onRefreshBtnClicked() {
    // Disabled before the delay starts, so further clicks can neither restart the timer nor queue
    // a second reload.
    m_refreshBtn->setEnabled(false);
    m_refreshTimer->start();
}

void ScheduleViewV2::onRefreshTimeout() {
    // The timer repeats by default; unless stopped here it would reload the list every 200 ms.
    m_refreshTimer->stop();
    m_list->refresh();
    m_dirty = false;
}

// Inner blanks go as well as outer ones: " 123 4567" becomes "1234567".
QString ScheduleViewV2::stripBlanks(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char(' '));
    out.remove(QLatin1Char('\t'));
    return out;
}

void ScheduleViewV2::onInviteCodeEntered() {
    // Serves both the Enter key and the go button. Returning before the clear below leaves the
    // text in the box, so it can be submitted again once the classroom is closed.
    if (HttpUiHooks::currentClassroom()) {
        ToastWidget::Display(
            this, Locale::Text("IDS_ALREADY_IN_CLASS") + QLatin1Char(',') + Locale::Text("IDS_PLEASE_LEAVE_CLASS"),
            kToastMs);
        return;
    }
    const QString text = stripBlanks(m_editBox->GetCurrText());
    m_list->procEditRequest(text);
    m_editBox->clear();
}

void ScheduleViewV2::onTriesBtnClicked() {
    CourseDataHolder* store = CourseDataHolder::getInstance();
    // An upcoming list may work on a store of its own; asking that one keeps the button in line
    // with the courses the page shows. Any other list falls back to the shared store.
    if (auto* future = qobject_cast<CourseListFutureWidget*>(m_list)) store = future->store();
    if (store->isTrialCourseExist()) {
        const CourseInfo trial = store->trialCourseInfo();
        if (QWidget* classroom = HttpUiHooks::currentClassroom()) {
            CourseInfo open;
            if (HttpUiHooks::classroomGetCourseInfo) HttpUiHooks::classroomGetCourseInfo(classroom, open);
            // The trial's classroom is already open, so its window is restored and brought to the
            // front instead of entering again. If another course is open, or the hook is unset and
            // the ids therefore differ, control goes on to enterRoom.
            if (open.course_id == trial.course_id) {
                classroom->showNormal();
                classroom->activateWindow();
                return;
            }
        }
        CourseListBaseWidget::enterRoom(trial);
        return;
    }
    CreateTrialRequest request;
    request.host_phone = PLoginManager::getInstance()->getInfo().phoneno;
    m_trialHttp->createTrial(request);
    // Closes both trial buttons so that no second request can be sent from them while this one is
    // pending; the reply and network error handlers open them again.
    closeTrialClassEntrance();
}

void ScheduleViewV2::onCreateTrialDone(QSharedPointer<CreateTrialResponse> pResp) {
    if (pResp) {
        if (pResp->code == 0) {
            CourseListBaseWidget::enterRoom(pResp->info);
        } else if (pResp->code == CourseListBaseWidget::kTrialTooFrequent) {
            // For this code the text is built from the wait interval in the reply; other failures
            // show the reply's own message.
            ToastWidget::Display(this, CourseListBaseWidget::trialWaitMessage(pResp->try_interval, "IDS_MINUTE"),
                                 kToastMs);
        } else {
            ToastWidget::Display(this, pResp->msg, kToastMs);
        }
    }
    // Reached on every path, also for a null reply, which shows no toast. Without it the buttons
    // closed by onTriesBtnClicked would stay disabled.
    openTrialClassEntrance();
}

// The error code is ignored and only the message is shown; the entrance is reopened here because
// onCreateTrialDone handles replies only.
void ScheduleViewV2::onCreateTrialNetError(int, QString msg) {
    ToastWidget::Display(this, msg, kToastMs);
    openTrialClassEntrance();
}

bool ScheduleViewV2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_refreshBtn) {
        if (event->type() == QEvent::Enter) {
            // Shows the tip as soon as the pointer enters, without the usual hover delay.
            QToolTip::showText(QCursor::pos(), Locale::Text("IDS_REFRESH_TOOLTIP"), m_refreshBtn);
        } else if (event->type() == QEvent::Leave) {
            QToolTip::hideText();
        }
    }
    // The watched events are not consumed, so the button still gets them and keeps its hover
    // behaviour.
    return QFrame::eventFilter(watched, event);
}

}  // namespace Lyn
