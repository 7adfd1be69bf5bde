#include "Http/User/UploadAvatarResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UploadAvatarResponse::RegisterJSONConverter(JSONValueConverter<UploadAvatarResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &UploadAvatarResponse::code);
    converter->RegisterFieldWith<TextValue>("msg", &UploadAvatarResponse::msg);
    converter->RegisterFieldWith<TextValue>("url", &UploadAvatarResponse::url);
}

QString UploadAvatarResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(RuvDebugString(msg)) + QStringLiteral(",") +
           QStringLiteral("detail=%1").arg(RuvDebugString(detail)) + QStringLiteral(",") +
           QStringLiteral("url=%1").arg(RuvDebugString(url));
}

QDebug operator<<(QDebug stream, const UploadAvatarResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
