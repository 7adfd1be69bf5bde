/*
 * Reads the one course under the info key and prints it after the fields of the common course
 * reply.
 */
#include "Http/Course/GetRecordInfoResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void GetRecordInfoResponse::RegisterJSONConverter(JSONValueConverter<GetRecordInfoResponse>* converter) {
    converter->RegisterFieldWith<CourseWrapperValue>("info", &GetRecordInfoResponse::info);
}

QString GetRecordInfoResponse::toLogString() const {
    return CourseCommonResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("info=%1").arg(RuvDebugString(info));
}

QDebug operator<<(QDebug stream, const GetRecordInfoResponse& response) {
    QDebugStateSaver saver(stream);
    // The text is already formatted, so noquote keeps the stream from wrapping it in quotes and
    // escaping the ones inside it.
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
