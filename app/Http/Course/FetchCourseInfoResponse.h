#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseCommonResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The record of one course.
struct FetchCourseInfoResponse : CourseCommonResponse {
    CourseInfo info;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<FetchCourseInfoResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const FetchCourseInfoResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::FetchCourseInfoResponse>)
