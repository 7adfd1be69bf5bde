#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The play record of a starting replay.
struct CreatePlayRecordIdResponse : CourseBaseResponse {
    qint32 play_record_id = 0;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<CreatePlayRecordIdResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CreatePlayRecordIdResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CreatePlayRecordIdResponse>)
