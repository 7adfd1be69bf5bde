// The calls other areas make on the open class window, plugged into the hooks they read.
#include "ClassroomWindow/ClassroomWindow.h"

#include "Common/Camera/CameraView.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ShadowDlg.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

namespace {

// qobject_cast gives null for a null widget and for a widget of another class, so the hooks can be
// handed any QWidget and each picks its own fallback.
ClassroomWindow* asClassroom(QWidget* widget) { return qobject_cast<ClassroomWindow*>(widget); }

}  // namespace

// The lambdas capture nothing and look the window up on each call, so none of them holds a window
// that has since closed. Running this again only replaces the hooks with equal ones.
void ClassroomWindow::InstallHooks() {
    HttpUiHooks::classroomIsInRoom = [] { return ClassroomWindow::IsInRoom(); };
    // Both out parameters are written only when true is returned; without an open class window the
    // caller's values stay as they were.
    HttpUiHooks::classroomCourse = [](unsigned int& roomId, QString& courseId) {
        ClassroomWindow* wnd = ClassroomWindow::GetCurrentClassroom();
        if (!wnd) return false;
        const CourseInfo info = wnd->GetCourseInfo();
        roomId = info.room_id;
        courseId = info.course_id;
        return true;
    };
    HttpUiHooks::classroomGetCurrentClassroom = []() -> QWidget* { return ClassroomWindow::GetCurrentClassroom(); };
    // For a widget that is no class window, info is left untouched and the caller is not told, so
    // it should hold a sensible value beforehand.
    HttpUiHooks::classroomGetCourseInfo = [](QWidget* classroom, CourseInfo& info) {
        if (ClassroomWindow* wnd = asClassroom(classroom)) info = wnd->GetCourseInfo();
    };
    HttpUiHooks::classroomUpdateCourseInfo = [](QWidget* classroom, const CourseInfo& info) {
        if (ClassroomWindow* wnd = asClassroom(classroom)) wnd->UpdateCourseInfo(info);
    };
    // A widget that is no class window reads as live, so this answer alone does not prove that a
    // class is open.
    HttpUiHooks::classroomGetClassMode = [](QWidget* classroom) {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? int(wnd->GetClassMode()) : int(ClassModeLive);
    };
    HttpUiHooks::classroomEnterRoom = [](const CourseInfo& info, const QString& connParam, bool replay) {
        return ClassroomWindow::EnterRoom(info, connParam, replay);
    };
    HttpUiHooks::classroomGetCanvasViewSize = [](QWidget* classroom) {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->getCanvasViewSize() : QSize(0, 0);
    };
    HttpUiHooks::classroomGetCanvasViewPos = [](QWidget* classroom) {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->getCanvasViewPos() : QPoint(0, 0);
    };
    // The fallback (-1, -1) is an invalid QSize, whereas the canvas hook's (0, 0) counts as valid
    // but empty. A caller testing isValid() therefore gets different answers from the two.
    HttpUiHooks::classroomGetCameraViewSize = [](QWidget* classroom) {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->getCameraViewSize() : QSize(-1, -1);
    };
    HttpUiHooks::classroomGetTitleBarSize = [](QWidget* classroom) {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->getTitleBarSize() : QSize(-1, -1);
    };
    // The strip is lent to the screen-sharing window while this client shares, and taken back into its
    // place between the title bar and the canvas afterwards.
    HttpUiHooks::classroomGetCameraView = [](QWidget* classroom) -> QWidget* {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->cameraView() : nullptr;
    };
    // Null also comes back while the strip is already lent, so a second borrower gets nothing.
    // Whoever receives the strip holds a widget without a parent and must hand it back through
    // classroomReturnCameraView.
    HttpUiHooks::classroomTakeCameraView = [](QWidget* classroom) -> QWidget* {
        ClassroomWindow* wnd = asClassroom(classroom);
        return wnd ? wnd->TakeCameraView() : nullptr;
    };
    HttpUiHooks::classroomReturnCameraView = [](QWidget* classroom, QWidget* strip) {
        ClassroomWindow* wnd = asClassroom(classroom);
        auto* view = qobject_cast<CameraView*>(strip);
        if (!wnd || !view) {
            RUV_LOG_WARNING(QStringLiteral("camera strip handed back to no class window: ignored"));
            return;
        }
        wnd->ReturnCameraView(view);
    };
    // Both connections are tied to context and end when it or the window is destroyed. Each
    // successful call adds a new pair, so calling twice for one window runs the callbacks twice
    // per signal. On false nothing is connected.
    ShadowDlg::connectClassroomFullScreen = [](QWidget* window, QObject* context, std::function<void()> enter,
                                               std::function<void()> restore) {
        ClassroomWindow* wnd = asClassroom(window);
        if (!wnd) return false;
        QObject::connect(wnd, &ClassroomWindow::signal_enterFullScreen, context, std::move(enter));
        QObject::connect(wnd, &ClassroomWindow::signal_restoreNormalWindow, context, std::move(restore));
        return true;
    };
}

}  // namespace Lyn
