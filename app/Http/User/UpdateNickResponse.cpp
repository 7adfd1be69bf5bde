#include "Http/User/UpdateNickResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UpdateNickResponse::RegisterJSONConverter(JSONValueConverter<UpdateNickResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &UpdateNickResponse::code);
    converter->RegisterFieldWith<TextValue>("msg", &UpdateNickResponse::msg);
}

QString UpdateNickResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(RuvDebugString(msg)) + QStringLiteral(",") +
           QStringLiteral("detail=%1").arg(RuvDebugString(detail));
}

QDebug operator<<(QDebug stream, const UpdateNickResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
