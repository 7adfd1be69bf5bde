#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/WebCourseInfoMsg.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

const QString CoursewarePageMessage::kCommandPrefix = QStringLiteral("qor_cw_cmd://");

CoursewarePageMessage::H5Command CoursewarePageMessage::readH5CommandText(const QString& msg) {
    QString text = msg;
    text.remove(kCommandPrefix, Qt::CaseSensitive);
    return readH5Command(QJsonValue(QJsonDocument::fromJson(text.toUtf8()).object()));
}

CoursewarePageMessage::H5Command CoursewarePageMessage::readH5Command(const QJsonValue& json) {
    const QJsonObject object = json.toObject();
    H5Command command;
    command.command = object.value(QStringLiteral("command")).toString();
    command.current = object.value(QStringLiteral("current")).toInt(-1);
    command.total = object.value(QStringLiteral("total")).toInt(-1);
    return command;
}

bool CoursewarePageMessage::sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

bool CoursewarePageMessage::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool CoursewarePageMessage::readWebCourseware(const QString& json, const QUrl& pageUrl, const QUrl& sourceUrl,
                                              WebCourseInfoMsg* out) {
    if (!isWebAddress(sourceUrl) || !sameOrigin(pageUrl, sourceUrl)) {
        RUV_LOG_WARNING(QStringLiteral("page message from another origin ignored, page=%1")
                            .arg(Ruv::SecretMasker::mask(pageUrl.toString(QUrl::RemoveQuery))));
        return false;
    }
    const QByteArray bytes = json.toUtf8();
    if (!QJsonDocument::fromJson(bytes).isObject()) {
        RUV_LOG_WARNING(QStringLiteral("page message is not a JSON object, length=%1").arg(bytes.size()));
        return false;
    }
    WebCourseInfoMsg msg;
    JSONValueConverter<WebCourseInfoMsg> converter;
    WebCourseInfoMsg::RegisterJSONConverter(&converter);
    converter.Convert(bytes, &msg);
    if (msg.url.isEmpty() || !isWebAddress(QUrl(msg.url, QUrl::StrictMode))) {
        RUV_LOG_WARNING(QStringLiteral("page message without an http(s) address, length=%1").arg(msg.url.size()));
        return false;
    }
    *out = msg;
    return true;
}

}  // namespace Lyn
