#include "Http/FileSystem/FSUploadFileResponse.h"

namespace Lyn {

void FSUploadFileResponse::RegisterJSONConverter(JSONValueConverter<FSUploadFileResponse>* converter) {
    converter->RegisterField("file_path", &FSUploadFileResponse::file_path);
    converter->RegisterField("public", &FSUploadFileResponse::publicFlag);
}

QString FSUploadFileResponse::toLogString() const {
    return QStringLiteral("code=%1 file_path=%2 public=%3").arg(code).arg(file_path).arg(int(publicFlag));
}

QDebug operator<<(QDebug debug, const FSUploadFileResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
