#include "Http/Login/LoginHttpHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// A POST of body to the endpoint of type; the logins add their own Connection and Content-Type lines
// before the common header set.
HttpReply* postJson(int type, const QJsonObject& body, bool loginHeaders) {
    HttpRequest request;
    request.setUrl(ServerConfig::GetInstance().getUrl(type));
    if (loginHeaders) {
        request.setHeader(HttpHeader::getRawHeader(QStringLiteral("Connection"), QStringLiteral("close")));
        request.setHeader(HttpHeader::getHeader(HttpHeader::ContentType, QStringLiteral("application/json")));
    }
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // Released after the handlers connected before this have run, on every path, also when the
    // helper is gone by then.
    QObject::connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    return reply;
}

}  // namespace

LoginHttpHelper::LoginHttpHelper(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Lyn::LoginResponse>("Lyn::LoginResponse");
    qRegisterMetaType<Lyn::VerifyCodeLoginResponse>("Lyn::VerifyCodeLoginResponse");
    qRegisterMetaType<Lyn::CommonResponse>("Lyn::CommonResponse");
}

void LoginHttpHelper::Login(const LoginData& data) {
    RUV_LOG_INFO(QStringLiteral("Login") + QStringLiteral(":") +
                 QStringLiteral("login_data.account=%1").arg(RuvDebugString(data.account)) + QStringLiteral(",") +
                 QStringLiteral("login_data.version=%1").arg(RuvDebugString(data.version)) + QStringLiteral(",") +
                 QStringLiteral("login_data.terminal=%1").arg(RuvDebugString(data.terminal)));
    m_loginData = data;
    const QJsonObject body{{QStringLiteral("phone"), data.account},
                           {QStringLiteral("pwd"), data.password},
                           {QStringLiteral("ver"), data.version},
                           {QStringLiteral("ctype"), QString::number(data.terminal)}};
    HttpReply* reply = postJson(ServerConfig::AuthLogin, body, true);
    connect(reply, &HttpReply::finished, this, [this, reply] { onLoginFinished(reply); });
}

void LoginHttpHelper::onLoginFinished(HttpReply* reply) {
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("Login failed, error: %1 msg:%2").arg(reply->error()).arg(reply->errorText()));
        if (m_retry) {
            m_retry = false;
            Login(m_loginData);
            return;
        }
        emit signal_loginNetworkError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("Login response: ") + QStringLiteral(":") +
                 QStringLiteral("ret_content=%1").arg(RuvDebugString(HttpUtil::maskReplyBody(body))));
    LoginResponse response;
    ParseLoginResponse(body, response);
    PLoginManager::getInstance()->updateLoginInfo(body);
    emit signal_loginResponse(response);
}

void LoginHttpHelper::LoginWithVerifyCode(const LoginVerifyData& data) {
    RUV_LOG_INFO(QStringLiteral("Login") + QStringLiteral(":") +
                 QStringLiteral("loginData.account=%1").arg(RuvDebugString(data.account)) + QStringLiteral(",") +
                 QStringLiteral("loginData.version=%1").arg(RuvDebugString(data.version)) + QStringLiteral(",") +
                 QStringLiteral("loginData.terminal=%1").arg(RuvDebugString(data.terminal)));
    const QJsonObject body{{QStringLiteral("phone"), data.account},
                           {QStringLiteral("ver"), data.version},
                           {QStringLiteral("ctype"), QString::number(data.terminal)},
                           {QStringLiteral("verify_code"), VerifyHttpHelper::getVerifyCode(data.account)},
                           {QStringLiteral("code"), data.verifyCode}};
    HttpReply* reply = postJson(ServerConfig::AuthCodeLogin, body, true);
    connect(reply, &HttpReply::finished, this, &LoginHttpHelper::slotVerifyCodeLoginResponse);
}

void LoginHttpHelper::slotVerifyCodeLoginResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("slotVerifyCodeLoginResponse failed: ") + reply->errorText());
        emit signal_verifyCodeLoginNetError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("Verify Code Login Response:") + QStringLiteral(":") +
                 QStringLiteral("content=%1").arg(RuvDebugString(HttpUtil::maskReplyBody(body))));
    VerifyCodeLoginResponse resp;
    parseVerifyCodeResponse(body, resp);
    emit signal_verifyCodeLoginResponse(resp);
}

void LoginHttpHelper::resetPassword(QString phone, QString code, QString newPassword) {
    RUV_LOG_INFO(QStringLiteral("ResetPassword") + QStringLiteral(":") +
                 QStringLiteral("phoneNo=%1").arg(RuvDebugString(phone)));
    const QJsonObject body{
        {QStringLiteral("phoneno"), phone}, {QStringLiteral("code"), code}, {QStringLiteral("password"), newPassword}};
    HttpReply* reply = postJson(ServerConfig::AuthResetPassword, body, false);
    connect(reply, &HttpReply::finished, this, [this, reply] { onResetPasswordFinished(reply); });
}

void LoginHttpHelper::onResetPasswordFinished(HttpReply* reply) {
    if (reply->hasError()) {
        RUV_LOG_WARNING(
            QStringLiteral("ResetPassword failed, error: %1 msg:%2").arg(reply->error()).arg(reply->errorText()));
        emit signalResetPwdNetworkError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("ResetPassword response: ") + QStringLiteral(":") +
                 QStringLiteral("ret_content=%1").arg(RuvDebugString(HttpUtil::maskReplyBody(body))));
    CommonResponse commonRsp;
    parseCommonResponse(body, commonRsp);
    emit signalResetPwdResponse(commonRsp);
}

void LoginHttpHelper::ParseLoginResponse(const QByteArray& bytes, LoginResponse& response) {
    JSONRecordReader<LoginResponse>::read(bytes, &response);
}

void LoginHttpHelper::parseVerifyCodeResponse(const QByteArray& bytes, VerifyCodeLoginResponse& resp) {
    ParseLoginResponse(bytes, resp);
    PLoginManager::getInstance()->updateLoginInfo(bytes);
    JSONRecordReader<VerifyCodeLoginResponse>::read(bytes, &resp);
}

void LoginHttpHelper::parseCommonResponse(const QByteArray& bytes, CommonResponse& commonRsp) {
    JSONRecordReader<CommonResponse>::read(bytes, &commonRsp);
}

}  // namespace Lyn
