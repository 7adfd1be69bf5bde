// Ending a class: the teacher's finish, the room's class-over, the countdown and a forced logout. Until
// those are built, each report is only logged.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseBaseResponse.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"

namespace Lyn {

void ClassroomWindow::slotForceLogout() { RUV_LOG_INFO(QStringLiteral("forced logout: not handled by the class window yet")); }
void ClassroomWindow::onFinishClassResponse(const QSharedPointer<CourseBaseResponse>& response) {
    RUV_LOG_INFO(QStringLiteral("finish class reply: %1").arg(response ? response->code : -1));
}
void ClassroomWindow::onFinishClassNetError(int code, const QString& msg) {
    RUV_LOG_INFO(QStringLiteral("finish class net error: %1 %2").arg(code).arg(msg));
}
void ClassroomWindow::OnFinishClass() { RUV_LOG_INFO(QStringLiteral("finish class: not handled yet")); }
void ClassroomWindow::OnClassOver() { RUV_LOG_INFO(QStringLiteral("class over: not handled yet")); }
void ClassroomWindow::onCourseCountDown(const CourseCountdownInfo& info) {
    Q_UNUSED(info);
    RUV_LOG_INFO(QStringLiteral("course countdown: not handled yet"));
}

}  // namespace Lyn
