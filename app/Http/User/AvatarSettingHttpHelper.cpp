#include "Http/User/AvatarSettingHttpHelper.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/core/FileUtility.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

QJsonArray uidArray(const QVector<uint32_t>& uids) {
    QJsonArray array;
    for (uint32_t uid : uids) array.append(static_cast<qint64>(uid));
    return array;
}

// The top-level object of a body; an empty object when the body is not one.
QJsonObject topObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

QString normalisedUrl(const QString& url) { return QUrl(url, QUrl::TolerantMode).toString(); }

bool isKeySuffix(const QString& suffix) {
    if (suffix.isEmpty() || suffix.size() > AvatarSettingHttpHelper::kMaxKeySuffixLength) return false;
    for (const QChar c : suffix) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok) return false;
    }
    return true;
}

QString maskedBody(const QByteArray& body) { return RuvDebugString(HttpUtil::maskReplyBody(body)); }

void logOrgError(int code, const QString& secondName, const QString& secondValue) {
    RUV_LOG_WARNING(QStringLiteral("updateOrg error:") + QStringLiteral(":") +
                    QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
                    QStringLiteral("%1=%2").arg(secondName, RuvDebugString(secondValue)));
}

}  // namespace

AvatarSettingHttpHelper::AvatarSettingHttpHelper(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QSharedPointer<Lyn::UploadAvatarResponse>>("QSharedPointer<Lyn::UploadAvatarResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::UpdateNickResponse>>("QSharedPointer<Lyn::UpdateNickResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::UserInfoResponse>>("QSharedPointer<Lyn::UserInfoResponse>");
    qRegisterMetaType<QSharedPointer<Lyn::UserGroupInfoResponse>>("QSharedPointer<Lyn::UserGroupInfoResponse>");
}

AvatarSettingHttpHelper::~AvatarSettingHttpHelper() = default;

void AvatarSettingHttpHelper::makeRequest(const QString& url, HttpRequest* request) {
    if (!request) return;
    request->setUrl(url);
    MakeHeader(request);
}

void AvatarSettingHttpHelper::MakeHeader(HttpRequest* request) {
    if (request) request->setJsonRequestHeader();
}

HttpReply* AvatarSettingHttpHelper::post(const QString& url, const QByteArray& body, const QString& extraHeader) {
    HttpRequest request;
    makeRequest(url, &request);
    if (!extraHeader.isEmpty()) request.setHeader(extraHeader);
    request.setData(body);
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // Released after the handler connected next, on every path, also when this helper is gone.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    return reply;
}

QString AvatarSettingHttpHelper::avatarFileKey(const QString& filePath, const QByteArray& data) {
    const QString name = QFileInfo(filePath).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    if (!isKeySuffix(suffix)) suffix.clear();
    return QStringLiteral("avatar_") + FileUtility::GetFileUrlMd5(data) + QLatin1Char('.') + suffix;
}

bool AvatarSettingHttpHelper::handleHttpCode(const QJsonObject& obj) {
    const int code = ServiceCodeValue::read(obj.value(QStringLiteral("code")));
    if (code != 0) HttpErrorHandler::handleError(code, nullptr, QString());
    return code == 0;
}

// --- avatar upload

void AvatarSettingHttpHelper::UploadAvatar(const QString& filePath, const QByteArray& data) {
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(RuvDebugString(filePath)));
    const QString key = HttpHeader::getRawHeader(QStringLiteral("X-Key-Filekey"), avatarFileKey(filePath, data));
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::UserUploadPhoto), data, key);
    connect(reply, &HttpReply::finished, this, [this, reply, filePath] { onUploadAvatarFinished(reply, filePath); });
}

void AvatarSettingHttpHelper::onUploadAvatarFinished(HttpReply* reply, const QString& filePath) {
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("UploadAvatar error:%1 msg:%2").arg(reply->error()).arg(reply->errorText()));
        emit signal_uploadAvatarNetError(reply->error(), reply->errorText());
        return;
    }
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(reply->resp())));
    emit signal_uploadAvatarResponse(parseUploadAvatarResponse(reply->resp()), filePath);
}

QSharedPointer<UploadAvatarResponse> AvatarSettingHttpHelper::parseUploadAvatarResponse(const QByteArray& body) {
    auto record = QSharedPointer<UploadAvatarResponse>::create();
    JSONRecordReader<UploadAvatarResponse>::read(topObject(body), record.data());
    record->detail = HttpErrorCode::GetErrorCodeDetail(record->code, record->msg);
    return record;
}

// --- nick name

void AvatarSettingHttpHelper::UpdateNickName(const QString& nickName) {
    RUV_LOG_INFO(QStringLiteral("nick_name=%1").arg(RuvDebugString(nickName)));
    const QJsonObject body{{QStringLiteral("nick_name"), nickName}};
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::UserNickName),
                            QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &HttpReply::finished, this, [this, reply, nickName] { onUpdateNickNameFinished(reply, nickName); });
}

void AvatarSettingHttpHelper::onUpdateNickNameFinished(HttpReply* reply, const QString& nickName) {
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("UpdateNickName error:%1 msg:%2").arg(reply->error()).arg(reply->errorText()));
        emit signal_updateNicknameNetError(reply->error(), reply->errorText());
        return;
    }
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(reply->resp())));
    emit signal_updateNicknameResponse(parseUpdateNickResponse(reply->resp()), nickName);
}

QSharedPointer<UpdateNickResponse> AvatarSettingHttpHelper::parseUpdateNickResponse(const QByteArray& body) {
    auto record = QSharedPointer<UpdateNickResponse>::create();
    JSONRecordReader<UpdateNickResponse>::read(topObject(body), record.data());
    record->detail = HttpErrorCode::GetErrorCodeDetail(record->code, record->msg);
    return record;
}

