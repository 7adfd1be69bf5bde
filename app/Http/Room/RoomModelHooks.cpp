#include "Http/Room/RoomModelHooks.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<void(const QJsonObject&)> RoomModelHooks::updateCurrentCourse;
std::function<void()> RoomModelHooks::requestStudens;

void RoomModelHooks::callUpdateCurrentCourse(const QJsonObject& obj) {
    if (updateCurrentCourse) {
        updateCurrentCourse(obj);
    } else {
        RUV_LOG_INFO(QStringLiteral("no course manager: the current course is not updated"));
    }
}

void RoomModelHooks::callRequestStudens() {
    if (requestStudens) {
        requestStudens();
    } else {
        RUV_LOG_INFO(QStringLiteral("no course roster: the members are not requested"));
    }
}

void RoomModelHooks::reset() {
    updateCurrentCourse = nullptr;
    requestStudens = nullptr;
}

}  // namespace Lyn
