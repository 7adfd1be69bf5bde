/*
 * Runs a web courseware whose page steers the program through a channel object. Text and JSON
 * messages are both parsed into an H5Command and meet in act(), which asks for closing, lays the
 * board over the page or takes it away again. m_boardShown records whether the page has called for
 * the board, and the toolbar's fading is derived from it. Loading depends on the role: the teacher
 * takes the base class path, and other members open the address built by memberUrl().
 */
#include "ClassroomWindow/CoursewareSource/H5OperableCourseware.h"

#include <parlo/IZoneFrame.h>
#include <parlo/UserInfo.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>

#include "ClassroomWindow/Board/Core/Layer/LayerBoardView.h"
#include "ClassroomWindow/Canvas/H5/H5CWToolbar.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEnginePage.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceUrlMaker.h"
#include "Common/Log/RuvLog.h"
#include "Common/WebEngineJsContext.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/HttpUiHooks.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

const QString H5OperableCourseware::kCloseCommand = QStringLiteral("close");
const QString H5OperableCourseware::kJumpCommand = QStringLiteral("jump");
const QString H5OperableCourseware::kEndJumpCommand = QStringLiteral("endjump");

namespace {
constexpr uint32_t kTeacher = 9;
constexpr uint32_t kStudent = 6;
}  // namespace

H5OperableCourseware::H5OperableCourseware(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : H5CWView(mode, info, parent), m_context(new WebEngineJsContext(this)), m_channel(new QWebChannel(this)) {
    // Its page commands come over its channel: no page bar, not even near the bottom edge.
    page_toolbar_->hide();
    SetBottomBar(nullptr);
    // Registered before the channel is attached to the page, so the script finds the object as
    // soon as it connects.
    m_channel->registerObject(QStringLiteral("context"), m_context);
    web_view_->page()->setWebChannel(m_channel);
    // Teachers and students work in the page itself; anyone else watches through the proxy widget,
    // which turns no pages here.
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    Parlo::UserInfo me;
    if (frame && frame->get_local_user_info(me) == 0 && (me.identity == kTeacher || me.identity == kStudent)) {
        proxy_widget_->hide();
    }
    connect(m_context, &WebEngineJsContext::recvdMsg, this, &H5OperableCourseware::onCommandReceivedString);
    connect(m_context, &WebEngineJsContext::recvdJsonMsg, this, &H5OperableCourseware::onCommandReceived);
    // The slot ignores the signal's success flag, so a failed load hides the board as well. A
    // freshly loaded page starts without it and must send its own jump.
    connect(web_view_, &QWebEngineView::loadFinished, this, &H5OperableCourseware::setBoardViewHidden);
}

H5OperableCourseware::~H5OperableCourseware() = default;

void H5OperableCourseware::onCommandReceivedString(const QString& msg) {
    act(CoursewarePageMessage::readH5CommandText(msg));
}

// Either the courseware is marked operable for this member or the member is the teacher; act()
// asks this before a close.
bool H5OperableCourseware::mayOperate() const {
    return cw_info_.operable || ZoneFrameWrapper::GetInstance()->IsSelfTeacher();
}

void H5OperableCourseware::onCommandReceived(const QJsonValue& json) { act(CoursewarePageMessage::readH5Command(json)); }

// Commands are compared exactly, including case. One that matches none of the three names falls
// through without effect.
void H5OperableCourseware::act(const CoursewarePageMessage::H5Command& command) {
    if (command.command == kCloseCommand) {
        // Closing deletes the courseware for the whole class: the page alone may not decide that.
        if (!mayOperate()) {
            RUV_LOG_INFO(QStringLiteral("close from the page ignored: the member may not operate it, id=%1")
                             .arg(cw_info_.id));
            return;
        }
        emit shouldClose(static_cast<short>(cw_info_.id));
    } else if (command.command == kJumpCommand) {
        QWidget* classroom = HttpUiHooks::currentClassroom();
        // A jump counts in a live class alone. The hook is tested before it is called because it
        // may be unset; endjump has no such condition, so a shown board can be hidden in any mode.
        if (!classroom || !HttpUiHooks::classroomGetClassMode ||
            HttpUiHooks::classroomGetClassMode(classroom) != ClassModeLive) {
            return;
        }
        processJumpToBoard(command.current, command.total);
    } else if (command.command == kEndJumpCommand) {
        processEndJumpCommand();
    }
}

void H5OperableCourseware::processJumpToBoard(int current, int total) {
    LayerBoardView* overlay = boardOverlay();
    // Page 0 is valid, while a total of 0 is not. Nothing has been changed yet when a command is
    // rejected here.
    if (!overlay || total <= 0 || current < 0) {
        RUV_LOG_INFO(QStringLiteral("[Banned In Mac: ]") +
                     QStringLiteral("H5OperableCourseware::processJumpToBoard wrong jump cmd"));
        return;
    }
    if (overlay->isHidden()) overlay->show();
    overlay->raise();
    // A board that already has pages keeps its count. For current 2 and total 5, an empty board
    // first gets 5 pages and then turns to page 2; the count must come first so that the page
    // exists.
    if (overlay->pages() <= 0) overlay->setPages(total);
    overlay->setPage(current);
    // Set before the signal, so that a receiver calling toolBarShouldFaded() from its slot gets
    // the new answer.
    m_boardShown = true;
    emit changeToolBarFaded(false);
}

void H5OperableCourseware::processEndJumpCommand() {
    if (board_view_) board_view_->hide();
    m_boardShown = false;
    emit changeToolBarFaded(true);
}

// Resets the same state as processEndJumpCommand() but emits no changeToolBarFaded.
void H5OperableCourseware::setBoardViewHidden() {
    if (board_view_) board_view_->hide();
    m_boardShown = false;
}

// False just while a board view exists and the page has jumped to it; the toolbar is then needed
// for the board.
bool H5OperableCourseware::toolBarShouldFaded() const { return !(board_view_ && m_boardShown); }

QUrl H5OperableCourseware::memberUrl() const {
    QUrl url(cw_info_.original_file_url);
    // In a replay playback=true is added first, so the role parameters are built onto an address
    // that already carries it.
    if (PSingleton<PCourseManager>::getInstance()->isReplay()) {
        url = CoursewareSourceUrlMaker::setParameterDirectly(url, QStringLiteral("playback"), QStringLiteral("true"));
    }
    return CoursewareSourceUrlMaker::makeRoleCommonUrl(url);
}

void H5OperableCourseware::loadCourseware() {
    if (ZoneFrameWrapper::GetInstance()->IsSelfTeacher()) {
        H5CWView::loadCourseware();
        return;
    }
    const QUrl url = memberUrl();
    RUV_LOG_INFO(QStringLiteral("web view load url") + QStringLiteral(":") +
                 QStringLiteral("url=%1").arg(CustomWebEnginePage::loggableUrl(url.toString())));
    loadCoursewareUrl(url);
}

void H5OperableCourseware::OnBringToBackground() { web_view_->page()->setAudioMuted(true); }

void H5OperableCourseware::OnBringToFront() {
    // Undoes the muting of OnBringToBackground(), so a page in the background keeps running
    // without sound.
    if (web_view_->page()->isAudioMuted()) web_view_->page()->setAudioMuted(false);
}

bool H5OperableCourseware::eventFilter(QObject* watched, QEvent* event) {
    return H5CWView::eventFilter(watched, event);
}

}  // namespace Lyn
