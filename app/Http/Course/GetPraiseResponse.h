#pragma once

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/PraiseItem.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The praise counts of a course.
struct GetPraiseResponse : CourseBaseResponse {
    qint32 total = 0;        // the course's praise quota
    qint32 given_total = 0;  // the sum of the entries' praise counts
    QList<PraiseItem> praises;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<GetPraiseResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GetPraiseResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::GetPraiseResponse>)
