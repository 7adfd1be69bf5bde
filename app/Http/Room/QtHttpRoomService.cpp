#include "Http/Room/QtHttpRoomService.h"

#include <QJsonDocument>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/JSONValueRules.h"
#include "Http/Room/RoomModelHooks.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

// The room service's "not started yet" codes (ten and thirty minutes before the start) reach the
// callers as "room does not exist".
constexpr int kTenMinutesLimit = -10;
constexpr int kThirtyMinutesLimit = -11;
constexpr int kRoomNotExist = -3;

template <typename T>
QString debugText(const T& value) {
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

}  // namespace

QtHttpRoomService::QtHttpRoomService(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QSharedPointer<Lyn::ConnectRoomResponse>>("QSharedPointer<Lyn::ConnectRoomResponse>");
    // The signal names the alias: queued connections and spies look the type up by that name.
    qRegisterMetaType<Lyn::CourseMode>("Lyn::CourseMode");
}

void QtHttpRoomService::mkHeader(HttpRequest* request) {
    if (request) request->setHeader(HttpHeader::getRawHeader(QStringLiteral("Connection"), QStringLiteral("close")));
}

void QtHttpRoomService::ConnectRoom(ConnectRoomRequest request) {
    RUV_LOG_INFO(QStringLiteral("request_param.room_id=%1").arg(debugText(request.room_id)) + QStringLiteral(",") +
                 QStringLiteral("request_param.uid=%1").arg(debugText(request.uid)));
    HttpRequest httpRequest;
    httpRequest.setUrl(
        QUrl(ServerConfig::GetInstance().getUrl(ServerConfig::RoomConnect), QUrl::TolerantMode).toString());
    mkHeader(&httpRequest);
    // QJsonObject keeps its keys sorted: courseid, roomid, uid.
    const QJsonObject body{{QStringLiteral("uid"), static_cast<qint64>(request.uid)},
                           {QStringLiteral("roomid"), static_cast<qint64>(request.room_id)},
                           {QStringLiteral("courseid"), request.course_id}};
    httpRequest.setData(QJsonDocument(body).toJson(QJsonDocument::Indented));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(httpRequest);
    connect(reply, &HttpReply::finished, this, [this, reply, request] { onConnectRoomFinished(reply, request); });
    // Released after the closure, on every path, also when this client is gone by then.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
}

void QtHttpRoomService::onConnectRoomFinished(HttpReply* reply, const ConnectRoomRequest& request) {
    if (reply->hasError()) {
        RUV_LOG_WARNING(
            QStringLiteral("ConnectRoom failed, error: %1 msg:%2").arg(reply->error()).arg(reply->errorText()));
        emit signal_connectRoomNetError(reply->error(), reply->errorText());
        return;
    }
    auto response = QSharedPointer<ConnectRoomResponse>::create();
    RUV_LOG_INFO(QStringLiteral("response=%1").arg(logBody(reply->resp())));
    ParseConnectRoomResponse(reply->resp(), response.data());
    RUV_LOG_INFO(QStringLiteral("connect room response=%1").arg(response->toLogString()));
    emit signal_connectRoomResponse(response, request.class_type);
}

void QtHttpRoomService::ParseHttpCommonResponse(QJsonObject& obj, RoomCommonResponse* response) {
    if (!response) return;
    JSONRecordReader<RoomCommonResponse>::read(obj, response);
    if (response->status_code == kTenMinutesLimit || response->status_code == kThirtyMinutesLimit) {
        response->status_code = kRoomNotExist;
    }
    response->detail = HttpRoomServiceErrorCode::GetErrorCodeDetail(response->status_code, response->msg);
}

void QtHttpRoomService::ParseConnectRoomResponse(const QByteArray& body, ConnectRoomResponse* response) {
    if (!response) return;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return;
    QJsonObject obj = doc.object();
    ParseHttpCommonResponse(obj, response);
    JSONRecordReader<ConnectRoomResponse>::read(obj, response);
    // A refused entry changes no course and asks for no roster.
    if (response->status_code != 0) return;
    PCourseManager::getInstance()->updateCurrentCourse(obj);
    RoomModelHooks::callRequestStudens();
}

QString QtHttpRoomService::logBody(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return HttpUtil::maskReplyBody(body);
    return HttpUtil::maskReplyBody(
        QJsonDocument(HttpUtil::hideConnectParam(doc.object())).toJson(QJsonDocument::Compact));
}

}  // namespace Lyn
