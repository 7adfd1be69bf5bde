#pragma once

#include <QDebug>
#include <QString>

#include "Common/core/RUV_DEFINES.h"
#include "Http/Global/JSONValueConverter.h"
#include "model/course/StudentDeviceInfo.h"

// One entry of the course roster: a student as the course service lists them, with the two sort keys
// the roster table orders by.
struct StudentInfo {
    quint32 uid = 0;  // user ids are unsigned 32-bit everywhere
    StudentDeviceInfo device_info;
    QString class_group_name;
    QString name;
    qint32 is_online = 0;                 // 1: online
    qint32 identity = 0;                  // 6: a student, the only identity the roster keeps
    RUV_DEFINES::SortData nameSortData;   // online first, then by the pinyin of name
    RUV_DEFINES::SortData orderSortData;  // the entry's position in the roster
    QString nick_name;
    qint32 online_duration = 0;

    // The member object's own keys, in the order they are read (and missing ones logged); the device
    // keys are read from its "device_info" object.
    static void RegisterJSONConverter(Lyn::JSONValueConverter<StudentInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const StudentInfo& info);
