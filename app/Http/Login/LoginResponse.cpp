#include "Http/Login/LoginResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void LoginResponse::RegisterJSONConverter(JSONValueConverter<LoginResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &LoginResponse::code);
    converter->RegisterFieldWith<TextValue>("msg", &LoginResponse::msg);
    converter->RegisterFieldWith<WholeNumberValue<quint32>>("uid", &LoginResponse::uid);
    converter->RegisterFieldWith<TextValue>("phoneno", &LoginResponse::phoneno);
    converter->RegisterFieldWith<TextValue>("token", &LoginResponse::token);
    converter->RegisterFieldWith<TextValue>("photo_url", &LoginResponse::photo_url);
    converter->RegisterFieldWith<TextValue>("nick_name", &LoginResponse::nick_name);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("biz_role", &LoginResponse::biz_role);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("biz_type", &LoginResponse::biz_type);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("monitor", &LoginResponse::monitor);
}

QString LoginResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(RuvDebugString(msg)) + QStringLiteral(",") +
           QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("phoneno=%1").arg(RuvDebugString(phoneno)) + QStringLiteral(",") +
           QStringLiteral("photo_url=%1").arg(RuvDebugString(photo_url)) + QStringLiteral(",") +
           QStringLiteral("nick_name=%1").arg(RuvDebugString(nick_name)) + QStringLiteral(",") +
           QStringLiteral("biz_role=%1").arg(RuvDebugString(biz_role)) + QStringLiteral(",") +
           QStringLiteral("biz_type=%1").arg(RuvDebugString(biz_type)) + QStringLiteral(",") +
           QStringLiteral("monitor=%1").arg(RuvDebugString(monitor));
}

QDebug operator<<(QDebug stream, const LoginResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
