#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "model/course/StudentInfo.h"
#include "public/PSingleton.h"

namespace Lyn {
class CourseHttpHelper;
}

// The roster of the current course: its students as the course service lists them, in the order of
// the last good answer, with their sort keys, and how many are online. Asked for after every room
// connect and by the roster table; a failed or refused answer keeps the roster and the count it had, a
// request for another course (the next class's entry) empties them first, and the class window empties
// them when its class ends. GUI thread only.
class PCourseUserManager : public QObject, public PSingleton<PCourseUserManager> {
    Q_OBJECT
    friend class PSingleton<PCourseUserManager>;

public:
    // The identity the roster keeps.
    static constexpr qint32 kStudentIdentity = 6;

    // Plugs the room-connect client's call for the roster into this manager.
    static void installRoomServiceHook();

    // Asks the course service for the members of the current course.
    void requestStudens();
    // The first entry of that uid, else null.
    QSharedPointer<StudentInfo> getStudentInfo(uint uid) const;
    // The roster itself, read in place: a table asks for it once per row and cell. The reference stays
    // good until the next answer replaces the roster.
    const QVector<QSharedPointer<StudentInfo>>& getAllStudents() const { return m_students; }
    int getOnlineCount() const { return m_onlineCount; }

    // One member object into info: ok false when a key is missing (each one logged; the entry keeps its
    // initial value there).
    static void parseStudenInfo(const QJsonObject& json, StudentInfo& info, bool& ok);
    // The roster of a members answer: the members of identity 6 in reply order, with their sort keys,
    // and how many of them are online. False, with nothing filled, when the answer is no JSON object or
    // its "code" is not 0.
    static bool readStudents(const QByteArray& data, QVector<QSharedPointer<StudentInfo>>& students, int& onlineCount);
    // The two sort keys of an entry at position in the roster.
    static void buildSortData(StudentInfo& info, int position);

    // Empties the roster and its online count; an answer still to come is dropped.
    void uninitialize() override;

public slots:
    void onRequestStudensFinished(bool ok, const QByteArray& data);

signals:
    // After every answer: true when the roster was replaced, false when it was left as it was.
    void sigRequestStudensFinished(bool ok);

private:
    PCourseUserManager();
    // A new service client, the old one's answers dropped (it goes with them).
    void renewClient();

    Lyn::CourseHttpHelper* m_courseHttpHelper = nullptr;
    QVector<QSharedPointer<StudentInfo>> m_students;
    int m_onlineCount = 0;
    // The course the roster (and the request out) is for.
    QString m_courseId;
};
