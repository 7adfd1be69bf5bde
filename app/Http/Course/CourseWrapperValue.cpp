/*
 * Gathers the parts of a course wrapper into one CourseInfo, with both converter entry points
 * ending in read.
 */
#include "Http/Course/CourseWrapperValue.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

// A missing part yields an undefined value, fails isObject and leaves its members alone, so a
// reused record keeps older data there.
void CourseWrapperValue::read(const QJsonObject& wrapper, CourseInfo& info) {
    const QJsonValue course = wrapper.value(QLatin1String("course_info"));
    if (course.isObject()) JSONRecordReader<CourseInfo>::read(course.toObject(), &info);
    const QJsonValue mate = wrapper.value(QLatin1String("mate_info"));
    if (mate.isObject()) JSONRecordReader<MateInfo>::read(mate.toObject(), &info.mate_info);
    const QJsonValue teacher = wrapper.value(QLatin1String("teacher_info"));
    if (teacher.isObject()) JSONRecordReader<TeacherInfo>::read(teacher.toObject(), &info.teacher_info);
}

bool CourseWrapperValue::convert(const QVariant& value, CourseInfo* out) const {
    return convertJson(QJsonValue::fromVariant(value), out);
}

bool CourseWrapperValue::convertJson(const QJsonValue& value, CourseInfo* out) const {
    if (out && value.isObject()) read(value.toObject(), *out);
    // True even when nothing was read, so a bad value is not reported as a failed conversion.
    return true;
}

}  // namespace Lyn
