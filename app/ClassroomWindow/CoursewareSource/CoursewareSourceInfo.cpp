#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CoursewareSourceInfo::RegisterJSONConverter(JSONValueConverter<CoursewareSourceInfo>* converter) {
    converter->RegisterField("url", &CoursewareSourceInfo::url);
    converter->RegisterField("name", &CoursewareSourceInfo::name);
    converter->RegisterField("parameters", &CoursewareSourceInfo::parameters);
    converter->RegisterField("normal_icon", &CoursewareSourceInfo::normal_icon);
    converter->RegisterField("checked_icon", &CoursewareSourceInfo::checked_icon);
    converter->RegisterField("biz_whitelist", &CoursewareSourceInfo::biz_whitelist);
}

void CoursewareSourceResponse::RegisterJSONConverter(JSONValueConverter<CoursewareSourceResponse>* converter) {
    converter->RegisterField("sourceInfo", &CoursewareSourceResponse::sourceInfo);
}

bool CoursewareSourceResponse::read(const QByteArray& body, CoursewareSourceResponse* out) {
    // A body that is not JSON reads as an empty object: no code, no sources.
    return read(QJsonDocument::fromJson(body).object(), out);
}

bool CoursewareSourceResponse::read(const QJsonObject& root, CoursewareSourceResponse* out) {
    const QJsonValue code = root.value(QStringLiteral("code"));
    if (!code.isUndefined() && !code.isNull() && !(code.isDouble() && code.toDouble() == 0)) return false;
    // What was read before a value of the wrong shape is kept.
    JSONRecordReader<CoursewareSourceResponse>::converter().ConvertObject(root, out);
    return true;
}

}  // namespace Lyn
