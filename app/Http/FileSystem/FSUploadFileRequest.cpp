#include "Http/FileSystem/FSUploadFileRequest.h"

namespace Lyn {

QString FSUploadFileRequest::toLogString() const {
    return QStringLiteral("upload_dir=%1 filename=%2 md5=%3 file_size=%4 public=%5")
        .arg(upload_dir, filename, md5)
        .arg(file_size)
        .arg(int(isPublic));
}

QDebug operator<<(QDebug debug, const FSUploadFileRequest& request) {
    QDebugStateSaver saver(debug);
    debug.noquote() << request.toLogString();
    return debug;
}

}  // namespace Lyn
