#include "Http/FileSystem/FileSystemHttpHelper.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

int flag(bool value) { return value ? 1 : 0; }

void warnFailure(const char* text, const HttpReply* reply) {
    qWarning().noquote() << text << reply->error() << " msg:" << reply->errorText();
}

}  // namespace

FileSystemHttpHelper::FileSystemHttpHelper(QObject* parent) : QObject(parent) {
    // Receivers may take the records across threads or through spies.
    static const bool registered = [] {
        qRegisterMetaType<QSharedPointer<FSCommonResponse>>();
        qRegisterMetaType<QSharedPointer<FSCDResponse>>();
        qRegisterMetaType<QSharedPointer<FSGetFileResponse>>();
        qRegisterMetaType<QSharedPointer<FSDelDirResponse>>();
        qRegisterMetaType<QSharedPointer<FSDelFileResponse>>();
        qRegisterMetaType<QSharedPointer<FSCreateDirResponse>>();
        qRegisterMetaType<QSharedPointer<FSUploadFileResponse>>();
        qRegisterMetaType<QSharedPointer<FSSearchResponse>>();
        return true;
    }();
    Q_UNUSED(registered)
}

QByteArray FileSystemHttpHelper::compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray FileSystemHttpHelper::mkJsonBody(const QString& key, const QString& value, bool isPublic) {
    QJsonObject object;
    object.insert(key, value);
    object.insert(QStringLiteral("public"), flag(isPublic));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void FileSystemHttpHelper::post(int type, const QByteArray& body, Handler handler) {
    HttpRequest request;
    request.setUrl(QUrl(ServerConfig::GetInstance().getUrl(type), QUrl::TolerantMode).toString());
    // The standard JSON header set (lyn-* identity, Content-Type) is added by the reply itself, once.
    request.setData(body);
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    connect(reply, &HttpReply::finished, this, handler);
    // The reply is released even when this client is gone before the answer comes (the handler's own
    // deleteLater and this one are one deletion).
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
}

void FileSystemHttpHelper::cd_pc(const QString& cd_dir, bool isPublic) {
    QJsonObject body;
    body.insert(QStringLiteral("cd_dir"), cd_dir);
    body.insert(QStringLiteral("public"), flag(isPublic));
    post(ServerConfig::NetdiskCdPc, compact(body), &FileSystemHttpHelper::slotCDResponse);
}

void FileSystemHttpHelper::fetchFile(const QString& filePath, bool isPublic) {
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(filePath));
    QJsonObject body;
    body.insert(QStringLiteral("filepath"), filePath);
    body.insert(QStringLiteral("biz_type"), PLoginManager::getInstance()->getInfo().biz_type);
    body.insert(QStringLiteral("public"), flag(isPublic));
    post(ServerConfig::NetdiskFile, compact(body), &FileSystemHttpHelper::slotFetchFileResponse);
}

void FileSystemHttpHelper::delDir(const QString& dirPath, bool isPublic) {
    RUV_LOG_INFO(QStringLiteral("dirPath=%1").arg(dirPath));
    post(ServerConfig::NetdiskDirDel, mkJsonBody(QStringLiteral("del_dir"), dirPath, isPublic),
         &FileSystemHttpHelper::slotDelDirResponse);
}

void FileSystemHttpHelper::delFile(const QString& filePath, bool isPublic) {
    RUV_LOG_INFO(QStringLiteral("filePath=%1").arg(filePath));
    post(ServerConfig::NetdiskFileDel, mkJsonBody(QStringLiteral("file_path"), filePath, isPublic),
         &FileSystemHttpHelper::slotDelFileResponse);
}

void FileSystemHttpHelper::createDir(const QString& dirPath, bool isPublic) {
    RUV_LOG_INFO(QStringLiteral("dirPath=%1").arg(dirPath));
    post(ServerConfig::NetdiskDirCreate, mkJsonBody(QStringLiteral("create_dir"), dirPath, isPublic),
         &FileSystemHttpHelper::slotCreateDirResponse);
}

void FileSystemHttpHelper::uploadFile(const FSUploadFileRequest& ufreq) {
    RUV_LOG_INFO(QStringLiteral("ufreq.upload_dir=%1").arg(ufreq.upload_dir) + QStringLiteral(",") +
                 QStringLiteral("ufreq.filename=%1").arg(ufreq.filename) + QStringLiteral(",") +
                 QStringLiteral("ufreq.md5=%1").arg(ufreq.md5));
    QJsonObject body;
    body.insert(QStringLiteral("upload_dir"), ufreq.upload_dir);
    body.insert(QStringLiteral("filename"), ufreq.filename);
    body.insert(QStringLiteral("md5"), ufreq.md5);
    body.insert(QStringLiteral("file_size"), qint64(ufreq.file_size));
    body.insert(QStringLiteral("auto_create_dir"), true);
    body.insert(QStringLiteral("public"), flag(ufreq.isPublic));
    post(ServerConfig::NetdiskUploadFile, QJsonDocument(body).toJson(QJsonDocument::Indented),
         &FileSystemHttpHelper::slotUploadFileResponse);
}

