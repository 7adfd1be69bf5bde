/*
 * Maps the course list reply's own keys and logs them after the base's fields.
 */
#include "Http/Course/CourseListResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CourseListResponse::RegisterJSONConverter(JSONValueConverter<CourseListResponse>* converter) {
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint32>>("kind", &CourseListResponse::kind);
    // Elements are wrappers, not flat courses, so CourseWrapperValue converts them. With the flat
    // CourseInfo declaration, the keys nested under "course_info" would be missed and mate and
    // teacher data lost.
    converter->RegisterFieldWith<ObjectListValue<CourseWrapperValue, QVector<CourseInfo>>>(
        "course_list", &CourseListResponse::course_list);
}

QString CourseListResponse::toLogString() const {
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("kind=%1").arg(RuvDebugString(kind)) + QStringLiteral(",") +
           QStringLiteral("course_list=%1").arg(Ruv::listToLogString(course_list));
}

QDebug operator<<(QDebug stream, const CourseListResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
