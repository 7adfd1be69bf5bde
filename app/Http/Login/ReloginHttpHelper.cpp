#include "Http/Login/ReloginHttpHelper.h"

#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Login/PasswordEncoder.h"

namespace Lyn {

ReloginHttpHelper::ReloginHttpHelper(QObject* parent) : LoginHttpHelper(parent) {
    connect(this, &LoginHttpHelper::signal_loginResponse, this, &ReloginHttpHelper::setConfigOnReloginDone);
    connect(this, &LoginHttpHelper::signal_loginNetworkError, this, [this](int code, const QString& msg) {
        RUV_LOG_WARNING(QStringLiteral("relogin network error") + QStringLiteral(":") +
                        QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
                        QStringLiteral("msg=%1").arg(RuvDebugString(msg)));
        m_busy = false;
        emit reloginFailed();
    });
}

void ReloginHttpHelper::relogin() {
    if (m_busy) return;
    RUV_LOG_INFO(QStringLiteral("Relogin"));
    // Busy from the request for the stored account on: a second call while the credential store
    // answers sends nothing.
    m_busy = true;
    GlobalConfig::GetInstance().GetUserLoginInfo(
        this, [this](const QString& account, const QByteArray& bytes, int mode) {
            const QString password = mode == GlobalConfig::PasswordEncoded
                                         ? QString::fromUtf8(PasswordEncoder::encrypt(account.toUtf8(), bytes))
                                         : QString::fromUtf8(bytes);
            Login(LoginData::populate(account, password, mode == GlobalConfig::PasswordDigest));
        });
}

void ReloginHttpHelper::setConfigOnReloginDone(const Lyn::LoginResponse& response) {
    m_busy = false;
    if (response.code == 0) {
        GlobalConfig::GetInstance().setNickNameInfo(response.nick_name);
        emit reloginSucceed();
        return;
    }
    RUV_LOG_WARNING(QStringLiteral("relogin refused") + QStringLiteral(":") +
                    QStringLiteral("code=%1").arg(RuvDebugString(response.code)) + QStringLiteral(",") +
                    QStringLiteral("msg=%1").arg(RuvDebugString(response.msg)));
    emit reloginFailed();
}

}  // namespace Lyn
