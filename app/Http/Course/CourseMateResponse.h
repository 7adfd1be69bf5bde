#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseCommonResponse.h"
#include "Http/Course/MateInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The reply of a courseware ("mate") operation.
struct CourseMateResponse : CourseCommonResponse {
    MateInfo mate_info;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<CourseMateResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CourseMateResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CourseMateResponse>)
