#include "Http/FileSystem/FSCommonResponse.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void FSCommonResponse::RegisterJSONConverter(JSONValueConverter<FSCommonResponse>* converter) {
    // Only a whole number is a code: a text such as "ok" would read as 0 and pass for success.
    converter->RegisterFieldWith<ServiceCodeValue>("code", &FSCommonResponse::code);
    converter->RegisterField("msg", &FSCommonResponse::msg);
}

QString FSCommonResponse::toLogString() const {
    return QStringLiteral("code=%1 msg=%2").arg(code).arg(msg);
}

QDebug operator<<(QDebug debug, const FSCommonResponse& response) {
    QDebugStateSaver saver(debug);
    debug.noquote() << response.toLogString();
    return debug;
}

}  // namespace Lyn
