/*
 * Parses the texts and addresses that web pages hand to the classroom and turns them into small
 * values the caller can act on. There are four independent readers: H5 commands, web courseware
 * requests, slide deck messages and bridge requests. Input that does not fit is not reported by
 * exception but by a neutral result: an empty command, false, type 0 or NotBridge. No state is
 * kept between calls, so the readers can be called in any order.
 */
#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/WebCourseInfoMsg.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

const QString CoursewarePageMessage::kCommandPrefix = QStringLiteral("qor_cw_cmd://");
const QString CoursewarePageMessage::kBridgePrefix = QStringLiteral("qor_bridge://");

// A text of the prefix followed by {"command":"jump","current":2} gives command "jump", current 2
// and total -1. Text that fails to parse becomes an empty object and so an empty command.
CoursewarePageMessage::H5Command CoursewarePageMessage::readH5CommandText(const QString& msg) {
    QString text = msg;
    text.remove(kCommandPrefix, Qt::CaseSensitive);
    return readH5Command(QJsonValue(QJsonDocument::fromJson(text.toUtf8()).object()));
}

CoursewarePageMessage::H5Command CoursewarePageMessage::readH5Command(const QJsonValue& json) {
    const QJsonObject object = json.toObject();
    H5Command command;
    command.command = object.value(QStringLiteral("command")).toString();
    // The default is -1 because 0 is a real page; a missing, non-numeric or fractional value also
    // ends up as -1.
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
    // The source address is checked first because two empty addresses would pass sameOrigin: their
    // schemes and hosts are both empty and their ports both -1.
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
    // Filled locally and copied at the end, so a refused message leaves *out untouched.
    WebCourseInfoMsg msg;
    JSONValueConverter<WebCourseInfoMsg> converter;
    WebCourseInfoMsg::RegisterJSONConverter(&converter);
    converter.Convert(bytes, &msg);
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it into one
    // that passes.
    if (msg.url.isEmpty() || !isWebAddress(QUrl(msg.url, QUrl::StrictMode))) {
        RUV_LOG_WARNING(QStringLiteral("page message without an http(s) address, length=%1").arg(msg.url.size()));
        return false;
    }
    *out = msg;
    return true;
}

// Checks the envelope first, then copies the fields, then applies the limits of the kinds that
// have them. The type is stored last, so an early return carries type 0.
CoursewarePageMessage::SlideMessage CoursewarePageMessage::readSlideMessage(const QString& msg) {
    SlideMessage out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(msg.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        RUV_LOG_WARNING(QStringLiteral("deck page message is not a JSON object"));
        return out;
    }
    const QJsonObject obj = doc.object();
    const QJsonValue type = obj.value(QLatin1String("type"));
    const double number = type.toDouble();
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined. The last test refuses fractions: 4.5 casts to 4, which differs from 4.5.
    if (!type.isDouble() || number < 1 || number > 14 || number != static_cast<int>(number)) {
        RUV_LOG_WARNING(QStringLiteral("deck page message without a known numeric type"));
        return out;
    }
    const auto intOf = [&obj](const char* key) { return obj.value(QLatin1String(key)).toInt(); };
    const auto boolOf = [&obj](const char* key) { return obj.value(QLatin1String(key)).toBool(); };
    const auto inRange = [](int value, int cap) { return value >= 0 && value <= cap; };
    out.total_slides = intOf("total_slides");
    out.total_time = intOf("total_time");
    out.width = intOf("width");
    out.height = intOf("height");
    out.event_trigger = boolOf("event_trigger");
    out.version = intOf("version");
    out.slide = intOf("slide");
    out.step = intOf("step");
    out.pres_end = intOf("pres_end");
    out.report_progress = boolOf("report_progress");
    out.is_play = boolOf("is_play");
    out.pos = obj.value(QLatin1String("pos")).toDouble();
    // The same key serves as text or as number. "a1" gives media_id "a1" and trigger_id 0; 7 gives
    // an empty media_id and trigger_id 7.
    const QJsonValue id = obj.value(QLatin1String("id"));
    out.media_id = id.toString();
    out.trigger_id = id.toInt();
    const int kind = static_cast<int>(number);
    // The limits are inclusive: 0 and 5000 slides pass, -1 and 5001 do not. Other kinds skip this
    // test, although their fields are filled too.
    if (kind == 1 && (!inRange(out.total_slides, kMaxSlides) || out.width < 0 || out.height < 0)) {
        RUV_LOG_WARNING(QStringLiteral("deck init refused: total_slides=%1, width=%2, height=%3")
                            .arg(out.total_slides)
                            .arg(out.width)
                            .arg(out.height));
        return SlideMessage();
    }
    if (kind == 14 && (!inRange(out.slide, kMaxSlides) || !inRange(out.step, kMaxSlideSteps))) {
        RUV_LOG_WARNING(QStringLiteral("deck progress refused: slide=%1, step=%2").arg(out.slide).arg(out.step));
        // A fresh object rather than out, so none of the refused values reach the caller.
        return SlideMessage();
    }
    out.type = kind;
    return out;
}

CoursewarePageMessage::BridgeRead CoursewarePageMessage::readBridgeRequest(const QString& url, QString* type,
                                                                           QMap<QString, QString>* params) {
    // Cleared before any return, so values from an earlier call cannot be taken for this one's.
    if (type) type->clear();
    if (params) params->clear();
    const int at = url.indexOf(kBridgePrefix);
    if (at < 0) return NotBridge;
    // Only in the address's path: the text in a query is some other site's business.
    const int query = url.indexOf(QLatin1Char('?'));
    if (query >= 0 && query < at) return NotBridge;
    const QString rest = url.mid(at + kBridgePrefix.size());
    const int mark = rest.indexOf(QLatin1Char('?'));
    if (mark < 0) return BridgeWithoutRequest;
    if (type) *type = rest.left(mark);
    if (params) {
        const QStringList parts = rest.mid(mark + 1).split(QLatin1Char('&'));
        for (const QString& part : parts) {
            const int equals = part.indexOf(QLatin1Char('='));
            // A part without "=" is skipped, while "key=" is kept with an empty value.
            if (equals < 0) continue;
            params->insert(part.left(equals), part.mid(equals + 1));
        }
    }
    return BridgeRequest;
}

}  // namespace Lyn
