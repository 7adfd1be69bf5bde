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

// The account's course list.
struct CourseListResponse : CourseBaseResponse {
    // Which list a course belongs to.
    enum CourseKind : int { HistoryCourse = 0, FutureCourse = 1 };

    qint32 kind = 0;
    QVector<CourseInfo> course_list;  // course wrappers; elements that are no object are skipped

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<CourseListResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CourseListResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CourseListResponse>)
