#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/GetCoursePagedMetaResponse.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One page of the history.
struct GetPageIndexCoursesResponse : GetCoursePagedMetaResponse {
    qint32 offset = 0;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<GetPageIndexCoursesResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GetPageIndexCoursesResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::GetPageIndexCoursesResponse>)
