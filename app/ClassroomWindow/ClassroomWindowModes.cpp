// Normal, maximised and full-screen display of the class window, and its passing notices.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QVBoxLayout>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/Camera/CameraView.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/SuperSwineMan.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/EchoReportRequest.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

// The guard keeps a window that is already normal from being hidden and shown again and from
// sending signal_restoreNormalWindow without a change of mode.
void ClassroomWindow::Restore() {
    if (m_windowMode == ModeNormal) return;
    ReturnToNormal();
}

// Ends in the normal mode from whatever mode came before. A window that was maximised before full
// screen therefore does not come back maximised.
void ClassroomWindow::ReturnToNormal() {
    // This has to come before the mode is overwritten: LeaveFullScreen returns at once unless the
    // mode still says full screen, and the title bar and camera would keep their full-screen
    // arrangement.
    if (m_windowMode == ModeFullScreen) LeaveFullScreen();
    m_windowMode = ModeNormal;
    SetMouseDown(false);
    SetMovable(true);
    hide();
    showNormal();
    emit signal_restoreNormalWindow();
}

void ClassroomWindow::Maximize() {
    if (m_windowMode == ModeMaximized) return;
    if (m_windowMode == ModeFullScreen) LeaveFullScreen();
    m_windowMode = ModeMaximized;
    SetMovable(false);
    showMaximized();
}

void ClassroomWindow::EnterFullScreen() {
    if (m_windowMode == ModeFullScreen) return;
    // Set before the window is shown again, so whatever reads the mode during the change already
    // finds full screen.
    m_windowMode = ModeFullScreen;
    SetTitleBarState(1);
    if (m_canvasHost) m_canvasHost->OnEnterFullScreen();
    if (m_canvasView) m_canvasView->EnterFullScreenMode();
    SetMovable(false);
    hide();
    showFullScreen();
    // An overlay that is already up was sized for the former window. In full screen it covers the
    // whole window, just as ShowRebuildMask lays out a new one in this mode.
    if (m_rebuildMask && m_rebuildMask->isVisible()) m_rebuildMask->setGeometry(rect());
    emit signal_enterFullScreen();
}

// Undoes the full-screen arrangement only; the callers set the new mode and show the window in it.
void ClassroomWindow::LeaveFullScreen() {
    if (m_windowMode != ModeFullScreen) return;
    SetTitleBarState(0);
    if (QWidget* title = TitleBarWidget()) {
        m_innerLayout->removeWidget(title);
        m_innerLayout->insertWidget(0, title);
    }
    if (m_cameraView) {
        m_cameraView->setDirection(CameraView::Horizontal);
        m_cameraView->show();
        m_innerLayout->removeWidget(m_cameraView);
        // The camera goes directly below the title bar at index 1, or to the top at index 0 when
        // there is no title bar.
        m_innerLayout->insertWidget(TitleBarWidget() ? 1 : 0, m_cameraView);
    }
    if (m_canvasHost) m_canvasHost->OnLeaveFullScreen();
    if (m_canvasView) m_canvasView->LeaveFullScreenMode();
    emit signal_leaveFullScreen();
}

void ClassroomWindow::OnFullScreenModeChange() {
    if (!isVisible()) return;
    if (m_windowMode == ModeFullScreen) {
        ReturnToNormal();
    } else {
        EnterFullScreen();
    }
}

void ClassroomWindow::OnVideoHideClicked(bool is_hide) {
    if (m_cameraView) m_cameraView->setVisible(!is_hide);
}

// The notice hangs kToastTopGap below the top of the canvas host, or of the screen-share host when
// there is one, which then also becomes its parent.
void ClassroomWindow::showToastWidget(const QString& text, int display_time) {
    QWidget* parent = this;
    int top_margin = (m_canvasHost ? m_canvasHost->y() : 0) + kToastTopGap;
    if (QWidget* share = ScreenShareToastHost()) {
        parent = share;
        top_margin = share->y() + kToastTopGap;
    }
    RUV_LOG_INFO(QStringLiteral("text=%1,display_time=%2,topMargin=%3").arg(text).arg(display_time).arg(top_margin));
    ToastWidget::Display2(parent, text, top_margin, display_time);
}

void ClassroomWindow::ReportEcho() {
    const PLoginManager::Info login = PLoginManager::getInstance()->getInfo();
    EchoReportRequest request;
    request.course_id = m_courseInfo.course_id;
    request.room_id = m_courseInfo.room_id;
    request.teacher_id = m_courseInfo.host_uid;
    request.uid = login.uid;
    request.user_name = login.nick_name;
    request.headset = true;
    m_courseHttpHelper->reportEcho(request);
    // Shown as soon as the request is handed over, without waiting for the service's answer.
    showToastWidget(Locale::Text("IDS_REPORT_ECHO_TIP"), kToastMs);
}

void ClassroomWindow::haveARelax() {
    // One game at a time: it is a child of the window, so it is found here for as long as it
    // exists and goes when the window goes.
    if (findChild<SuperSwineMan*>()) return;
    auto* game = new SuperSwineMan(this);
    game->show();
}

void ClassroomWindow::onRotateErrorHappend(int type) {
    const char* key = nullptr;
    switch (type) {
        case 3: key = "IDS_STAGE_MAX_COUNT"; break;
        case 4: key = "IDS_LOCKED_MAX_ROTATE_GROUP"; break;
        case 5: key = "IDS_LOCKED_MAX_ROTATE_NOT_GROUP"; break;
        default: break;
    }
    // A type without a notice of its own, such as 7, leaves the key null: it is logged with an
    // empty text and no toast appears.
    const QString text = key ? Locale::Text(key) : QString();
    RUV_LOG_INFO(QStringLiteral("type=%1,error=%2").arg(type).arg(text));
    if (key) showToastWidget(text, kToastMs);
}

}  // namespace Lyn
