#include "model/course/PCourseUserManager.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Room/RoomModelHooks.h"
#include "model/course/PCourseManager.h"

PCourseUserManager::PCourseUserManager() { renewClient(); }

void PCourseUserManager::renewClient() {
    if (m_courseHttpHelper) {
        disconnect(m_courseHttpHelper, nullptr, this, nullptr);
        m_courseHttpHelper->deleteLater();
    }
    m_courseHttpHelper = new Lyn::CourseHttpHelper(this);
    connect(m_courseHttpHelper, &Lyn::CourseHttpHelper::sigRequestStudensFinished, this,
            &PCourseUserManager::onRequestStudensFinished);
}

void PCourseUserManager::installRoomServiceHook() {
    Lyn::RoomModelHooks::requestStudens = [] { PCourseUserManager::getInstance()->requestStudens(); };
}

void PCourseUserManager::requestStudens() {
    const QString courseId = PCourseManager::getInstance()->getCurrentCourse()->getInfo().course_id;
    // The roster is that of one course: asked for another one (the next class), it goes at once, so a
    // failed answer leaves no earlier course's students on the page.
    if (courseId != m_courseId) {
        if (!m_courseId.isEmpty() || !m_students.isEmpty()) {
            RUV_LOG_INFO(QStringLiteral("roster of another course dropped:") +
                         QStringLiteral("courseId=%1").arg(RuvDebugString(courseId)));
        }
        uninitialize();
        m_courseId = courseId;
    }
    m_courseHttpHelper->requestStudens(courseId);
}

QSharedPointer<StudentInfo> PCourseUserManager::getStudentInfo(uint uid) const {
    for (const QSharedPointer<StudentInfo>& student : m_students) {
        if (student->uid == uid) return student;
    }
    return nullptr;
}

void PCourseUserManager::uninitialize() {
    // An answer still on its way belongs to the roster that goes: a new client drops it.
    renewClient();
    m_students.clear();
    // The count belongs to the roster: it goes with it.
    m_onlineCount = 0;
    m_courseId.clear();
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
