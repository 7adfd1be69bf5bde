#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A trial course made for a host.
struct CreateTrialResponse : CourseBaseResponse {
    qint32 try_interval = 0;  // seconds until another trial course may be made
    CourseInfo info;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<CreateTrialResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CreateTrialResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::CreateTrialResponse>)
