#include "Http/User/UserInfoResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UserInfoResponse::RegisterJSONConverter(JSONValueConverter<UserInfoResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &UserInfoResponse::code);
    converter->RegisterFieldWith<RecordListValue<UserInfoItem>>("infos", &UserInfoResponse::infos);
}

QString UserInfoResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("infos=%1").arg(Ruv::listToLogString(infos));
}

QDebug operator<<(QDebug stream, const UserInfoResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
