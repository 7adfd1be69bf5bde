#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

// The device a roster member uses, as the course service reports it. The roster table shows client_type
// and net_type through RUV_DEFINES::getClientTypeContent and getNetworkTypeContent.
struct StudentDeviceInfo {
    qint32 sys_type = -1;
    qint32 client_type = -1;
    qint32 net_type = -1;
    QString brand;
    QString model;
    QString ver;
    QString sys_ver;

    // In the order a member's device keys are read (and missing ones logged).
    static void RegisterJSONConverter(Lyn::JSONValueConverter<StudentDeviceInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const StudentDeviceInfo& info);
