/*
 * Forwards calls from the HTTP layer to window functions held in static std::function slots. Each
 * wrapper tests its slot first and returns a fixed fallback when it is empty, so the HTTP code
 * also works without any window. The wrappers that take a classroom test that pointer as well, so
 * the plugged-in function is not called with null through them. The slots have no lock and are
 * shared by the whole program.
 */
#include "Http/Global/HttpUiHooks.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<void(QWidget*, const QString&, int)> HttpUiHooks::toastDisplay;
std::function<bool()> HttpUiHooks::classroomIsInRoom;
std::function<bool(unsigned int&, QString&)> HttpUiHooks::classroomCourse;
std::function<bool(QWidget*, const QString&)> HttpUiHooks::mainWindowDoLogout;
std::function<QWidget*()> HttpUiHooks::mainWindowGetMainWindow;
std::function<QWidget*()> HttpUiHooks::classroomGetCurrentClassroom;
// This slot, classroomUpdateCourseInfo, classroomGetClassMode and classroomEnterRoom have no
// wrapper here. Whoever calls one directly must test it first, because calling an empty
// std::function throws std::bad_function_call.
std::function<void(QWidget*, CourseInfo&)> HttpUiHooks::classroomGetCourseInfo;
std::function<void(QWidget*, const CourseInfo&)> HttpUiHooks::classroomUpdateCourseInfo;
std::function<int(QWidget*)> HttpUiHooks::classroomGetClassMode;
std::function<bool(const CourseInfo&, const QString&, bool)> HttpUiHooks::classroomEnterRoom;
std::function<QSize(QWidget*)> HttpUiHooks::classroomGetCanvasViewSize;
std::function<QPoint(QWidget*)> HttpUiHooks::classroomGetCanvasViewPos;
std::function<QSize(QWidget*)> HttpUiHooks::classroomGetCameraViewSize;
std::function<QSize(QWidget*)> HttpUiHooks::classroomGetTitleBarSize;
std::function<QWidget*(QWidget*)> HttpUiHooks::classroomGetCameraView;
std::function<QWidget*(QWidget*)> HttpUiHooks::classroomTakeCameraView;
std::function<void(QWidget*, QWidget*)> HttpUiHooks::classroomReturnCameraView;

void HttpUiHooks::showToast(QWidget* parent, const QString& text, int msec) {
    if (toastDisplay) {
        toastDisplay(parent, text, msec);
    } else {
        RUV_LOG_INFO(QStringLiteral("toast=%1").arg(RuvDebugString(text)));
    }
}

bool HttpUiHooks::isInRoom() { return classroomIsInRoom ? classroomIsInRoom() : false; }

// With the slot unset, both output arguments keep the values the caller gave them, so they mean
// something only after a true result.
bool HttpUiHooks::currentCourse(unsigned int& roomId, QString& courseId) {
    return classroomCourse ? classroomCourse(roomId, courseId) : false;
}

bool HttpUiHooks::doLogout(QWidget* window, const QString& reason) {
    return mainWindowDoLogout ? mainWindowDoLogout(window, reason) : false;
}

QWidget* HttpUiHooks::currentClassroom() { return classroomGetCurrentClassroom ? classroomGetCurrentClassroom() : nullptr; }

QWidget* HttpUiHooks::mainWindow() { return mainWindowGetMainWindow ? mainWindowGetMainWindow() : nullptr; }

QSize HttpUiHooks::canvasViewSize(QWidget* classroom) {
    return classroom && classroomGetCanvasViewSize ? classroomGetCanvasViewSize(classroom) : QSize(0, 0);
}

QPoint HttpUiHooks::canvasViewPos(QWidget* classroom) {
    return classroom && classroomGetCanvasViewPos ? classroomGetCanvasViewPos(classroom) : QPoint(0, 0);
}

// The fallback is -1 by -1, an invalid QSize, whereas canvasViewSize() falls back to 0 by 0;
// callers can tell a missing strip from an empty one with isValid().
QSize HttpUiHooks::cameraViewSize(QWidget* classroom) {
    return classroom && classroomGetCameraViewSize ? classroomGetCameraViewSize(classroom) : QSize(-1, -1);
}

QSize HttpUiHooks::titleBarSize(QWidget* classroom) {
    return classroom && classroomGetTitleBarSize ? classroomGetTitleBarSize(classroom) : QSize(-1, -1);
}

QWidget* HttpUiHooks::cameraView(QWidget* classroom) {
    return classroom && classroomGetCameraView ? classroomGetCameraView(classroom) : nullptr;
}

// The window no longer holds the strip after this, so the caller keeps the pointer and gives it
// back through returnCameraView().
QWidget* HttpUiHooks::takeCameraView(QWidget* classroom) {
    return classroom && classroomTakeCameraView ? classroomTakeCameraView(classroom) : nullptr;
}

// A null strip is ignored, so the result of a takeCameraView() that found nothing can be passed on
// unchecked.
void HttpUiHooks::returnCameraView(QWidget* classroom, QWidget* strip) {
    if (classroom && strip && classroomReturnCameraView) classroomReturnCameraView(classroom, strip);
}

// Lists each slot by hand: a new slot needs a line here too, or a fake set by one test stays in
// place for the next.
void HttpUiHooks::reset() {
    toastDisplay = nullptr;
    classroomIsInRoom = nullptr;
    classroomCourse = nullptr;
    mainWindowDoLogout = nullptr;
    mainWindowGetMainWindow = nullptr;
    classroomGetCurrentClassroom = nullptr;
    classroomGetCourseInfo = nullptr;
    classroomUpdateCourseInfo = nullptr;
    classroomGetClassMode = nullptr;
    classroomEnterRoom = nullptr;
    classroomGetCanvasViewSize = nullptr;
    classroomGetCanvasViewPos = nullptr;
    classroomGetCameraViewSize = nullptr;
    classroomGetTitleBarSize = nullptr;
    classroomGetCameraView = nullptr;
    classroomTakeCameraView = nullptr;
    classroomReturnCameraView = nullptr;
}

}  // namespace Lyn
