#include "Http/Room/ConnectRoomResponse.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

namespace {

// A value as the debug stream writes it (texts quoted, numbers in decimal).
template <typename T>
QString debugText(const T& value) {
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

}  // namespace

void ConnectRoomResponse::RegisterJSONConverter(JSONValueConverter<ConnectRoomResponse>* converter) {
    converter->RegisterFieldWith<TextValue>("data", &ConnectRoomResponse::conn_param);
}

QString ConnectRoomResponse::toLogString() const {
    return QStringLiteral("msg=%1").arg(debugText(msg)) + QStringLiteral(",") +
           QStringLiteral("detail=%1").arg(debugText(detail)) + QStringLiteral(",") +
           QStringLiteral("conn_param=%1").arg(QStringLiteral("<%1 characters>").arg(conn_param.size())) +
           QStringLiteral(",") + QStringLiteral("status_code=%1").arg(debugText(status_code)) + QStringLiteral(",") +
           QStringLiteral("succeed=%1").arg(debugText(succeed));
}

QDebug operator<<(QDebug stream, const ConnectRoomResponse& response) {
    QDebugStateSaver saver(stream);
    stream.nospace().noquote() << response.toLogString();
    return stream;
}

}  // namespace Lyn
