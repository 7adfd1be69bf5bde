#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "Http/Login/CommonResponse.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginResponse.h"
#include "Http/Login/LoginVerifyData.h"
#include "Http/Login/VerifyCodeLoginResponse.h"

namespace Lyn {

class HttpReply;
class HttpRequest;

// The login service's client: password login, SMS-code login and password reset, one JSON POST each.
// Every login reply, whatever its code, is poured into PLoginManager before the signal goes out. A
// login page owns one helper and reuses it; its first transport failure of a password login is sent
// again silently, once per helper. GUI thread only.
class LoginHttpHelper : public QObject {
    Q_OBJECT

public:
    explicit LoginHttpHelper(QObject* parent = nullptr);

    void Login(const LoginData& data);
    void LoginWithVerifyCode(const LoginVerifyData& data);
    // newPassword is the lower-case hex MD5 of the new password's Latin-1 bytes.
    void resetPassword(QString phone, QString code, QString newPassword);

    // Reply readers (tests use them too): a whole JSON number reads as itself and anything else as 0,
    // a JSON string as itself and anything else as empty, an absent key keeps the default; a "code"
    // that is not a whole number reads as -1, a failure.
    static void ParseLoginResponse(const QByteArray& bytes, LoginResponse& response);
    // The login fields, PLoginManager::updateLoginInfo, then "pwd".
    static void parseVerifyCodeResponse(const QByteArray& bytes, VerifyCodeLoginResponse& resp);
    static void parseCommonResponse(const QByteArray& bytes, CommonResponse& commonRsp);

signals:
    void signal_loginResponse(const Lyn::LoginResponse& response);
    void signal_loginNetworkError(int code, const QString& msg);
    void signal_verifyCodeLoginResponse(const Lyn::VerifyCodeLoginResponse& resp);
    void signal_verifyCodeLoginNetError(int code, const QString& msg);
    void signalResetPwdNetworkError(int code, const QString& msg);
    void signalResetPwdResponse(const Lyn::CommonResponse& commonRsp);

public slots:
    void slotVerifyCodeLoginResponse();

private:
    void onLoginFinished(HttpReply* reply);
    void onResetPasswordFinished(HttpReply* reply);

    LoginData m_loginData;
    bool m_retry = true;
};

}  // namespace Lyn
