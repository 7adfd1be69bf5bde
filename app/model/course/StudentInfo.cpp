#include "model/course/StudentInfo.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

void StudentInfo::RegisterJSONConverter(Lyn::JSONValueConverter<StudentInfo>* converter) {
    using Lyn::TextValue;
    using Integer = Lyn::WholeNumberValue<qint32>;
    converter->RegisterFieldWith<TextValue>("class_group_name", &StudentInfo::class_group_name);
    converter->RegisterFieldWith<TextValue>("name", &StudentInfo::name);
    converter->RegisterFieldWith<TextValue>("nick_name", &StudentInfo::nick_name);
    converter->RegisterFieldWith<Integer>("is_online", &StudentInfo::is_online);
    converter->RegisterFieldWith<Integer>("identity", &StudentInfo::identity);
    converter->RegisterFieldWith<Lyn::WholeNumberValue<quint32>>("uid", &StudentInfo::uid);
    converter->RegisterFieldWith<Integer>("online_duration", &StudentInfo::online_duration);
}

QString StudentInfo::toLogString() const {
    return QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("name=%1").arg(RuvDebugString(name)) + QStringLiteral(",") +
           QStringLiteral("nick_name=%1").arg(RuvDebugString(nick_name)) + QStringLiteral(",") +
           QStringLiteral("identity=%1").arg(RuvDebugString(identity)) + QStringLiteral(",") +
           QStringLiteral("is_online=%1").arg(RuvDebugString(is_online)) + QStringLiteral(",") +
           QStringLiteral("class_group_name=%1").arg(RuvDebugString(class_group_name)) + QStringLiteral(",") +
           QStringLiteral("online_duration=%1").arg(RuvDebugString(online_duration)) + QStringLiteral(",") +
           QStringLiteral("device_info=%1").arg(RuvDebugString(device_info));
}

QDebug operator<<(QDebug stream, const StudentInfo& info) {
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}
