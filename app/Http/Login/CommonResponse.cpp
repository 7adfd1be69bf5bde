#include "Http/Login/CommonResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CommonResponse::RegisterJSONConverter(JSONValueConverter<CommonResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &CommonResponse::code);
    converter->RegisterFieldWith<TextValue>("msg", &CommonResponse::msg);
}

QString CommonResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(RuvDebugString(msg));
}

QDebug operator<<(QDebug stream, const CommonResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
