#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"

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

}  // namespace Lyn
