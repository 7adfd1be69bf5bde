#include "Http/Login/LoginVerifyData.h"

#include "Http/Login/TerminalTypeDef.h"
#include "update/PVersionInfo.h"

namespace Lyn {

LoginVerifyData LoginVerifyData::populate(const QString& account, const QString& verifyCode) {
    LoginVerifyData data;
    data.account = account;
    data.version = PVersionInfo::getAppVerionInfo().fullVersionString();
    data.terminal = TerminalTypeDef::getLoginTerminalType();
    data.verifyCode = verifyCode;
    return data;
}

QString LoginVerifyData::toLogString() const { return LoginData::toLogString(); }

QDebug operator<<(QDebug stream, const LoginVerifyData& data) {
    QDebugStateSaver saver(stream);
    stream.noquote() << data.toLogString();
    return stream;
}

}  // namespace Lyn
