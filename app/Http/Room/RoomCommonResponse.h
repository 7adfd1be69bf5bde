#pragma once

#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The fields every room-service reply carries.
struct RoomCommonResponse {
    qint32 status_code = -1;  // "code"
    qint32 succeed = 0;       // "success"
    QString msg;              // "msg"
    QString detail;           // the room-service text of status_code

    static void RegisterJSONConverter(JSONValueConverter<RoomCommonResponse>* converter);
};

}  // namespace Lyn
