#include "Http/User/UserGroupInfoResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UserGroupInfoResponse::RegisterJSONConverter(JSONValueConverter<UserGroupInfoResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &UserGroupInfoResponse::code);
    converter->RegisterFieldWith<RecordListValue<UserGroupItem>>("infos", &UserGroupInfoResponse::infos);
}

QString UserGroupInfoResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("infos=%1").arg(Ruv::listToLogString(infos));
}

QDebug operator<<(QDebug stream, const UserGroupInfoResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
