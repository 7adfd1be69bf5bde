#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Global/JSONValueConverter.h"
#include "Http/Room/RoomCommonResponse.h"

namespace Lyn {

// A room-connect reply: the common fields and the room's connection parameters, which are opaque
// here and hold the room credentials (never logged, only their length).
struct ConnectRoomResponse : RoomCommonResponse {
    QString conn_param;  // "data"

    // Only "data": the common fields are read by RoomCommonResponse's declaration.
    static void RegisterJSONConverter(JSONValueConverter<ConnectRoomResponse>* converter);
    // "msg", "detail", "conn_param" (its length only), "status_code", "succeed".
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const ConnectRoomResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::ConnectRoomResponse>)
