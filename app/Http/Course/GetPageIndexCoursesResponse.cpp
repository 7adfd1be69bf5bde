/*
 * Adds an offset to the paged history reply: its key is registered here, and the log text is the
 * parent's with the offset appended.
 */
#include "Http/Course/GetPageIndexCoursesResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void GetPageIndexCoursesResponse::RegisterJSONConverter(JSONValueConverter<GetPageIndexCoursesResponse>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("offset", &GetPageIndexCoursesResponse::offset);
}

QString GetPageIndexCoursesResponse::toLogString() const {
    // The parent's name must be spelled out, because this method hides it and an unqualified call
    // would recurse.
    return GetCoursePagedMetaResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("offset=%1").arg(RuvDebugString(offset));
}

QDebug operator<<(QDebug stream, const GetPageIndexCoursesResponse& response) {
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
