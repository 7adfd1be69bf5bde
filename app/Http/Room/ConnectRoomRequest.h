#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Room/CourseMode.h"

namespace Lyn {

// A room-connect request. The token is never sent in the body nor logged: the session token reaches
// the service in the standard header set; callers may leave it empty.
struct ConnectRoomRequest {
    quint32 room_id = 0;  // sent as "roomid"; room ids are unsigned 32-bit like the course record's
    quint32 uid = 0;     // sent as "uid"; user ids are unsigned 32-bit everywhere
    QString token;
    QString course_id;          // sent as "courseid"
    CourseMode class_type = 0;  // not sent; handed back with the reply

    // Never shows the token.
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const ConnectRoomRequest& request);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::ConnectRoomRequest)
