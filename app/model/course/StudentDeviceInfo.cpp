/*
 * Ties the device keys of a roster member to the fields of StudentDeviceInfo and writes those
 * fields as one line of log text. The four texts are read with TextValue and the three type
 * numbers as whole 32-bit numbers.
 */
#include "model/course/StudentDeviceInfo.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

void StudentDeviceInfo::RegisterJSONConverter(Lyn::JSONValueConverter<StudentDeviceInfo>* converter) {
    using Lyn::TextValue;
    using Integer = Lyn::WholeNumberValue<qint32>;
    // PCourseUserManager::parseStudenInfo also checks the reply against the keys registered here,
    // so adding one makes any member without it count as incomplete.
    converter->RegisterFieldWith<TextValue>("brand", &StudentDeviceInfo::brand);
    converter->RegisterFieldWith<TextValue>("model", &StudentDeviceInfo::model);
    converter->RegisterFieldWith<TextValue>("ver", &StudentDeviceInfo::ver);
    converter->RegisterFieldWith<TextValue>("sys_ver", &StudentDeviceInfo::sys_ver);
    converter->RegisterFieldWith<Integer>("sys_type", &StudentDeviceInfo::sys_type);
    converter->RegisterFieldWith<Integer>("net_type", &StudentDeviceInfo::net_type);
    converter->RegisterFieldWith<Integer>("client_type", &StudentDeviceInfo::client_type);
}

QString StudentDeviceInfo::toLogString() const {
    return QStringLiteral("sys_type=%1").arg(RuvDebugString(sys_type)) + QStringLiteral(",") +
           QStringLiteral("client_type=%1").arg(RuvDebugString(client_type)) + QStringLiteral(",") +
           QStringLiteral("net_type=%1").arg(RuvDebugString(net_type)) + QStringLiteral(",") +
           QStringLiteral("brand=%1").arg(RuvDebugString(brand)) + QStringLiteral(",") +
           QStringLiteral("model=%1").arg(RuvDebugString(model)) + QStringLiteral(",") +
           QStringLiteral("ver=%1").arg(RuvDebugString(ver)) + QStringLiteral(",") +
           QStringLiteral("sys_ver=%1").arg(RuvDebugString(sys_ver));
}

QDebug operator<<(QDebug stream, const StudentDeviceInfo& info) {
    QDebugStateSaver saver(stream);
    // Without noquote, QDebug would put the text in quotation marks and escape special characters;
    // the saver undoes the setting afterwards.
    stream.noquote() << info.toLogString();
    return stream;
}
