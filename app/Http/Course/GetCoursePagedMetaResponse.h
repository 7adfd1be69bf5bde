#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The history's page meta with its newest page.
struct GetCoursePagedMetaResponse : CourseBaseResponse {
    qint64 total = 0;  // a 32-bit whole number, widened
    qint32 pages = 0;
    qint32 page_size = 0;
    QVector<CourseInfo> course_list;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<GetCoursePagedMetaResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GetCoursePagedMetaResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::GetCoursePagedMetaResponse>)
