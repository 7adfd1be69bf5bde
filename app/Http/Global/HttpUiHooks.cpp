#include "Http/Global/HttpUiHooks.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<void(QWidget*, const QString&, int)> HttpUiHooks::toastDisplay;
std::function<bool()> HttpUiHooks::classroomIsInRoom;
std::function<bool(unsigned int&, QString&)> HttpUiHooks::classroomCourse;
std::function<bool(QWidget*, const QString&)> HttpUiHooks::mainWindowDoLogout;

void HttpUiHooks::showToast(QWidget* parent, const QString& text, int msec) {
    if (toastDisplay) {
        toastDisplay(parent, text, msec);
    } else {
        RUV_LOG_INFO(QStringLiteral("toast=%1").arg(RuvDebugString(text)));
    }
}

bool HttpUiHooks::isInRoom() { return classroomIsInRoom ? classroomIsInRoom() : false; }

bool HttpUiHooks::currentCourse(unsigned int& roomId, QString& courseId) {
    return classroomCourse ? classroomCourse(roomId, courseId) : false;
}

bool HttpUiHooks::doLogout(QWidget* window, const QString& reason) {
    return mainWindowDoLogout ? mainWindowDoLogout(window, reason) : false;
}

void HttpUiHooks::reset() {
    toastDisplay = nullptr;
    classroomIsInRoom = nullptr;
    classroomCourse = nullptr;
    mainWindowDoLogout = nullptr;
}

}  // namespace Lyn
