#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A course wrapper, {"course_info":{...},"mate_info":{...},"teacher_info":{...}}, read into one course
// record: each of the three parts only when it is an object, in that order, by its record's own
// declaration. A value that is not an object leaves the record as it was; the reading always goes on.
class CourseWrapperValue : public ValueConverter<CourseInfo> {
public:
    // The one reader of course wrappers (also of the course pushes and the history pages).
    static void read(const QJsonObject& wrapper, CourseInfo& info);

    bool convert(const QVariant& value, CourseInfo* out) const override;
    bool convertJson(const QJsonValue& value, CourseInfo* out) const override;
};

}  // namespace Lyn
