#include "Http/FileSystem/FSGetFileResponse.h"

namespace Lyn {

void FSGetFileResponse::RegisterJSONConverter(JSONValueConverter<FSGetFileResponse>* converter) {
    converter->RegisterField("file", &FSGetFileResponse::file);
}

QString FSGetFileResponse::toLogString() const {
    return QStringLiteral("code=%1 file=%2").arg(code).arg(file.toLogString());
}

QDebug operator<<(QDebug debug, const FSGetFileResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
