/*
 * Ties the envelope keys to their fields and renders the record as log text. The detail field has
 * no key here: it stays empty until the client fills it.
 */
#include "Http/Course/CourseBaseResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void CourseBaseResponse::RegisterJSONConverter(JSONValueConverter<CourseBaseResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &CourseBaseResponse::code);
    converter->RegisterFieldWith<TextOrKeepValue>("msg", &CourseBaseResponse::msg);
}

QString CourseBaseResponse::toLogString() const {
    return QStringLiteral("code=%1").arg(RuvDebugString(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(RuvDebugString(msg)) + QStringLiteral(",") +
           QStringLiteral("detail=%1").arg(RuvDebugString(detail));
}

QDebug operator<<(QDebug stream, const CourseBaseResponse& response) {
    // Gives the caller's stream its settings back on return, so noquote() ends with this record.
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
