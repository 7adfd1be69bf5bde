// Ending a class: the room's class-over, the teacher's finish, the server's countdown and a forced
// logout. Class over and forced logout take the window's closing latch, so a second report of either
// leaves nothing twice and stacks no second notice.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QWidget>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassOverNotificationWidget.h"
#include "Common/Log/RuvLog.h"
#include "Common/TimeCalibrator.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/CourseCommonRequest.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

qint64 calibratedNowSecs() { return TimeCalibrator::calibratedCurrentDateTime().toSecsSinceEpoch(); }

}  // namespace

void ClassroomWindow::OnClassOver() {
    if (IsClosingLatched()) {
        RUV_LOG_INFO(QStringLiteral("class over again: already closing"));
        return;
    }
    if (m_canvasView) m_canvasView->CloseAllH5CW();
    LatchClosing(Locale::Text("IDS_CLASS_END"), true);
    emit signal_endClass();
}

void ClassroomWindow::OnFinishClass() {
    CourseCommonRequest request;
    request.course_id = m_courseInfo.course_id;
    RUV_LOG_INFO(QStringLiteral("finish class: course_id=%1").arg(request.course_id));
    m_courseHttpHelper->finishClass(request);
}

void ClassroomWindow::onFinishClassResponse(const QSharedPointer<CourseBaseResponse>& response) {
    if (!response) return;
    RUV_LOG_INFO(QStringLiteral("finish class reply: code=%1").arg(response->code));
    if (response->code != 0) {
        showToastWidget(response->msg, kToastMs);
        return;
    }
    OnClassOver();
}

void ClassroomWindow::onFinishClassNetError(int code, const QString& msg) {
    RUV_LOG_WARNING(QStringLiteral("finish class net error: code=%1 msg=%2").arg(code).arg(msg));
    // A failed finish is never silent: the teacher would think the class was over.
    showToastWidget(msg.isEmpty() ? Locale::Text("IDS_NET_ERROR_PLEASE_RETRY") : msg, kToastMs);
}

void ClassroomWindow::slotForceLogout() {
    if (m_forceLogout) return;
    RUV_LOG_WARNING(QStringLiteral("forced logout: the account signed in elsewhere"));
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    m_forceLogout = true;
    // The warning takes the place of any closing notice shown before it.
    if (m_closingBox) m_closingBox->close();
    if (!m_closingLatched) {
        m_closingLatched = true;
        if (m_zoneFrameWrapper) disconnect(m_zoneFrameWrapper, nullptr, this, nullptr);
    }
    ShowClosingBox(Locale::Text("IDS_WARNING"), Locale::Text("IDS_FORCE_LOGOUT_CLASSROOM"));
}

void ClassroomWindow::onCourseCountDown(const CourseCountdownInfo& info) {
    RUV_LOG_INFO(QStringLiteral("info.courseid=%1").arg(info.courseid) + QStringLiteral(",") +
                 QStringLiteral("info.course_end_time=%1").arg(info.course_end_time));
    if (IsClosingLatched()) return;
    const QSharedPointer<PCourse> current = PCourseManager::getInstance()->getCurrentCourse();
    if (!current || info.courseid.isEmpty() || info.courseid != current->getInfo().course_id) return;
    const qint64 secs = info.course_end_time - calibratedNowSecs();
    RUV_LOG_INFO(QStringLiteral("secs=%1").arg(secs));
    if (secs <= 0) return;
    if (!m_cameraView) {
        // The strip is lent to the screen share: the sharer still hears of it over the share window,
        // and the notice follows when the strip is back.
        m_pendingCountdownEnd = info.course_end_time;
        showToastWidget(ClassOverNotificationWidget::countdownTextFor(static_cast<int>(secs)), kToastMs);
        return;
    }
    ShowClassOverNotice(static_cast<int>(secs));
}

void ClassroomWindow::ShowClassOverNotice(int secs) {
    auto* notice = qobject_cast<ClassOverNotificationWidget*>(m_classOverNotice.data());
    if (!notice) {
        notice = new ClassOverNotificationWidget(secs, this);
        m_classOverNotice = notice;
    }
    notice->setRemainingSecs(secs);
    notice->raise();
    notice->show();
}

void ClassroomWindow::ResumePendingCountdown() {
    if (m_pendingCountdownEnd <= 0) return;
    const qint64 secs = m_pendingCountdownEnd - calibratedNowSecs();
    m_pendingCountdownEnd = 0;
    if (secs > 0 && !IsClosingLatched()) ShowClassOverNotice(static_cast<int>(secs));
}

}  // namespace Lyn
