#include "Http/Login/LoginData.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/core/FileUtility.h"
#include "Http/Login/TerminalTypeDef.h"
#include "update/PVersionInfo.h"

namespace Lyn {

LoginData LoginData::populate(const QString& account, const QString& password, bool isEncoded) {
    LoginData data;
    data.account = account;
    data.password = isEncoded ? password : passwordDigest(password);
    data.version = PVersionInfo::getAppVerionInfo().fullVersionString();
    data.terminal = TerminalTypeDef::getLoginTerminalType();
    return data;
}

QString LoginData::passwordDigest(const QString& password) { return FileUtility::GetFileUrlMd5(password.toLatin1()); }

QString LoginData::toLogString() const {
    return QStringLiteral("account=%1").arg(RuvDebugString(account)) + QStringLiteral(",") +
           QStringLiteral("version=%1").arg(RuvDebugString(version)) + QStringLiteral(",") +
           QStringLiteral("terminal=%1").arg(RuvDebugString(terminal));
}

QDebug operator<<(QDebug stream, const LoginData& data) {
    QDebugStateSaver saver(stream);
    stream.noquote() << data.toLogString();
    return stream;
}

}  // namespace Lyn
