#include "model/course/PCourseUserManager.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Room/RoomModelHooks.h"
#include "model/course/PCourseManager.h"

PCourseUserManager::PCourseUserManager() : m_courseHttpHelper(new Lyn::CourseHttpHelper(this)) {
    connect(m_courseHttpHelper, &Lyn::CourseHttpHelper::sigRequestStudensFinished, this,
            &PCourseUserManager::onRequestStudensFinished);
}

void PCourseUserManager::installRoomServiceHook() {
    Lyn::RoomModelHooks::requestStudens = [] { PCourseUserManager::getInstance()->requestStudens(); };
}

void PCourseUserManager::requestStudens() {
    m_courseHttpHelper->requestStudens(PCourseManager::getInstance()->getCurrentCourse()->getInfo().course_id);
}

QSharedPointer<StudentInfo> PCourseUserManager::getStudentInfo(uint uid) const {
    for (const QSharedPointer<StudentInfo>& student : m_students) {
        if (student->uid == uid) return student;
    }
    return nullptr;
}

void PCourseUserManager::uninitialize() {
    m_students.clear();
    // The count belongs to the roster: it goes with it.
    m_onlineCount = 0;
}

void PCourseUserManager::onRequestStudensFinished(bool ok, const QByteArray& data) {
    if (!ok) {
        emit sigRequestStudensFinished(false);
        return;
    }
    QVector<QSharedPointer<StudentInfo>> students;
    int onlineCount = 0;
    if (!readStudents(data, students, onlineCount)) {
        // A refusal says nothing about who is in the course: the roster stays as it was.
        RUV_LOG_WARNING(QStringLiteral("members answer refused or unreadable, roster kept:") +
                        QStringLiteral("data.size()=%1").arg(RuvDebugString(data.size())));
        emit sigRequestStudensFinished(false);
        return;
    }
    m_students = students;
    m_onlineCount = onlineCount;
    emit sigRequestStudensFinished(true);
}
