#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A course-service reply that names its course.
struct CourseCommonResponse : CourseBaseResponse {
    QString course_id;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<CourseCommonResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CourseCommonResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CourseCommonResponse>)
