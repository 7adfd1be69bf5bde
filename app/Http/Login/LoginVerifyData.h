#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Login/LoginData.h"

namespace Lyn {

// An SMS-code login request: the password-login fields (password unused) and the code the user typed.
struct LoginVerifyData : LoginData {
    QString verifyCode;

    static LoginVerifyData populate(const QString& account, const QString& verifyCode);

    // Never shows the code.
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const LoginVerifyData& data);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::LoginVerifyData)
