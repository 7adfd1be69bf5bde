/*
 * Reads the page counts and one page of courses from a JSON reply and renders them for the log.
 * The converter fills the members through the keys registered here, and the debug operator streams
 * what toLogString builds on the base's text.
 */
#include "Http/Course/GetCoursePagedMetaResponse.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void GetCoursePagedMetaResponse::RegisterJSONConverter(JSONValueConverter<GetCoursePagedMetaResponse>* converter) {
    converter->RegisterFieldWith<WholeNumberOr<qint64, 0, qint32>>("total", &GetCoursePagedMetaResponse::total);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("pages", &GetCoursePagedMetaResponse::pages);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("page_size", &GetCoursePagedMetaResponse::page_size);
    // Entries go through the rule that the record and join replies apply to their single course,
    // so a change to that rule reaches this list too.
    converter->RegisterFieldWith<ObjectListValue<CourseWrapperValue, QVector<CourseInfo>>>(
        "course_list", &GetCoursePagedMetaResponse::course_list);
}

QString GetCoursePagedMetaResponse::toLogString() const {
    return CourseBaseResponse::toLogString() + QStringLiteral(",") +
           QStringLiteral("total=%1").arg(RuvDebugString(total)) + QStringLiteral(",") +
           QStringLiteral("pages=%1").arg(RuvDebugString(pages)) + QStringLiteral(",") +
           QStringLiteral("page_size=%1").arg(RuvDebugString(page_size)) + QStringLiteral(",") +
           QStringLiteral("course_list=%1").arg(Ruv::listToLogString(course_list));
}

QDebug operator<<(QDebug stream, const GetCoursePagedMetaResponse& response) {
    // Restores the caller's quoting mode on return; without it noquote would stay in force on the
    // caller's stream.
    QDebugStateSaver saver(stream);
    stream.noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
