#pragma once

#include <QDebug>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtGlobal>

// The record of the class that is open or being replayed: the course's identity and configuration as
// the room service sends them, the local user's group, and what the classroom sets while the class
// runs. GUI thread only.
class PCourse : public QObject {
    Q_OBJECT

public:
    struct Info {
        explicit Info(const QString& courseId = QString());

        QString course_id;
        qint32 have_group_flag = 0;  // 1: a group class
        qint32 my_group_id = 0;
        QString my_group_name;
        bool openAllMicState = false;
        bool isRealtimeCourse = true;  // false: a replay
        qint32 board = 0;              // 0 a light board, anything else a dark one
        qint32 class_type = 0;         // stored and logged, not interpreted
        qint32 stage_count = 0;        // stage seats; read through getMaxCount
        qint64 start_ts = 0;
        qint64 room_id = 0;
        quint32 teacher_id = 0;
        qint32 focus_mode = 1;  // stored, not interpreted
        float replay_speed = 1.0f;
        bool meSharingScreen = false;
        bool otherSharingScreen = false;
        bool showWaterMark = true;

        bool isGroup() const { return have_group_flag == 1; }
        // The seat limit of a class without groups: one seat is the teacher's.
        int getMaxCount() const { return stage_count >= 2 ? stage_count - 1 : 0; }
        QString toLogString() const;
        bool operator==(const Info& other) const;
        bool operator!=(const Info& other) const { return !(*this == other); }
    };

    explicit PCourse(QObject* parent = nullptr);
    PCourse(const QString& courseId, QObject* parent);

    Info getInfo() const { return m_info; }

    // The whole room-connect reply: the top-level group keys and the keys of "course_conf". A reply for
    // another course than the one held starts from the initial values, so nothing of the last class
    // carries over. sigDataChagned(0) once when a field changed.
    void updateInfo(const QJsonObject& obj);
    // A replay's record-information reply ("info"."course_info"): course id, board, class type. No
    // signal.
    void updateRecordInfo(const QJsonObject& obj);

    void setCourseId(const QString& courseId);
    void setHaveGroupFlag(int have);
    void setRoomMicOpenState(bool on);
    void setCurrentCourseEnterType(bool isRealtimeCourse);
    void setCurrentReplaySpeed(float speed);
    void setMeSharingScreen(bool sharing) { m_info.meSharingScreen = sharing; }
    void setOtherSharingScreen(bool sharing) { m_info.otherSharingScreen = sharing; }

    QString toLogString() const { return m_info.toLogString(); }

signals:
    void sigDataChagned(int type);

private:
    // Starts from the initial values when the reply names another course than the one held.
    void startOverFor(const QJsonValue& courseId);

    Info m_info;
};

// The log text, written as QDebug writes a string, with automatic spacing off.
QDebug operator<<(QDebug stream, const PCourse& course);