void FileSystemHttpHelper::moveFile(const QString& src_path, const QString& dest_path, bool src_public,
                                    bool dest_public) {
    QJsonObject body;
    body.insert(QStringLiteral("src_path"), src_path);
    body.insert(QStringLiteral("dest_path"), dest_path);
    body.insert(QStringLiteral("src_public"), flag(src_public));
    body.insert(QStringLiteral("dest_public"), flag(dest_public));
    const QByteArray text = compact(body);
    qDebug().noquote() << QString::fromUtf8(text);
    post(ServerConfig::NetdiskFileMove, text, &FileSystemHttpHelper::slotMoveFileResponse);
}

void FileSystemHttpHelper::search(const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("key"), key);
    const QByteArray text = compact(body);
    qDebug().noquote() << QString::fromUtf8(text);
    post(ServerConfig::NetdiskSearch, text, &FileSystemHttpHelper::slotSearchResponse);
}

// --- reply handlers

void FileSystemHttpHelper::deleteAnswered() {
    --deleteTaskCount;
    if (deleteTaskCount == 0) emit deleteTaskFinished();
}

void FileSystemHttpHelper::slotCDResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        warnFailure("slotCDResponse error:", reply);
        emit cdNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSCDResponse>::create();
        parseCDResp(HttpUtil::uncompressByteResp(reply->resp()), resp.data());
        emit cdReply(resp);
    }
    reply->deleteLater();
}

void FileSystemHttpHelper::slotFetchFileResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        warnFailure("slotFetchFileResponse error: ", reply);
        emit fetchFileNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSGetFileResponse>::create();
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(reply->resp())));
        parseGetFileResp(reply->resp(), resp.data());
        emit fetchFileReply(resp);
    }
    reply->deleteLater();
}

void FileSystemHttpHelper::slotDelDirResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    reply->deleteLater();
    QPointer<FileSystemHttpHelper> alive(this);
    if (reply->hasError()) {
        warnFailure("slotDelDirResponse error: ", reply);
        emit delDirNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSDelDirResponse>::create();
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(reply->resp())));
        parseDelDirResp(reply->resp(), resp.data());
        emit delDirReply(resp);
    }
    // A failed delete is answered too: its batch still ends.
    if (alive) deleteAnswered();
}

void FileSystemHttpHelper::slotDelFileResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    reply->deleteLater();
    QPointer<FileSystemHttpHelper> alive(this);
    // Only a transport failure fails a file delete: the service answers refusals with a record even
    // under another HTTP status.
    if (reply->error() != 0) {
        warnFailure("slotDelFileResponse error:", reply);
        emit delFileNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSDelFileResponse>::create();
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(reply->resp())));
        parseDelFileResp(reply->resp(), resp.data());
        emit delFileReply(resp);
    }
    if (alive) deleteAnswered();
}

void FileSystemHttpHelper::slotCreateDirResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        warnFailure("slotCreateDirResponse error:", reply);
        emit createDirNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSCreateDirResponse>::create();
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(reply->resp())));
        parseCreateDirResp(reply->resp(), resp.data());
        emit createDirReply(resp);
    }
    reply->deleteLater();
}

void FileSystemHttpHelper::slotUploadFileResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        emit uploadFileNetError();
    } else {
        auto resp = QSharedPointer<FSUploadFileResponse>::create();
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(reply->resp())));
        parseUploadFileResp(reply->resp(), resp.data());
        emit uploadFileReply(resp);
    }
    reply->deleteLater();
}

void FileSystemHttpHelper::slotMoveFileResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        qWarning().noquote() << "slotMoveFileResponse error:" << reply->error() << reply->errorText();
        emit moveFileNetError();
    } else {
        auto resp = QSharedPointer<FSCommonResponse>::create();
        parseCommonResp(reply->resp(), resp.data());
        emit moveFileReply(resp);
    }
    reply->deleteLater();
}

void FileSystemHttpHelper::slotSearchResponse() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    if (reply->hasError()) {
        warnFailure("slotSearchResponse error:", reply);
        emit searchNetError(reply->error(), reply->errorText());
    } else {
        auto resp = QSharedPointer<FSSearchResponse>::create();
        const QByteArray body = HttpUtil::uncompressByteResp(reply->resp());
        RUV_LOG_INFO(QStringLiteral("byteResp=%1").arg(replyLogText(body)));
        parseSearchResp(body, resp.data());
        emit searchReply(resp);
    }
    reply->deleteLater();
}

}  // namespace Lyn
