#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "model/course/PCourse.h"
#include "public/PSingleton.h"

// Hands out the one current-course record of the process; the record is made on first need and then
// serves every class (its updates start over for another course). GUI thread only.
class PCourseManager : public QObject, public PSingleton<PCourseManager> {
    Q_OBJECT
    friend class PSingleton<PCourseManager>;

public:
    // Never null.
    QSharedPointer<PCourse> getCurrentCourse();

    // Emits sigCurrentCourseChanged every time, also for the id the record already has.
    void setCurrentCourseId(const QString& id);
    void updateCurrentCourse(const QJsonObject& obj);
    void updateRecordCourse(const QJsonObject& obj);
    void setCurrentCourseHaveGroupFlag(int have);
    void setCurrentCourseEnterType(bool isRealtimeCourse);
    void setRoomMicOpenState(bool on);
    void setCurrentReplaySpeed(float speed);
    void setMeSharingScreen(bool sharing);
    void setOtherSharingScreen(bool sharing);

    bool isGroup();
    bool isReplay();
    bool isGroupReplay();
    bool isOnRoomMicOpenState();
    float getCurrentReplaySpeed();
    bool isMeSharingScreen();
    bool isOtherSharingScreen();
    bool isSharingScreen();

    // A fresh record with the initial values; no signal.
    void uninitialize() override;

signals:
    void sigCurrentCourseChanged(QSharedPointer<PCourse> course);

private:
    PCourseManager() = default;

    QSharedPointer<PCourse> m_currentCourse;
};
