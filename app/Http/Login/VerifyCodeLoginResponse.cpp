#include "Http/Login/VerifyCodeLoginResponse.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void VerifyCodeLoginResponse::RegisterJSONConverter(JSONValueConverter<VerifyCodeLoginResponse>* converter) {
    converter->RegisterFieldWith<TextValue>("pwd", &VerifyCodeLoginResponse::pwd);
}

QString VerifyCodeLoginResponse::toLogString() const { return LoginResponse::toLogString(); }

QDebug operator<<(QDebug stream, const VerifyCodeLoginResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
