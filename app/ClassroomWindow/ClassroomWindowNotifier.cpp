#include "ClassroomWindow/ClassroomWindowNotifier.h"

#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

ClassroomWindowNotifier* ClassroomWindowNotifier::getInstance() {
    static ClassroomWindowNotifier instance;
    return &instance;
}

void ClassroomWindowNotifier::onClassroomWindowChanged(ClassroomWindow** holder) {
    if (!holder || !*holder) return;
    ClassroomWindow* wnd = *holder;
    connect(wnd, &ClassroomWindow::signal_close, this, [this, holder] {
        *holder = nullptr;
        // Every close is a close for those who track the window (the courseware cache unblocks, the push
        // channel reports "not in class"); a forced logout's close is then told as such.
        emit classroomWindowClosed();
        if (m_forceLogoutPending) {
            m_forceLogoutPending = false;
            emit closeForforceLogout();
        }
    });
    connect(wnd, &ClassroomWindow::signal_forceLogout_close, this, [this] { m_forceLogoutPending = true; });
    connect(wnd, &ClassroomWindow::signal_endClass, this, [this] { emit classroomCourseOver(); });
    if (wnd->GetClassMode() == ClassModeLive) {
        RUV_LOG_INFO(QStringLiteral("a live class window opened"));
        emit currentClassroomWindowChanged(wnd);
    }
}

}  // namespace Lyn
