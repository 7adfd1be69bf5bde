/*
 * Maps and logs a trial course reply: the waiting interval and the course made.
 */
#include "Http/Course/CreateTrialResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CreateTrialResponse::RegisterJSONConverter(JSONValueConverter<CreateTrialResponse>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("try_interval", &CreateTrialResponse::try_interval);
    // "info" holds a wrapper, so the course fields lie one level deeper, as in
    // {"info":{"course_info":{"course_id":"7"}}}, and mate and teacher land in the same record.
    converter->RegisterFieldWith<CourseWrapperValue>("info", &CreateTrialResponse::info);
}

QString CreateTrialResponse::toLogString() const {
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("try_interval=%1").arg(RuvDebugString(try_interval)) + QStringLiteral(",") +
           QStringLiteral("info=%1").arg(RuvDebugString(info));
}

QDebug operator<<(QDebug stream, const CreateTrialResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
