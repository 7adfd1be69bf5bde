#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Global/JSONValueConverter.h"
#include "Http/Login/LoginResponse.h"

namespace Lyn {

// An SMS-code login reply: the login fields and the password digest the service hands out with a
// successful login, which the login flow remembers (password mode 2).
struct VerifyCodeLoginResponse : LoginResponse {
    QString pwd;

    // Only "pwd": the login fields are read by LoginResponse's declaration.
    static void RegisterJSONConverter(JSONValueConverter<VerifyCodeLoginResponse>* converter);
    // Never shows the token or the digest.
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const VerifyCodeLoginResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::VerifyCodeLoginResponse)
