#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One folder of the cloud space.
struct FSDirResponse {
    QString dir;  // full path
    qint32 create_time = 0;  // seconds since 1970-01-01 00:00 UTC (signed, unlike a file's)
    bool publicFlag = false;  // "public"

    static void RegisterJSONConverter(JSONValueConverter<FSDirResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSDirResponse& record);

}  // namespace Lyn
