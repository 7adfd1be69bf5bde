/*
 * Fills a CourseInfo from the reply to joining a course and renders it for the log behind the
 * common reply's text.
 */
#include "Http/Course/JoinCourseResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void JoinCourseResponse::RegisterJSONConverter(JSONValueConverter<JoinCourseResponse>* converter) {
    converter->RegisterFieldWith<CourseWrapperValue>("info", &JoinCourseResponse::info);
}

QString JoinCourseResponse::toLogString() const {
    // The base's fields come first, then a comma and info=, so the log line keeps the order of the
    // inheritance.
    return CourseCommonResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("info=%1").arg(RuvDebugString(info));
}

QDebug operator<<(QDebug stream, const JoinCourseResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