// --- profiles

void AvatarSettingHttpHelper::fetchUserInfo(const QVector<uint32_t>& uids) {
    RUV_LOG_FUNC();
    const QJsonObject body{{QStringLiteral("uids"), uidArray(uids)}};
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::UserInfo),
                            QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &HttpReply::finished, this, &AvatarSettingHttpHelper::slotFetchUserInfoResponse);
}

void AvatarSettingHttpHelper::slotFetchUserInfoResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("AvatarSettingHttpHelper::slotFetchUserInfoResponse failed: ") +
                        reply->errorText());
        emit signal_fetchUserInfoNetError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = HttpUtil::uncompressByteResp(reply->resp());
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(body)));
    const QJsonObject obj = topObject(body);
    if (!handleHttpCode(obj)) return;
    emit signal_fetchUserInfoResponse(parseUserInfoResponse(obj));
}

QSharedPointer<UserInfoResponse> AvatarSettingHttpHelper::parseUserInfoResponse(const QJsonObject& obj) {
    auto record = QSharedPointer<UserInfoResponse>::create();
    JSONRecordReader<UserInfoResponse>::read(obj, record.data());
    return record;
}

// --- course groups

void AvatarSettingHttpHelper::fetchUserGroupInfo(const QVector<uint32_t>& uids, const QString& courseId) {
    RUV_LOG_INFO(QStringLiteral("uids=%1").arg(RuvDebugString(uids)) + QStringLiteral(",") +
                 QStringLiteral("course_id=%1").arg(RuvDebugString(courseId)));
    const QJsonDocument doc(
        QJsonObject{{QStringLiteral("uids"), uidArray(uids)}, {QStringLiteral("courseid"), courseId}});
    HttpReply* reply = post(normalisedUrl(ServerConfig::GetInstance().getUrl(ServerConfig::CourseGroupInfo)),
                            doc.toJson(QJsonDocument::Indented));
    connect(reply, &HttpReply::finished, this, &AvatarSettingHttpHelper::slotFetchUserGroupInfoResponse);
    RUV_LOG_FATAL(QStringLiteral("doc.toJson()=%1").arg(RuvDebugString(doc.toJson(QJsonDocument::Indented))));
}

void AvatarSettingHttpHelper::slotFetchUserGroupInfoResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    const QByteArray body = HttpUtil::uncompressByteResp(reply->resp());
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(body)));
    if (reply->hasError()) {
        RUV_LOG_WARNING(QStringLiteral("AvatarSettingHttpHelper::slotFetchUserGroupInfoResponse failed: ") +
                        reply->errorText());
        return;
    }
    const QJsonObject obj = topObject(body);
    if (!handleHttpCode(obj)) return;
    emit signal_fetchUserGroupInfoResponse(parseUserGroupInfoResponse(obj));
}

QSharedPointer<UserGroupInfoResponse> AvatarSettingHttpHelper::parseUserGroupInfoResponse(const QJsonObject& obj) {
    auto record = QSharedPointer<UserGroupInfoResponse>::create();
    JSONRecordReader<UserGroupInfoResponse>::read(obj, record.data());
    return record;
}

// --- organisations

void AvatarSettingHttpHelper::fetchOrgList() {
    HttpReply* reply = post(normalisedUrl(ServerConfig::GetInstance().getUrl(ServerConfig::UserOrgList)), QByteArray());
    connect(reply, &HttpReply::finished, this, &AvatarSettingHttpHelper::slotFetchOrgListResp);
}

void AvatarSettingHttpHelper::slotFetchOrgListResp() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(HttpUtil::uncompressByteResp(reply->resp()))));
    if (reply->hasError()) {
        logOrgError(reply->error(), QStringLiteral("msg"), reply->errorText());
        emit sigFetchOrgError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(body)));
    const QJsonObject obj = topObject(body);
    const int code = ServiceCodeValue::read(obj.value(QStringLiteral("code")));
    if (code != 0) {
        const QString msg = obj.value(QStringLiteral("msg")).toString();
        const QString detail = HttpErrorCode::GetErrorCodeDetail(code, msg);
        logOrgError(code, QStringLiteral("detail"), detail);
        emit sigFetchOrgError(code, detail);
        return;
    }
    PLoginManager::getInstance()->updateOrgInfo(body);
}

void AvatarSettingHttpHelper::updateOrg(int orgId) {
    RUV_LOG_INFO(QStringLiteral("orgId=%1").arg(RuvDebugString(orgId)));
    const QJsonObject body{{QStringLiteral("org_id"), orgId}};
    HttpReply* reply = post(ServerConfig::GetInstance().getUrl(ServerConfig::UserOrgUpdate),
                            QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &HttpReply::finished, this, [this, reply, orgId] { onUpdateOrgFinished(reply, orgId); });
}

void AvatarSettingHttpHelper::onUpdateOrgFinished(HttpReply* reply, int orgId) {
    if (reply->hasError()) {
        logOrgError(reply->error(), QStringLiteral("msg"), reply->errorText());
        emit sigUpdateOrgError(reply->error(), reply->errorText());
        return;
    }
    const QByteArray body = reply->resp();
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(maskedBody(body)));
    const QJsonObject obj = topObject(body);
    const int code = ServiceCodeValue::read(obj.value(QStringLiteral("code")));
    if (code != 0) {
        const QString detail = HttpErrorCode::GetErrorCodeDetail(code, obj.value(QStringLiteral("msg")).toString());
        logOrgError(code, QStringLiteral("detail"), detail);
        emit sigUpdateOrgError(code, detail);
        return;
    }
    PLoginManager::getInstance()->updateDefaultOrgInfo(orgId);
}

}  // namespace Lyn
