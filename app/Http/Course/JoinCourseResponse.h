#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseCommonResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The course joined by an invitation code.
struct JoinCourseResponse : CourseCommonResponse {
    CourseInfo info;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<JoinCourseResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const JoinCourseResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::JoinCourseResponse>)
