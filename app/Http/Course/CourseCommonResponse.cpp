/*
 * Adds the course_id key and its log text to the envelope; code and msg stay with
 * CourseBaseResponse.
 */
#include "Http/Course/CourseCommonResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CourseCommonResponse::RegisterJSONConverter(JSONValueConverter<CourseCommonResponse>* converter) {
    converter->RegisterFieldWith<TextValue>("course_id", &CourseCommonResponse::course_id);
}

QString CourseCommonResponse::toLogString() const {
    // The qualified name reaches the base version; a bare toLogString() would call this method
    // again.
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("course_id=%1").arg(RuvDebugString(course_id));
}

QDebug operator<<(QDebug stream, const CourseCommonResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
