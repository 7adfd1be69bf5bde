/*
 * Maps and logs the one field a courseware reply adds to the common response.
 */
#include "Http/Course/CourseMateResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CourseMateResponse::RegisterJSONConverter(JSONValueConverter<CourseMateResponse>* converter) {
    // Here "mate_info" sits at the top level of the reply, so MateInfo's own declaration reads it
    // without a course wrapper.
    converter->RegisterFieldWith<RecordValue<MateInfo>>("mate_info", &CourseMateResponse::mate_info);
}

QString CourseMateResponse::toLogString() const {
    return CourseCommonResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("mate_info=%1").arg(RuvDebugString(mate_info));
}

QDebug operator<<(QDebug stream, const CourseMateResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
