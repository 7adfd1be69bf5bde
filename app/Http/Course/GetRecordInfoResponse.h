#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseCommonResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A course's replay record (its course_id is not read and stays empty).
struct GetRecordInfoResponse : CourseCommonResponse {
    CourseInfo info;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<GetRecordInfoResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GetRecordInfoResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::GetRecordInfoResponse>)
