#include "Http/Room/ConnectRoomRequest.h"

#include "Common/Log/RuvDebugString.h"

namespace Lyn {

QString ConnectRoomRequest::toLogString() const {
    return QStringLiteral("room_id=%1").arg(RuvDebugString(room_id)) + QStringLiteral(",") +
           QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("course_id=%1").arg(RuvDebugString(course_id)) + QStringLiteral(",") +
           QStringLiteral("class_type=%1").arg(RuvDebugString(class_type));
}

QDebug operator<<(QDebug stream, const ConnectRoomRequest& request) {
    QDebugStateSaver saver(stream);
    stream.noquote() << request.toLogString();
    return stream;
}

}  // namespace Lyn
