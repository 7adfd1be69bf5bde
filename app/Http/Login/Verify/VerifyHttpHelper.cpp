#include "Http/Login/Verify/VerifyHttpHelper.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"
#include "Http/Login/TerminalTypeDef.h"
#include "update/PVersionInfo.h"

namespace Lyn {

namespace {

// The one value of a wait reply besides the envelope.
struct WaitSeconds {
    qint32 cd_secs = VerifyHttpHelper::kDefaultWaitSecs;

    static void RegisterJSONConverter(JSONValueConverter<WaitSeconds>* converter) {
        converter->RegisterFieldWith<WholeNumberValue<qint32>>("cd_secs", &WaitSeconds::cd_secs);
    }
};

}  // namespace

VerifyHttpHelper::VerifyHttpHelper(QObject* parent) : QObject(parent) {}

QString VerifyHttpHelper::getVerifyCode(const QString& phone) {
    const QString text = phone + QLatin1Char('|') + PVersionInfo::getAppVerionInfo().fullVersionString() +
                         QLatin1Char('|') + QString::number(TerminalTypeDef::getLoginTerminalType());
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

void VerifyHttpHelper::fetchMsgCode(const QString& phone, Lyn::GetMsgCodeBizType bizType) {
    HttpRequest request;
    request.setUrl(ServerConfig::GetInstance().getUrl(ServerConfig::AuthMsgCode));
    request.setHeader(HttpHeader::getRawHeader(QStringLiteral("Connection"), QStringLiteral("close")));
    request.setHeader(HttpHeader::getHeader(HttpHeader::ContentType, QStringLiteral("application/json")));
    const QJsonObject body{{QStringLiteral("phone"), phone},
                           {QStringLiteral("verify_code"), getVerifyCode(phone)},
                           {QStringLiteral("ver"), PVersionInfo::getAppVerionInfo().fullVersionString()},
                           {QStringLiteral("ctype"), QString::number(TerminalTypeDef::getLoginTerminalType())},
                           {QStringLiteral("biz_type"), QString::number(static_cast<int>(bizType))}};
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    connect(reply, &HttpReply::finished, this, &VerifyHttpHelper::slotFetchMsgCodeResponse);
    // Released after the handler, also when this helper is gone by then.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
}

void VerifyHttpHelper::slotFetchMsgCodeResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        emit fetchMsgCodeNetError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("Fetch Msg Code Response :") + QStringLiteral(":") +
                 QStringLiteral("content=%1").arg(RuvDebugString(HttpUtil::maskReplyBody(body))));
    CommonResponse response;
    const int code = parseFetchMsgCodeResult(body, response);
    if (code == 0) {
        emit fetchMsgCodeSucceed();
    } else if (code == kWaitCode) {
        const QString wait = Locale::GetInstance()
                                 .GetStringFromID(QStringLiteral("IDS_FETCH_MSG_WAIT_AMONMENT"))
                                 .arg(getFetchMsgRemaingSecs(body));
        emit fetchMsgCodeWaitAmonment(HttpErrorCode::GetErrorCodeDetail(code, response.msg) + wait);
    } else {
        emit fetchMsgCodeRejected(HttpErrorCode::GetErrorCodeDetail(code, response.msg));
    }
}

int VerifyHttpHelper::parseFetchMsgCodeResult(const QByteArray& bytes, CommonResponse& response) {
    JSONRecordReader<CommonResponse>::read(bytes, &response);
    return response.code;
}

int VerifyHttpHelper::getFetchMsgRemaingSecs(const QByteArray& bytes) {
    WaitSeconds wait;
    JSONRecordReader<WaitSeconds>::read(bytes, &wait);
    return wait.cd_secs;
}

}  // namespace Lyn
