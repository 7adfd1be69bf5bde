#include "Http/Statistic/Statistic.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

Statistic* Statistic::GetInstance() {
    static Statistic instance;
    return &instance;
}

QByteArray Statistic::eventBody(const EventData& event) {
    qint64 roomId = event.room_id;
    QString courseId = event.course_id;
    unsigned int classRoom = 0;
    QString classCourse;
    // Inside a class the class's own course decides, whatever the event held.
    if (HttpUiHooks::currentCourse(classRoom, classCourse)) {
        roomId = classRoom;
        courseId = classCourse;
    }
    QJsonObject object;
    object.insert(QStringLiteral("EventID"), event.id);
    object.insert(QStringLiteral("UID"), static_cast<qint64>(event.uid));
    object.insert(QStringLiteral("RoomID"), roomId);
    object.insert(QStringLiteral("ClassID"), event.class_id);
    object.insert(QStringLiteral("CourseID"), courseId);
    object.insert(QStringLiteral("Result"), event.result);
    object.insert(QStringLiteral("Param1"), event.param1);
    object.insert(QStringLiteral("Param2"), event.param2);
    object.insert(QStringLiteral("Param3"), event.param3);
    object.insert(QStringLiteral("ExtraData"), event.extra_data);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Statistic::PostEvent(const EventData& event) {
    HttpRequest request;
    request.setUrl(QUrl(ServerConfig::GetInstance().getUrl(ServerConfig::EventReport)).toString());
    request.setJsonRequestHeader();
    request.setData(eventBody(event));
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    const int eventId = event.id;
    connect(reply, &HttpReply::finished, this, [reply, eventId] {
        if (reply->hasError()) {
            RUV_LOG_INFO(QStringLiteral("Statistic::PostEvent failed") + QStringLiteral(":") +
                         QStringLiteral("event_data.id=%1").arg(RuvDebugString(eventId)) + QStringLiteral(",") +
                         QStringLiteral("code=%1").arg(RuvDebugString(reply->error())) + QStringLiteral(",") +
                         QStringLiteral("msg=%1").arg(RuvDebugString(QString::fromLatin1(reply->errorString()))));
        } else {
            RUV_LOG_INFO(QStringLiteral("Statistic::PostEvent succeed, event id:") +
                         QStringLiteral("event_data.id=%1").arg(RuvDebugString(eventId)));
        }
    });
    // Deleted whether or not this object still exists then.
    connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
}

}  // namespace Lyn
