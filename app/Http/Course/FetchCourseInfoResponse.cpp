/*
 * Maps and logs a single course's reply, which parseJoinHistoryCourseResponse also fills.
 */
#include "Http/Course/FetchCourseInfoResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void FetchCourseInfoResponse::RegisterJSONConverter(JSONValueConverter<FetchCourseInfoResponse>* converter) {
    // The base and common keys are not declared here; the reader has to run those levels
    // separately before this one.
    converter->RegisterFieldWith<CourseWrapperValue>("info", &FetchCourseInfoResponse::info);
}

QString FetchCourseInfoResponse::toLogString() const {
    return CourseCommonResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("info=%1").arg(RuvDebugString(info));
}

QDebug operator<<(QDebug stream, const FetchCourseInfoResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
