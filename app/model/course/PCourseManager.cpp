/*
 * Forwards reads and writes to one shared PCourse, which getCurrentCourse creates on first use, so
 * even a plain query such as isGroup can create it. Replies and setters change that object in
 * place, and a listener connected to it hears of changes from the record itself. Only uninitialize
 * puts another object in its place, without a signal: holders of the earlier pointer keep the old
 * record and must fetch the new one.
 */
#include "model/course/PCourseManager.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"

QSharedPointer<PCourse> PCourseManager::getCurrentCourse() {
    if (m_currentCourse.isNull()) {
        RUV_LOG_INFO(QStringLiteral("currentCourse is null"));
        // Made without a QObject parent because the shared pointer owns it; a parent would be a
        // second owner and could delete it too.
        m_currentCourse = QSharedPointer<PCourse>(new PCourse(nullptr));
    }
    return m_currentCourse;
}

void PCourseManager::setCurrentCourseId(const QString& id) {
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(RuvDebugString(id)));
    // Runs before the signal, so m_currentCourse is set and already carries the new id when slots
    // receive it.
    getCurrentCourse()->setCourseId(id);
    emit sigCurrentCourseChanged(m_currentCourse);
}

void PCourseManager::updateCurrentCourse(const QJsonObject& obj) {
    // The local pointer keeps the record alive if a slot reached from updateInfo replaces the
    // current one.
    const QSharedPointer<PCourse> course = getCurrentCourse();
    course->updateInfo(obj);
    RUV_LOG_INFO(QStringLiteral("have_group_flag=%1").arg(RuvDebugString(course->getInfo().have_group_flag)));
}

void PCourseManager::updateRecordCourse(const QJsonObject& obj) { getCurrentCourse()->updateRecordInfo(obj); }

void PCourseManager::setCurrentCourseHaveGroupFlag(int have) { getCurrentCourse()->setHaveGroupFlag(have); }

void PCourseManager::setCurrentCourseEnterType(bool isRealtimeCourse) {
    getCurrentCourse()->setCurrentCourseEnterType(isRealtimeCourse);
}

void PCourseManager::setRoomMicOpenState(bool on) { getCurrentCourse()->setRoomMicOpenState(on); }

void PCourseManager::setCurrentReplaySpeed(float speed) { getCurrentCourse()->setCurrentReplaySpeed(speed); }

void PCourseManager::setMeSharingScreen(bool sharing) { getCurrentCourse()->setMeSharingScreen(sharing); }

void PCourseManager::setOtherSharingScreen(bool sharing) { getCurrentCourse()->setOtherSharingScreen(sharing); }

bool PCourseManager::isGroup() { return getCurrentCourse()->getInfo().isGroup(); }

bool PCourseManager::isReplay() { return !getCurrentCourse()->getInfo().isRealtimeCourse; }

bool PCourseManager::isGroupReplay() {
    const bool group = isGroup();
    const bool replay = isReplay();
    return group && replay;
}

bool PCourseManager::isOnRoomMicOpenState() { return getCurrentCourse()->getInfo().openAllMicState; }

float PCourseManager::getCurrentReplaySpeed() { return getCurrentCourse()->getInfo().replay_speed; }

bool PCourseManager::isMeSharingScreen() { return getCurrentCourse()->getInfo().meSharingScreen; }

bool PCourseManager::isOtherSharingScreen() { return getCurrentCourse()->getInfo().otherSharingScreen; }

bool PCourseManager::isSharingScreen() { return isMeSharingScreen() || isOtherSharingScreen(); }

void PCourseManager::uninitialize() {
    RUV_LOG_FUNC();
    m_currentCourse = QSharedPointer<PCourse>(new PCourse(nullptr));
}
